// The version-6 project file: round trips, header verdicts, damaged files,
// cleaning and fix-up, the string limits, and handing a loaded project over.
#include "project_test_support.h"
#include "support/test_support.h"
#include "tools/plq_fixtures.h"

#include "platform/binary_io.h"
#include "platform/cp1252.h"
#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <bit>
#include <cmath>
#include <limits>

using namespace plq;
using mt::P;

namespace {

// Builds the file in memory. Data the reader would refuse makes it throw pf::FormatError, which
// some tests rely on.
QByteArray Image(const TProjectData& data) { return WriteProjectData(data); }

std::unique_ptr<TProjectData> Parse(const QByteArray& image) { return ParseProject(image, "t.plq6"); }

// This file does not come from the writer, so it pins the byte layout itself. A round trip alone
// would also pass if writer and reader shared the same mistake.
QByteArray Handmade() { return bt_test::readAll(bt_test::fixture("platiq/handmade.plq6")); }

// Counts what the model asks of the panels and the window.
struct FakeServices : TComponentListPanel, TSelectorPanel, TBoardWindow {
    // The version starts at -1, so a test can tell a reported version from a call that never came.
    int rebuilt = 0, outdated = 0, read = 0, loaded = 0, lastVersion = -1;
    bool lastAppended = false;
    void RebuildList() override { ++rebuilt; }
    void MarkOutdated() override { ++outdated; }
    // Called while the project is still being taken over. Busy has to be 1 here, which the fake
    // checks on each call.
    void ProjectRead(int version, bool appended) override
    {
        ++read;
        lastVersion = version;
        lastAppended = appended;
        EXPECT_EQ(G.Busy, 1) << "nothing paints while the boards are converted";
    }
    // Called after the takeover, when Busy must be back at 0. A load that mixed up the order of
    // the two calls or the flag would fail in here.
    void ProjectLoaded(int, bool) override
    {
        ++loaded;
        EXPECT_EQ(G.Busy, 0) << "the view may paint now";
    }
    // Registers this object by plain pointer in all three roles, so it must stay alive as long as
    // the model may call it.
    void Install()
    {
        TPanelServices s;
        s.ComponentList = this;
        s.Selector = this;
        SetPanelServices(s);
        SetBoardWindow(this);
    }
};

class ProjectFileTest : public ProjectTest {
protected:
    // The folder and all it holds are removed with the fixture, so each test starts without files
    // of another.
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }
    // Returns the full path, so a call can stand directly in the argument of a load or check.
    QString Write(const QString& name, const QByteArray& bytes) const
    {
        bt_test::writeAll(Path(name), bytes);
        return Path(name);
    }
};

}  // namespace

// Equal bytes show that reading loses nothing the writer puts out. The field checks then show that
// the values also land in the right members, which byte equality alone would not reveal. Several
// strings have exactly their longest permitted length: 30 for a board name, 100 for the author,
// 200 for a template file and 255 for an element name.
TEST_F(ProjectFileTest, SampleProjectRoundTripsByteForByte)
{
    const QByteArray first = Image(*plq_fixtures::SampleProject());
    const auto read = Parse(first);
    EXPECT_EQ(Image(*read), first);

    ASSERT_EQ(read->Boards.size(), 3u);
    EXPECT_EQ(read->CurrentIndex, 1);
    EXPECT_EQ(read->Boards[0].Name, QString::fromUtf8("Hauptplatine äöü"));
    EXPECT_EQ(read->Boards[1].Name, QString(30, u'B'));
    EXPECT_EQ(read->Boards[2].Name, " leer ") << "blanks of a name are kept as stored";
    EXPECT_EQ(read->Info.Comment, "Zeile 1\r\nZeile 2\r\n");
    EXPECT_EQ(read->Info.Author, QString(100, u'a'));

    const TPlatine& p = read->Boards[0].Platine;
    EXPECT_EQ(p.Nullpunkt, (TPoint{12345, -6789}));
    EXPECT_EQ(p.Vorlage2File, QString(200, u'x'));
    EXPECT_EQ(p.Vorlage2Color, 0x123456u);
    EXPECT_EQ(p.Zoom, 0.00425);
    // Parsing alone makes no board live, so the elements are still in the board record and not in
    // G.Objekte.
    const TObjektList& l = p.ObjektList;
    ASSERT_EQ(l.Count(), 15);
    // Links and track ends point at the elements of the same list.
    EXPECT_EQ(l[0]->Links, (std::vector<TObjekt*>{l[1], l[2]}));
    EXPECT_EQ(l[1]->Links, (std::vector<TObjekt*>{l[0]}));
    EXPECT_EQ(l[4]->StartPad, l[0]);
    EXPECT_EQ(l[4]->EndPad, l[2]);
    // A track may be tied to a pad at one end only. The open end comes back as a null pointer.
    EXPECT_EQ(l[5]->StartPad, l[1]);
    EXPECT_EQ(l[5]->EndPad, nullptr);
    // Negative zero compares equal to zero, so only the sign bit can show that it was kept.
    EXPECT_TRUE(std::signbit(l[5]->Pos.x)) << "singles are kept bit for bit";
    // This fraction fits a single exactly, so plain equality is right here.
    EXPECT_EQ(l[1]->Size1, 6000.125f);
    // Reserved and scratch bytes of the header are kept.
    EXPECT_EQ(l[0]->Reserved2, (std::array<uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(l[0]->Reserved4, (std::array<uint8_t, 2>{9, 8}));
    EXPECT_EQ(l[0]->Mark, 3);
    EXPECT_EQ(l[0]->Spokes, 0x11223355) << "spokes per layer survive when Fill is set";
    EXPECT_EQ(l[7]->Points.size(), 3u) << "mask-only zone";
    EXPECT_EQ(l[8]->Points.size(), 4u) << "MaskOnly on an inner layer is an ordinary zone";
    const TObjekt& id = *l[12];
    EXPECT_TRUE(IsComponentIdText(id));
    EXPECT_EQ(id.Strokes.Count(), 2);
    EXPECT_EQ(id.Package, "SO-8");
    EXPECT_EQ(id.Comment, QString::fromUtf8("Bemerkung äöü ß"));
    EXPECT_EQ(id.PlaceRotation, 90.5);
    EXPECT_EQ(id.PlaceOffset, P(-2500.5, 1250.25));
    EXPECT_EQ(l[13]->Fill, 0) << "hidden value label";
    EXPECT_EQ(l[13]->Package, "") << "a value label has no component block";
    EXPECT_EQ(l[14]->Name, QString(255, u'n'));
    // Whatever its kind, an element comes out of the reader unselected and closed.
    for (const TObjekt* o : l) {
        EXPECT_EQ(o->Selected, 0);
        EXPECT_EQ(o->Closed, 1);
    }
}

// The expected values are those laid down in the fixture, checked element by element. Writing the
// parsed project must then give the same bytes, so fix-ups on reading change nothing in a sound
// file.
TEST_F(ProjectFileTest, HandmadeFileReadsAsLaidOutAndWritesBackUnchanged)
{
    const QByteArray bytes = Handmade();
    const auto d = Parse(bytes);
    ASSERT_EQ(d->Boards.size(), 1u);
    EXPECT_EQ(d->Boards[0].Name, "Test");
    EXPECT_EQ(d->Info.Title, "Handmade");
    EXPECT_EQ(d->Info.Comment, "A\r\nB");
    const TPlatine& p = d->Boards[0].Platine;
    EXPECT_EQ(p.PlatineWidth, 1000000);
    EXPECT_EQ(p.PlatineHeight, 800000);
    EXPECT_EQ(p.Raster, 12700.0);
    EXPECT_EQ(p.Nullpunkt, (TPoint{0, -800000}));
    const TObjektList& l = p.ObjektList;
    ASSERT_EQ(l.Count(), 6);
    EXPECT_EQ(l[0]->Kind, KindPad);
    EXPECT_EQ(l[0]->Name, "P1");
    EXPECT_EQ(l[0]->Points.size(), 2u);
    EXPECT_EQ(l[1]->Groups, (std::vector<int32_t>{7}));
    // The two pads name each other, so links can only be resolved once the whole list is there:
    // the first pad refers to one that comes after it.
    EXPECT_EQ(l[0]->Links, (std::vector<TObjekt*>{l[1]}));
    EXPECT_EQ(l[1]->Links, (std::vector<TObjekt*>{l[0]}));
    EXPECT_EQ(l[2]->StartPad, l[0]);
    EXPECT_EQ(l[2]->EndPad, l[1]);
    EXPECT_TRUE(IsMaskOnlyZone(*l[3]));
    EXPECT_EQ(l[3]->Points.size(), 3u);
    EXPECT_EQ(l[4]->Text, "R1");
    EXPECT_EQ(l[4]->Package, "0805");
    EXPECT_EQ(l[4]->PlaceRotation, 180.0);
    EXPECT_EQ(l[5]->Width, 90000) << "an arc angle of 1000 or more is not scaled";
    EXPECT_EQ(Image(*d), bytes);
}

// A mask-only zone is marked by its point count. On layer 1 a triangle is written with count 4,
// and the reader takes the extra one off again. On inner layer 5 the flag has no such meaning and
// the count stays 3. Either way three points come back.
TEST_F(ProjectFileTest, MaskOnlyZoneIsWrittenWithOneMorePointCount)
{
    for (uint8_t layer : {uint8_t(1), uint8_t(5)}) {
        TObjektList list;
        TObjekt* z = list.Add(mt::Zone({P(0, 0), P(1000, 0), P(1000, 1000)}, 0, layer));
        z->MaskOnly = 1;
        const QByteArray image = Image(*mt::OneBoard(std::move(list)));
        // Header, two empty strings, no groups, then the count.
        const qsizetype countAt = mt::FirstElementAt + 77 + 4 + 4 + 4;
        EXPECT_EQ(mt::GetI32(image, countAt), layer == 1 ? 4 : 3) << "layer " << int(layer);
        EXPECT_EQ(Parse(image)->Boards[0].Platine.ObjektList[0]->Points.size(), 3u);
    }
}

// The low byte carries the version. Up to 6 is accepted and 7 to 11 counts as newer, but 12 is no
// longer taken for a version and makes the file foreign. The values just below the range and with
// another top byte check that the upper bytes must match exactly.
TEST_F(ProjectFileTest, HeaderVerdicts)
{
    struct Case {
        uint32_t header;
        THeaderVerdict verdict;
        int version;
    };
    const Case cases[] = {
        {0xFFAA3300, THeaderVerdict::Accepted, 0}, {0xFFAA3306, THeaderVerdict::Accepted, 6},
        {0xFFAA3307, THeaderVerdict::Newer, 7},    {0xFFAA330B, THeaderVerdict::Newer, 11},
        {0xFFAA330C, THeaderVerdict::Foreign, -1}, {0xFEAA3306, THeaderVerdict::Foreign, -1},
        {0xFFAA32FF, THeaderVerdict::Foreign, -1}, {0, THeaderVerdict::Foreign, -1},
    };
    for (const Case& c : cases) {
        const THeaderCheck check = CheckProjectHeader(c.header);
        EXPECT_EQ(check.Verdict, c.verdict) << std::hex << c.header;
        EXPECT_EQ(check.Version, c.version) << std::hex << c.header;
    }
}

TEST_F(ProjectFileTest, HeaderMessagesInThreeLanguages)
{
    // The header is stored low byte first, so these bytes read as 0xFFAA330B, which is version 11.
    const QString newer = Write("neu.plq6", QByteArray::fromHex("0b33aaff"));
    const QString foreign = Write("fremd.plq6", QByteArray::fromHex("0c33aaff"));
    const QString wrongMagic = Write("magic.plq6", QByteArray::fromHex("0633aafe"));
    const QString accepted = Write("gut.plq6", QByteArray::fromHex("0633aaff"));
    // One byte is too short for a header. Such a file is reported as foreign, not as damaged.
    const QString tiny = Write("kurz.plq6", QByteArray::fromHex("06"));
    struct Case {
        int language;
        const char* caption;
        const char* newer;
        const char* foreign;
    };
    const Case cases[] = {
        {0, "Öffnen",
         "\"neu.plq6\" wurde mit einer neueren Version von Platiq (Version 11) erstellt.\r"
         "Diese Version von Platiq kann diese Datei nicht öffnen.",
         "\"fremd.plq6\" ist keine Platiq Datei."},
        {1, "Open",
         "\"neu.plq6\" was created with a newer version of Platiq (Version 11).\r"
         "Your version of Platiq is not able to open this file.",
         "\"fremd.plq6\" is not a Platiq file."},
        {2, "Ouvrir",
         "\"neu.plq6\" a été crée avec une version plus récente de Platiq (Version 11).\r"
         "Votre version de Platiq n’est pas capable d’ouvrir ce fichier.",
         "\"fremd.plq6\" n´est pas un fichier Platiq."},
    };
    // The messages are built from the language set at the time of the call, so the same files can
    // be checked three times. They name the file without its folder.
    for (const Case& c : cases) {
        G.Language = uint8_t(c.language);
        const TFileResult n = CheckProjectFile(newer);
        EXPECT_FALSE(n.Ok);
        EXPECT_EQ(n.Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(n.Message, QString::fromUtf8(c.newer));
        const TFileResult f = CheckProjectFile(foreign);
        EXPECT_FALSE(f.Ok);
        EXPECT_EQ(f.Message, QString::fromUtf8(c.foreign));
    }
    G.Language = 1;
    EXPECT_EQ(CheckProjectFile(wrongMagic).Message, "\"magic.plq6\" is not a Platiq file.");
    EXPECT_EQ(CheckProjectFile(tiny).Message, "\"kurz.plq6\" is not a Platiq file.");
    EXPECT_TRUE(CheckProjectFile(accepted).Ok);
}

// The tool is reset whatever the verdict: once for a good file and once for junk, which makes two.
TEST_F(ProjectFileTest, CheckingAFileSelectsTheStandardTool)
{
    struct Window : TBoardWindow {
        int standard = 0;
        void SelectStandardTool() override { ++standard; }
    } window;
    SetBoardWindow(&window);
    CheckProjectFile(Write("a.plq6", Handmade()));
    CheckProjectFile(Write("b.plq6", "junk"));
    EXPECT_EQ(window.standard, 2);
}

// Each length from 0 up to one byte short is tried, so no field can be read past the end
// unnoticed. Below four bytes there is no complete header and the file counts as foreign; from
// four on the header is good and the rest is missing. The asserts stop at the first bad length
// instead of reporting thousands.
TEST_F(ProjectFileTest, EveryTruncationIsRefusedAsDamaged)
{
    G.Language = 1;
    const QByteArray bytes = Image(*plq_fixtures::SampleProject());
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        const TLoadResult r = ReadProjectBytes(bytes.first(n), "cut.plq6");
        ASSERT_FALSE(r.Ok) << n;
        ASSERT_EQ(r.Data, nullptr);
        if (n < 4)
            ASSERT_EQ(r.Message, "\"cut.plq6\" is not a Platiq file.") << n;
        else
            ASSERT_EQ(r.Message, "\"cut.plq6\" can not be loaded.\rThe file is damaged or incomplete.") << n;
    }
    // Without this check a reader that refused everything would pass the loop.
    EXPECT_TRUE(ReadProjectBytes(bytes, "whole.plq6").Ok);
}

// The first 100 bytes include the whole header, so the file is recognised and the damage message
// is used. The message shows only the file name, not the folder, and Detail holds the technical
// reason apart from it.
TEST_F(ProjectFileTest, CannotLoadMessageInThreeLanguages)
{
    const QByteArray cut = Handmade().first(100);
    const char* expected[] = {
        "\"x.plq6\" kann nicht geladen werden.\rDie Datei ist beschädigt oder unvollständig.",
        "\"x.plq6\" can not be loaded.\rThe file is damaged or incomplete.",
        "\"x.plq6\" ne peut pas être chargé.\rLe fichier est endommagé ou incomplet.",
    };
    for (int language = 0; language < 3; ++language) {
        G.Language = uint8_t(language);
        const TLoadResult r = ReadProjectBytes(cut, "/some/folder/x.plq6");
        EXPECT_EQ(r.Message, QString::fromUtf8(expected[language]));
        EXPECT_EQ(r.Caption, OpenCaption());
        EXPECT_FALSE(r.Detail.isEmpty()) << "where reading failed";
    }
}

// Each case overwrites one number in a good file and expects a refusal whose detail names that
// field. Offsets of element fields count from the start of the list. The blocks behind the list
// are reached by counting back from the end of the file.
TEST_F(ProjectFileTest, DamagedNumbersAreRefused)
{
    const QByteArray good = Handmade();
    // With 315 trailer bytes, the trailer starts at size - 315, the track ends at size - 323 and
    // the links at size - 339. The final 4 bytes are the comment text "A\r\nB", so the comment
    // length is at size - 8.
    const qsizetype size = good.size();
    // The trailer is the last 4 + 3 x 101 + 4 + 4 bytes; the track-end block
    // (8 bytes) and the link block (16 bytes) stand before it.
    const qsizetype trailer = size - (4 + 303 + 4 + 4);
    const qsizetype trackEnds = trailer - 8;
    // The link block holds a count and one index for each of the two linked pads, 4 x 4 bytes. So
    // links is the first count and links + 4 the first index.
    const qsizetype links = trackEnds - 16;
    const qsizetype element0 = mt::FirstElementAt;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Writes the bit pattern of the single, so NaN and infinity arrive in the file unchanged.
    auto f32 = [](QByteArray& b, qsizetype at, float v) { mt::PutI32(b, at, std::bit_cast<int32_t>(v)); };
    // A double goes in as two 32-bit halves, the low one first, to match the byte order of the
    // file.
    auto f64 = [](QByteArray& b, qsizetype at, double v) {
        const uint64_t u = std::bit_cast<uint64_t>(v);
        mt::PutI32(b, at, int32_t(uint32_t(u)));
        mt::PutI32(b, at + 4, int32_t(uint32_t(u >> 32)));
    };
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
        const char* detail;
    };
    // Many values lie just past the limit, to catch a test that is off by one: index 6 in a list
    // of six, current board 1 of one, a name of 31 where 30 fit. In the first element the empty
    // text takes 4 bytes after the 77-byte header and the name "P1" takes 6. The group count is
    // therefore at 87, the point count at 91 and the first point at 95; the NaN goes to its y at
    // 99.
    const std::vector<Case> cases = {
        {"board count beyond the file", [](QByteArray& b) { mt::PutI32(b, 4, 1000); }, "board count"},
        {"negative board count", [](QByteArray& b) { mt::PutI32(b, 4, -1); }, "negative board count"},
        {"element count beyond the file", [](QByteArray& b) { mt::PutI32(b, mt::FirstListAt, 0x7FFFFFFF); },
         "element count"},
        {"board name longer than 30", [](QByteArray& b) { b[8] = char(31); }, "short string of 31"},
        {"link index past the list", [&](QByteArray& b) { mt::PutI32(b, links + 4, 6); }, "element index 6"},
        {"link count past the file", [&](QByteArray& b) { mt::PutI32(b, links, 100000); }, "link count"},
        {"track start past the list", [&](QByteArray& b) { mt::PutI32(b, trackEnds, 99); }, "element index 99"},
        {"track end past the list", [&](QByteArray& b) { mt::PutI32(b, trackEnds + 4, 6); }, "element index 6"},
        {"current board past the boards", [&](QByteArray& b) { mt::PutI32(b, trailer, 1); }, "current board 1"},
        {"negative current board", [&](QByteArray& b) { mt::PutI32(b, trailer, -1); }, "current board -1"},
        {"title longer than 100", [&](QByteArray& b) { b[trailer + 4] = char(101); }, "short string of 101"},
        {"comment longer than 2000", [&](QByteArray& b) { mt::PutI32(b, size - 8, 2001); }, "comment of 2001"},
        {"negative comment length", [&](QByteArray& b) { mt::PutI32(b, size - 8, -1); }, "comment of -1"},
        {"name longer than 255", [&](QByteArray& b) { mt::PutI32(b, element0 + 77 + 4, 256); }, "string of 256"},
        {"NaN position", [&](QByteArray& b) { f32(b, element0 + 1, nan); }, "position out of range"},
        {"infinite size", [&](QByteArray& b) { f32(b, element0 + 9, INFINITY); }, "size out of range"},
        {"coordinate beyond int32", [&](QByteArray& b) { f32(b, element0 + 5, 3e9f); }, "position out of range"},
        {"NaN point", [&](QByteArray& b) { f32(b, element0 + 77 + 4 + 6 + 4 + 4 + 4, nan); }, "point out of range"},
        {"huge clearance", [&](QByteArray& b) { mt::PutI32(b, element0 + 41, 0x7FFFFFFF); }, "clearance"},
        {"negative point count", [&](QByteArray& b) { mt::PutI32(b, element0 + 77 + 4 + 6 + 4, -2); },
         "negative point count"},
        {"NaN zoom", [&](QByteArray& b) { f64(b, mt::BoardRecordAt + 27, std::nan("")); }, "zoom"},
        {"zero grid", [&](QByteArray& b) { f64(b, mt::BoardRecordAt + 19, 0.0); }, "grid"},
        {"board width 0", [&](QByteArray& b) { mt::PutI32(b, mt::BoardRecordAt + 4, 0); }, "board size"},
        {"zero point near the int32 limit",
         [&](QByteArray& b) { mt::PutI32(b, mt::BoardRecordAt + 490, 0x7FFFFF00); }, "zero point"},
        {"zero point y near the int32 limit",
         [&](QByteArray& b) { mt::PutI32(b, mt::BoardRecordAt + 494, -0x7FFFFF00); }, "zero point"},
    };
    // The untouched file must load first, or the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(ReadProjectBytes(good, "good.plq6").Ok);
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so damage does not add up.
        QByteArray bad = good;
        c.damage(bad);
        const TLoadResult r = ReadProjectBytes(bad, "bad.plq6");
        EXPECT_FALSE(r.Ok) << c.what;
        EXPECT_EQ(r.Data, nullptr) << c.what;
        // Checking the detail makes sure the file was refused for this number and not because a
        // wrong offset hit some other field.
        EXPECT_TRUE(r.Detail.contains(QLatin1String(c.detail))) << c.what << ": " << r.Detail.toStdString();
    }
}

// A negative index means no element, unlike an index past the end, which makes the file damaged.
// Here the track start is set to -1 and the first pad's only link to -7. Both vanish, while the
// untouched track end still resolves.
TEST_F(ProjectFileTest, NegativeLinkAndTrackEndIndicesAreIgnored)
{
    QByteArray bytes = Handmade();
    const qsizetype trackEnds = bytes.size() - (4 + 303 + 4 + 4) - 8;
    mt::PutI32(bytes, trackEnds, -1);
    mt::PutI32(bytes, trackEnds - 16 + 4, -7);
    const auto d = Parse(bytes);
    const TObjektList& l = d->Boards[0].Platine.ObjektList;
    EXPECT_TRUE(l[0]->Links.empty());
    EXPECT_EQ(l[2]->StartPad, nullptr);
    EXPECT_EQ(l[2]->EndPad, l[1]);
}

// Ten elements are written and four survive: the pad, the routed track, the pad on layer 2 and the
// ring. Dropped are a track and a zone with one point, elements with layer 0, layer 9 or kind 0,
// and a text without strokes.
TEST_F(ProjectFileTest, CleaningRemovesBrokenElementsAndEveryReferenceToThem)
{
    TObjektList list;
    TObjekt* pad = list.Add(mt::Pad(0, 0, 5000, 2000));
    TObjekt* shortTrack = list.Add(mt::Track({P(0, 0)}));
    TObjekt* noLayer = list.Add(mt::Smd(10000, 0, 3000, 3000, 0));
    list.Add(mt::Zone({P(0, 0)}));
    TObjekt* noKind = list.Add(mt::Smd(20000, 0, 3000, 3000));
    noKind->Kind = 0;
    list.Add(mt::Text(0, 0, {}));
    TObjekt* strayLayer = list.Add(mt::Pad(30000, 0, 5000, 2000, PadRound, 9));
    TObjekt* routed = list.Add(mt::Track({P(0, 0), P(10000, 0)}));
    routed->Autorouted = 1;
    // The start is an element that will be dropped and the end one that stays, so one pointer must
    // become null and the other must be kept.
    routed->StartPad = noLayer;
    routed->EndPad = pad;
    // Three of the four targets are going to be removed. Only the link to the routed track may
    // remain, now at index 1 because the elements between are gone.
    pad->Links = {shortTrack, noLayer, strayLayer, routed};
    TObjekt* silkVia = list.Add(mt::Pad(0, 0, 5000, 2000, PadRound, 2));
    silkVia->Via = 1;
    list.Add(mt::Ring(0, 0, 1000, 3000));

    const auto d = Parse(Image(*mt::OneBoard(std::move(list))));
    const TObjektList& l = d->Boards[0].Platine.ObjektList;
    ASSERT_EQ(l.Count(), 4);
    EXPECT_EQ(l[0]->Kind, KindPad);
    EXPECT_EQ(l[1]->Kind, KindTrack);
    EXPECT_EQ(l[0]->Links, (std::vector<TObjekt*>{l[1]})) << "links to removed elements are gone";
    EXPECT_EQ(l[1]->StartPad, nullptr);
    EXPECT_EQ(l[1]->EndPad, l[0]);
    EXPECT_EQ(l[2]->Via, 0) << "no via on a silkscreen layer";
    // The first radius must be the larger one. 1000 and 3000 have the mean 2000, and the ring
    // becomes 2001 and 1999, one unit to either side.
    EXPECT_EQ(l[3]->Size1, 2001.0f) << "swapped ring radii around their mean";
    EXPECT_EQ(l[3]->Size2, 1999.0f);
}

// Pads and SMD pads are brought into a consistent state on reading. On layer 2 a pad loses both
// via and thermal, and the SMD pad on layer 4 loses its thermal.
TEST_F(ProjectFileTest, PadLayerFixUpAndThermalDefaults)
{
    TObjektList list;
    TObjekt* silk = list.Add(mt::Pad(0, 0, 5000, 2000, PadRound, 2));
    silk->Via = 1;
    silk->Thermal = 1;
    TObjekt* oneLayer = list.Add(mt::Pad(0, 0, 5000, 2000));
    // Spokes holds one byte per copper layer, the lowest for layer 1. With Fill at 0 that byte
    // counts for all of them, so 0x11 is spread to 0x11111111. With Fill at 1, as in the next pad,
    // the four bytes are kept as they are.
    oneLayer->Spokes = 0x00000011;  // Fill 0: layer-1 spokes for every copper layer
    TObjekt* perLayer = list.Add(mt::Pad(0, 0, 5000, 2000));
    perLayer->Fill = 1;
    perLayer->Spokes = 0x44332211;
    TObjekt* smd = list.Add(mt::Smd(0, 0, 3000, 3000, 4));
    smd->Thermal = 1;
    TObjekt* stale = list.Add(mt::Smd(0, 0, 3000, 3000, 1));
    // This marker does not vouch for the thermal values, so they are all replaced: Param 55
    // becomes 100, Spokes 0x0F becomes 85 and Thermal is cleared. The marker is then set valid, so
    // the next reading keeps what it finds.
    stale->ThermalMarker = 7;
    stale->Param = 55;
    stale->Spokes = 0x0F;
    stale->Thermal = 1;
    const auto d = Parse(Image(*mt::OneBoard(std::move(list))));
    const TObjektList& l = d->Boards[0].Platine.ObjektList;
    EXPECT_EQ(l[0]->Via, 0);
    EXPECT_EQ(l[0]->Thermal, 0);
    EXPECT_EQ(l[1]->Spokes, 0x11111111);
    EXPECT_EQ(l[2]->Spokes, 0x44332211);
    EXPECT_EQ(l[3]->Thermal, 0);
    EXPECT_EQ(l[4]->Param, 100);
    EXPECT_EQ(l[4]->Spokes, 85);
    EXPECT_EQ(l[4]->Thermal, 0);
    EXPECT_EQ(l[4]->ThermalMarker, ThermalMarkerValid);
}

// Small angles are taken as old values and multiplied by 1000, so 90 and 180 become 90000 and
// 180000. The second ring already has the large values and must not be scaled again. A start angle
// of 0 is the same in both forms.
TEST_F(ProjectFileTest, OldRingAnglesAreScaled)
{
    TObjektList list;
    list.Add(mt::Ring(0, 0, 3000, 1000, 90, 180));
    list.Add(mt::Ring(0, 0, 3000, 1000, 90000, 180000));
    list.Add(mt::Ring(0, 0, 3000, 1000, 0, 0));
    const auto d = Parse(Image(*mt::OneBoard(std::move(list))));
    const TObjektList& l = d->Boards[0].Platine.ObjektList;
    EXPECT_EQ(l[0]->Spokes, 90000);
    EXPECT_EQ(l[0]->Width, 180000);
    EXPECT_EQ(l[1]->Spokes, 90000);
    EXPECT_EQ(l[1]->Width, 180000);
    EXPECT_EQ(l[2]->Spokes, 0);
}

// Text that is too long is cut on writing, not refused, because the reader would reject the whole
// file for one long string. The limits are 255 for element strings, 30 for a board name, 200 for a
// template file, 100 for the title and 2000 for the project comment.
TEST_F(ProjectFileTest, WriterCapsStringsAtWhatTheReaderAccepts)
{
    auto data = mt::OneBoard({});
    // The label needs a stroke, since a text without strokes is removed on reading and there would
    // be nothing to check.
    TObjekt* label = data->Boards[0].Platine.ObjektList.Add(mt::Text(0, 0, {{P(0, 0), P(10, 10)}}));
    label->Form = 1;
    label->Text = QString(300, u't');
    // 254 letters and two euro signs make 256 characters. The cut leaves one euro sign, so the
    // limit counts Windows-1252 bytes, where the sign takes one byte and not the three of UTF-8.
    label->Name = QString(254, u'n') + QString::fromUtf8("€€");
    label->Package = QString(400, u'p');
    label->Comment = QString(256, u'c');
    data->Boards[0].Name = QString(40, u'b');
    data->Boards[0].Platine.Vorlage1File = QString(250, u'f');
    data->Info.Title = QString(150, u'T');
    data->Info.Comment = QString(2500, u'C');
    const auto d = Parse(Image(*data));
    const TObjekt& o = *d->Boards[0].Platine.ObjektList[0];
    EXPECT_EQ(o.Text, QString(255, u't'));
    EXPECT_EQ(o.Name, QString(254, u'n') + QString::fromUtf8("€"));
    EXPECT_EQ(o.Package.size(), 255);
    EXPECT_EQ(o.Comment.size(), 255);
    EXPECT_EQ(d->Boards[0].Name, QString(30, u'b'));
    EXPECT_EQ(d->Boards[0].Platine.Vorlage1File.size(), 200);
    EXPECT_EQ(d->Info.Title.size(), 100);
    EXPECT_EQ(d->Info.Comment.size(), 2000);
}

// Some byte values have no character assigned in Windows-1252, and they too must return unchanged.
// Zero is left out. The remaining 255 bytes just fill the longest string the file permits.
TEST_F(ProjectFileTest, EveryWindows1252ByteSurvives)
{
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(char(b));
    auto data = mt::OneBoard({});
    TObjekt* pad = data->Boards[0].Platine.ObjektList.Add(mt::Pad(0, 0, 5000, 2000));
    pad->Name = pf::fromCp1252(all);
    const QByteArray image = Image(*data);
    const auto d = Parse(image);
    EXPECT_EQ(pf::toCp1252(d->Boards[0].Platine.ObjektList[0]->Name), all);
    EXPECT_EQ(Image(*d), image);
}

// With part of the list written, the indices must count within the selection. The pads a and c and
// the track become 0, 1 and 2, although c was third in the full list. References to b, which is
// not selected, are dropped: one link of a and the end of the track.
TEST_F(ProjectFileTest, SelectedOnlyWritesTheSelectionWithItsOwnLinks)
{
    TObjektList list;
    TObjekt* a = list.Add(mt::Pad(0, 0, 5000, 2000));
    TObjekt* b = list.Add(mt::Pad(10000, 0, 5000, 2000));
    TObjekt* c = list.Add(mt::Pad(20000, 0, 5000, 2000));
    TObjekt* t = list.Add(mt::Track({P(0, 0), P(20000, 0)}));
    a->Links = {b, c};
    c->Links = {a};
    t->Autorouted = 1;
    t->StartPad = a;
    t->EndPad = b;
    a->Selected = c->Selected = t->Selected = 1;
    pf::BinaryWriter w;
    WriteObjektListV6(w, list, true);
    pf::BinaryReader r(w.data());
    TObjektList read;
    ReadObjektListV6(r, read);
    // The reader must use up exactly what was written. Bytes left over would mean that a count
    // still included the unselected elements.
    EXPECT_TRUE(r.atEnd());
    ASSERT_EQ(read.Count(), 3);
    EXPECT_EQ(read[0]->Links, (std::vector<TObjekt*>{read[1]}));
    EXPECT_EQ(read[1]->Links, (std::vector<TObjekt*>{read[0]}));
    EXPECT_EQ(read[2]->StartPad, read[0]);
    EXPECT_EQ(read[2]->EndPad, nullptr);
}

// Elements may only be added once the whole list has been read. Just the last two bytes are
// missing here, so a reader that added them one by one would already have put pads into the
// target.
TEST_F(ProjectFileTest, ListReaderAddsNothingFromADamagedList)
{
    TObjektList list;
    list.Add(mt::Pad(0, 0, 5000, 2000));
    list.Add(mt::Pad(10000, 0, 5000, 2000));
    pf::BinaryWriter w;
    WriteObjektListV6(w, list);
    TObjektList target;
    // The list is not empty beforehand, so the test also shows that a failure keeps what was
    // there.
    target.Add(mt::Pad(0, 0, 1000, 500));
    const QByteArray cut = w.data().first(w.data().size() - 2);
    pf::BinaryReader r(cut);
    EXPECT_THROW(ReadObjektListV6(r, target), pf::FormatError);
    EXPECT_EQ(target.Count(), 1);
}

// A file that could be saved but never opened again would lose the user's work, so the writer
// throws instead. The two cases are a point that is not a number and a project without boards.
TEST_F(ProjectFileTest, WriterRefusesWhatTheReaderWouldRefuse)
{
    auto data = mt::OneBoard({});
    data->Boards[0].Platine.ObjektList.Add(mt::Track({P(0, 0), P(std::nanf(""), 0)}));
    EXPECT_THROW(Image(*data), pf::FormatError);
    TProjectData empty;
    EXPECT_THROW(Image(empty), pf::FormatError);
}

TEST_F(ProjectFileTest, LoadingHandsTheProjectOverInOneStep)
{
    FakeServices fake;
    fake.Install();
    NewProject();
    // Set so that the 0 further down shows the load has cleared it.
    G.Modified = 1;
    const QString path = Write("sample.plq6", Image(*plq_fixtures::SampleProject()));
    const TFileResult r = LoadProject(path);
    ASSERT_TRUE(r.Ok) << r.Detail.toStdString();
    EXPECT_EQ(Project.Platinen.size(), 3u);
    EXPECT_EQ(Project.CurrentPlatine, 1);
    EXPECT_EQ(Project.FileName, path);
    EXPECT_EQ(Project.Info.Title, "Testprojekt");
    EXPECT_EQ(G.Modified, 0);
    EXPECT_EQ(G.Busy, 0);
    EXPECT_EQ(G.PlatineWidth, 800000) << "the stored current board is live";
    EXPECT_EQ(G.Objekte.Count(), 3);
    EXPECT_TRUE(Project.Platinen[1].Platine.ObjektList.Empty());
    EXPECT_EQ(fake.read, 1);
    EXPECT_EQ(fake.loaded, 1);
    EXPECT_EQ(fake.lastVersion, 6);
    EXPECT_FALSE(fake.lastAppended);
    // Only a minimum is asked for, since a panel may be refreshed more than once during a load
    // without harm.
    EXPECT_GE(fake.rebuilt, 1);
    EXPECT_GE(fake.outdated, 1);
    // Inner-layer visibility follows each board's flag.
    EXPECT_EQ(Project.Platinen[0].Platine.LayerVisible[4], 1);
    EXPECT_EQ(Project.Platinen[1].Platine.LayerVisible[5], 0);
}

// Appending adds three boards to the one that is open, so the last has index 3. The title and file
// name stay those of the open project, and it counts as modified because its contents have grown.
TEST_F(ProjectFileTest, AppendingKeepsTheOpenProjectAndMakesTheLastBoardCurrent)
{
    NewProject();
    Project.Info.Title = "Offen";
    Project.FileName = "/x/offen.plq6";
    G.Objekte.Add(mt::Pad(0, 0, 5000, 2000));
    G.Raster = 2540;
    Project.AppendPlatinen = 1;
    const TFileResult r = LoadProject(Write("sample.plq6", Image(*plq_fixtures::SampleProject())));
    // The flag stays set after a load, so it is put back here before anything else can fail.
    Project.AppendPlatinen = 0;
    ASSERT_TRUE(r.Ok);
    ASSERT_EQ(Project.Platinen.size(), 4u);
    EXPECT_EQ(Project.CurrentPlatine, 3);
    // The file stores this name as " leer "; BoardName gives it without the blanks.
    EXPECT_EQ(BoardName(3), "leer");
    EXPECT_EQ(Project.Info.Title, "Offen");
    EXPECT_EQ(Project.FileName, "/x/offen.plq6");
    EXPECT_EQ(G.Modified, 1);
    EXPECT_EQ(Project.Platinen[0].Platine.ObjektList.Count(), 1) << "the open board's elements went home";
    EXPECT_EQ(Project.Platinen[0].Platine.Raster, 2540) << "and its live settings with them";
}

// The file must be read and checked completely before anything in the open project is touched.
// Only its last byte is missing, so all boards come before the damage, and a load that handed them
// over early would be caught.
TEST_F(ProjectFileTest, AFailedLoadLeavesTheOpenProjectAsItWas)
{
    NewProject();
    G.Objekte.Add(mt::Pad(0, 0, 5000, 2000));
    Project.FileName = "/x/offen.plq6";
    G.Modified = 1;
    QByteArray bytes = Image(*plq_fixtures::SampleProject());
    bytes.chop(1);
    // Replacing and appending take different ways into the project, so both have to leave it
    // alone.
    for (bool append : {false, true}) {
        Project.AppendPlatinen = append;
        const TFileResult r = LoadProject(Write("kaputt.plq6", bytes));
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(Project.Platinen.size(), 1u);
        EXPECT_EQ(Project.CurrentPlatine, 0);
        EXPECT_EQ(G.Objekte.Count(), 1);
        EXPECT_EQ(Project.FileName, "/x/offen.plq6");
        EXPECT_EQ(G.Modified, 1);
        EXPECT_EQ(G.Busy, 0);
    }
    Project.AppendPlatinen = 0;
    // A file that does not exist gives an ordinary failure result, not an exception.
    EXPECT_FALSE(LoadProject(Path("missing.plq6")).Ok);
}

// Loading the fixture and saving it unchanged must give the same bytes, so the way through the
// live state loses nothing either. The second save shows that edits made in G are collected from
// there before writing.
TEST_F(ProjectFileTest, SavingWritesTheLiveStateAndMarksTheProjectSaved)
{
    const QString path = Path("out.plq6");
    ASSERT_TRUE(LoadProject(Write("in.plq6", Handmade())).Ok);
    G.Modified = 1;
    Project.SaveSucceeded = 0;
    ASSERT_TRUE(SaveProject(path).Ok);
    EXPECT_EQ(bt_test::readAll(path), Handmade());
    EXPECT_EQ(G.Modified, 0);
    EXPECT_EQ(Project.SaveSucceeded, 1);

    // Live edits reach the file.
    G.Objekte.Delete(0);
    G.Raster = 5000;
    ASSERT_TRUE(SaveProject(path).Ok);
    const auto d = Parse(bt_test::readAll(path));
    EXPECT_EQ(d->Boards[0].Platine.ObjektList.Count(), 5);
    EXPECT_EQ(d->Boards[0].Platine.Raster, 5000);
    EXPECT_TRUE(d->Boards[0].Platine.ObjektList[0]->Links.empty()) << "the deleted pad's link went with it";
}

// An automatic copy does not replace the user's own save. The modified flag therefore stays set
// and SaveSucceeded stays 0, so the project still counts as unsaved.
TEST_F(ProjectFileTest, AutosaveLeavesTheProjectModified)
{
    NewProject();
    G.Modified = 1;
    Project.AutoSaving = 1;
    EXPECT_TRUE(SaveProject(Path("x.plq6.bak")).Ok);
    Project.AutoSaving = 0;
    EXPECT_EQ(G.Modified, 1);
    EXPECT_EQ(Project.SaveSucceeded, 0);
}

// Two failures are tried: data the writer refuses and a folder that does not exist. In the first
// the target already exists and must keep its old contents, so it may not be opened for writing
// until the new image is complete.
TEST_F(ProjectFileTest, AFailedSaveKeepsTheOldFileAndTheFlags)
{
    G.Language = 2;
    NewProject();
    const QString path = Write("alt.plq6", "old contents");
    G.Modified = 1;
    // The infinite coordinate makes the writer throw, and SaveProject has to turn that into a
    // result with a caption and message.
    G.Objekte.Add(mt::Track({P(0, 0), P(INFINITY, 0)}));
    const TFileResult r = SaveProject(path);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Caption, "Enregistrer");
    // Only the start of the message is compared, as the reason follows after the line break.
    EXPECT_TRUE(r.Message.startsWith(QString::fromUtf8("\"alt.plq6\" ne peut pas être enregistré.\r")));
    EXPECT_EQ(bt_test::readAll(path), "old contents");
    EXPECT_EQ(G.Modified, 1);
    EXPECT_EQ(Project.SaveSucceeded, 0);

    // With the bad track gone the data can be written, so the next failure comes from the path
    // alone.
    G.Objekte.Clear();
    EXPECT_FALSE(SaveProject(Path("no/such/folder/x.plq6")).Ok);
    EXPECT_EQ(G.Modified, 1);
}
