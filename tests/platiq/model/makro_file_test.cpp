// Macro files: the version-6 writer and reader, the description lines, saving
// the selection only, the layer mappings of old versions, and failed loads
// that leave nothing behind.
#include "project_test_support.h"
#include "support/test_support.h"
#include "tools/plq_fixtures.h"
#include "tools/plq_old_files.h"

#include "platform/errors.h"
#include "platiq/model/makro_file.h"

#include <QDir>
#include <QTemporaryDir>

#include <cmath>

using namespace plq;
using mt::P;

namespace {

// Each test gets its own temporary directory, removed with the fixture, so tests can use the same
// file names without seeing one another's files.
class MakroFileTest : public ProjectTest {
protected:
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }
};

// The elements of the sample project's first board: every kind, links,
// autorouted tracks, groups, component labels with their block.
TObjektList SampleElements()
{
    // The list is moved out of the project, which dies on return. Elements refer to each other by
    // raw pointers, so the tests need the project's very elements and not copies.
    auto data = plq_fixtures::SampleProject();
    return std::move(data->Boards[0].Platine.ObjektList);
}

plq_old::OldElement OldTrack(uint8_t layer)
{
    plq_old::OldElement e;
    e.Kind = KindTrack;
    e.Layer = layer;
    e.Width = 10;
    // The second vertex encodes the layer: layer 3 is stored as x = 30 and reads back as 3000,
    // since old units are 100 times as large.
    e.Points = {{0, 0}, {double(layer) * 10, 0}};
    return e;
}

plq_old::OldElement OldText()
{
    plq_old::OldElement e;
    e.Kind = KindTrueTypeText;
    e.Layer = 2;
    e.Width = -20;
    e.Text = "Hi";
    return e;
}

bool SameProps(const TTextProps& a, const TTextProps& b)
{
    return a.Text == b.Text && a.Height == b.Height && a.Thickness == b.Thickness && a.Style == b.Style &&
           a.Rotation == b.Rotation && a.MirrorH == b.MirrorH && a.MirrorV == b.MirrorV;
}

}  // namespace

TEST_F(MakroFileTest, WriteThenReadGivesIdenticalBytes)
{
    const TObjektList list = SampleElements();
    ASSERT_GT(list.Count(), 10);
    // 19 characters, three of them umlauts: the length byte checked below counts one byte per
    // character, where UTF-8 would need 22.
    const QString text1 = QString::fromUtf8("Widerstand 0805 äöü");
    const QString text2 = QString(50, u'x');
    const QByteArray image = WriteMakroImage(list, text1, text2, false);
    // The first byte is the version, the other three are the signature; the failed-load cases
    // change one of the two at a time.
    EXPECT_EQ(image.left(4), QByteArray::fromHex("0633aaff"));
    // The lines close the file: a length byte and 50 bytes each.
    EXPECT_EQ(uint8_t(image[image.size() - 102]), 19);
    EXPECT_EQ(uint8_t(image[image.size() - 51]), 50);

    const auto makro = ParseMakro(image, "m.qmx");
    EXPECT_EQ(makro->Version, 6);
    EXPECT_EQ(makro->Text1, text1);
    EXPECT_EQ(makro->Text2, text2) << "50 characters survive";
    EXPECT_EQ(makro->Objekte.Count(), list.Count());
    // Writing what was read must give the same bytes again, so a stored field that the reader
    // drops or alters can show here.
    EXPECT_EQ(WriteMakroImage(makro->Objekte, makro->Text1, makro->Text2, false), image);

    // Longer lines are cut to 50 characters.
    const auto cut = ParseMakro(WriteMakroImage(list, QString(51, u'a') + "b", {}, false));
    EXPECT_EQ(cut->Text1, QString(50, u'a'));
    EXPECT_EQ(cut->Text2, "");
}

// Pads 1 and 3 and the track are selected out of eleven elements. References between written
// elements must survive, while those to pad 2, which stays out, must vanish: links {2, 3} of pad 1
// become one link, and the track keeps its start pad but loses its end pad.
TEST_F(MakroFileTest, SavingTheSelectionWritesExactlyThose)
{
    TObjektList list;
    for (int i = 0; i < 10; ++i)
        list.Add(mt::Pad(i * 10000.0, 0, 1000, 400));
    list[1]->Links = {list[2], list[3]};
    list[3]->Links = {list[1]};
    TObjekt* track = list.Add(mt::Track({P(10000, 0), P(20000, 0)}));
    track->Autorouted = 1;
    track->StartPad = list[1];
    track->EndPad = list[2];
    for (TObjekt* o : {list[1], list[3], track})
        o->Selected = 1;

    const QString path = Path("auswahl.qmx");
    // SaveMakro takes the selection filter from the global state and not from an argument, so the
    // flag has to be cleared before the second save below.
    G.SelectedOnly = 1;
    ASSERT_TRUE(SaveMakro(path, "eins", list, "zwei").Ok);
    G.SelectedOnly = 0;
    TTextProps dialog;
    const TMakroLoadResult read = ReadMakroFile(path, dialog, 96);
    ASSERT_TRUE(read.Ok) << read.Detail.toStdString();
    const TObjektList& m = read.Makro->Objekte;
    ASSERT_EQ(m.Count(), 3);
    EXPECT_EQ(m[0]->Pos.x, 10000);
    EXPECT_EQ(m[1]->Pos.x, 30000);
    EXPECT_EQ(m[2]->Kind, KindTrack);
    EXPECT_EQ(m[0]->Links, (std::vector<TObjekt*>{m[1]})) << "the link to a pad left out is dropped";
    EXPECT_EQ(m[1]->Links, (std::vector<TObjekt*>{m[0]}));
    EXPECT_EQ(m[2]->StartPad, m[0]);
    EXPECT_EQ(m[2]->EndPad, nullptr);
    EXPECT_EQ(read.Makro->Text1, "eins");
    EXPECT_EQ(read.Makro->Text2, "zwei");

    // Without the flag every element goes out.
    ASSERT_TRUE(SaveMakro(path, {}, list, {}).Ok);
    EXPECT_EQ(ReadMakroFile(path, dialog, 96).Makro->Objekte.Count(), 11);
}

TEST_F(MakroFileTest, AFailedSaveKeepsTheOldFile)
{
    const QString path = Path("alt.qmx");
    TObjektList list;
    list.Add(mt::Pad(0, 0, 1000, 400));
    ASSERT_TRUE(SaveMakro(path, "gut", list, {}).Ok);
    const QByteArray before = bt_test::readAll(path);
    // The NaN coordinate makes the save fail when a good file is already in place; the bytes on
    // disk must then still be the first ones.
    list.Add(mt::Track({P(0, 0), P(std::nanf(""), 0)}));
    G.Language = 1;
    const TFileResult bad = SaveMakro(path, "schlecht", list, {});
    EXPECT_FALSE(bad.Ok);
    EXPECT_TRUE(bad.Message.startsWith("\"alt.qmx\" can not be saved.")) << bad.Message.toStdString();
    EXPECT_EQ(bt_test::readAll(path), before);
    EXPECT_FALSE(SaveMakro(Path("kein/Ordner.qmx"), {}, list, {}).Ok);
}

TEST_F(MakroFileTest, OldVersionsMapTheirLayers)
{
    // Layers 1 to 7 as stored -> as read. Up to version 3 the copper layers
    // were the other way round; before version 5 layers 5 and 6 of a macro
    // meant bottom copper and top silkscreen.
    struct Case {
        int version;
        std::array<uint8_t, 7> layers;
        bool texts;
    };
    // Layer 5 in a version 3 file becomes 3 and not 1, so the old meaning of layers 5 and 6 and
    // the copper swap are not applied one after the other. In version 4 only layers 5 and 6
    // change, in version 5 none.
    const Case cases[] = {
        {0, {3, 2, 1, 4, 3, 2, 7}, false}, {1, {3, 2, 1, 4, 3, 2, 7}, false}, {2, {3, 2, 1, 4, 3, 2, 7}, false},
        {3, {3, 2, 1, 4, 3, 2, 7}, false}, {4, {1, 2, 3, 4, 3, 2, 7}, true},  {5, {1, 2, 3, 4, 5, 6, 7}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::vector<plq_old::OldElement> elements;
        for (uint8_t layer = 1; layer <= 7; ++layer)
            elements.push_back(OldTrack(layer));
        QByteArray file = plq_old::OldMakroFile(c.version, elements, "Oben", "Unten");
        // The last 102 bytes of an empty version 4 macro are its two description lines. Added
        // behind an older list, they would be taken for texts if the reader did not go by the
        // version.
        if (!c.texts)  // bytes after the list of an older macro are not read
            file += plq_old::OldMakroFile(4, {}, "Oben", "Unten").right(102);
        const auto makro = ParseMakro(file);
        EXPECT_EQ(makro->Version, c.version);
        ASSERT_EQ(makro->Objekte.Count(), 7);
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(makro->Objekte[i]->Layer, c.layers[size_t(i)]) << "stored on layer " << i + 1;
            EXPECT_EQ(makro->Objekte[i]->Points[1].x, (i + 1) * 1000.0f) << "old units";
        }
        EXPECT_EQ(makro->Text1, c.texts ? "Oben" : "");
        EXPECT_EQ(makro->Text2, c.texts ? "Unten" : "");
    }
}

// The pad is given only position, sizes, shape and layer, and the text no strokes; outline, spokes
// and strokes must come from the loader. The upper-case extension also has to pass as a macro.
TEST_F(MakroFileTest, OldMacrosGetTheirPadsRebuiltAndTextsConverted)
{
    plq_old::OldElement pad;
    pad.Kind = KindPad;
    pad.X = 100;
    pad.Size1 = 50;
    pad.Size2 = 20;
    pad.Form = PadSquare;
    pad.Layer = 1;
    const QString path = Path("alt.QMX");
    bt_test::writeAll(path, plq_old::OldMakroFile(3, {pad, OldText()}));
    ASSERT_TRUE(IsMakroFile(path));
    TTextProps dialog;
    const TMakroLoadResult read = ReadMakroFile(path, dialog, 96);
    ASSERT_TRUE(read.Ok) << read.Detail.toStdString();
    const TObjektList& m = read.Makro->Objekte;
    ASSERT_EQ(m.Count(), 2);
    EXPECT_EQ(m[0]->Kind, KindPad);
    EXPECT_EQ(m[0]->Layer, 3);
    EXPECT_EQ(m[0]->Points.size(), 4u) << "a square pad's outline";
    // 0x55 in each of the four bytes sets every second bit, that is spokes 1, 3, 5 and 7.
    EXPECT_EQ(m[0]->Spokes, 0x55555555);
    EXPECT_EQ(m[1]->Kind, KindText) << "the TrueType text became a vector text";
    EXPECT_EQ(m[1]->Layer, 2);
    EXPECT_EQ(m[1]->Text, "Hi");
    EXPECT_FALSE(m[1]->Strokes.Empty());
    EXPECT_EQ(dialog.Text, "Hi") << "the dialog keeps what the conversion set";
}

// A load that fails must hand back no macro, keep the dialog's text settings and give the cause in
// Detail. Converting an old text sets the dialog, so the damaged version 3 file, which begins with
// such a text, checks that nothing of a half-done conversion stays there.
TEST_F(MakroFileTest, AFailedLoadLeavesNothingBehind)
{
    G.Language = 1;
    QByteArray cutOld = plq_old::OldMakroFile(3, {OldText(), OldTrack(1)});
    cutOld.chop(1);
    QByteArray cutNew = WriteMakroImage(SampleElements(), "a", "b", false);
    cutNew.chop(1);
    // 200 zero bytes follow the header, so the refusal has to come from the version byte 7, or in
    // the next file from the signature byte 0x32, and not from an early end.
    const QByteArray newer = QByteArray::fromHex("0733aaff") + QByteArray(200, '\0');
    const QByteArray foreign = QByteArray::fromHex("0632aaff") + QByteArray(200, '\0');
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* detail;
    };
    const Case cases[] = {
        {"cut3.qmx", cutOld, "cut3.qmx"},
        {"cut6.qmx", cutNew, "cut6.qmx"},
        {"newer.qmx", newer, "made by a newer version (7)"},
        {"foreign.qmx", foreign, "not a macro file"},
        {"empty.qmx", QByteArray(), "empty.qmx"},
    };
    TTextProps dialog;
    dialog.Text = "vorher";
    dialog.Rotation = 90;
    const TTextProps before = dialog;
    for (const Case& c : cases) {
        bt_test::writeAll(Path(c.name), c.bytes);
        const TMakroLoadResult r = ReadMakroFile(Path(c.name), dialog, 96);
        EXPECT_FALSE(r.Ok) << c.name;
        EXPECT_EQ(r.Makro, nullptr) << c.name;
        EXPECT_EQ(r.Caption, "Platiq");
        EXPECT_EQ(r.Message, "The macro can not be loaded.");
        EXPECT_TRUE(r.Detail.contains(c.detail)) << c.name << ": " << r.Detail.toStdString();
        EXPECT_TRUE(SameProps(dialog, before)) << c.name;
    }
    EXPECT_FALSE(ReadMakroFile(Path("fehlt.qmx"), dialog, 96).Ok);

    // Every cut of a macro is refused.
    for (const QByteArray& whole : {plq_old::OldMakroFile(4, {OldTrack(1), OldText()}, "a", "b"),
                                    WriteMakroImage(SampleElements(), "a", "b", false)}) {
        // The uncut macro must parse first, otherwise the loop would prove nothing. The cuts run
        // from 0 bytes to one byte short, and each has to raise FormatError, as EXPECT_THROW also
        // fails on an exception of another type.
        ASSERT_NO_THROW(ParseMakro(whole));
        for (qsizetype n = 0; n < whole.size(); ++n)
            EXPECT_THROW(ParseMakro(whole.left(n)), pf::FormatError) << "cut at " << n;
    }
}

TEST_F(MakroFileTest, MessagesInEveryLanguage)
{
    const char* expected[] = {"Das Makro kann nicht geladen werden.", "The macro can not be loaded.",
                              "La macro ne peut pas être chargée."};
    for (uint8_t language = 0; language < 3; ++language) {
        G.Language = language;
        EXPECT_EQ(MakroLoadFailedMessage(), QString::fromUtf8(expected[language]));
    }
}

TEST_F(MakroFileTest, OnlyExistingQmxFilesAreMacros)
{
    // One byte is no valid macro, so the answer rests on the name and the file system alone: the
    // last extension in upper or lower case, a file and not a directory, and present on disk.
    bt_test::writeAll(Path("a.qmx"), "x");
    bt_test::writeAll(Path("b.QmX"), "x");
    bt_test::writeAll(Path("c.qmx.bak"), "x");
    bt_test::writeAll(Path("e.txt"), "x");
    ASSERT_TRUE(QDir(dir.path()).mkdir("d.qmx"));
    const std::pair<const char*, bool> cases[] = {
        {"a.qmx", true}, {"b.QmX", true}, {"c.qmx.bak", false}, {"d.qmx", false}, {"e.txt", false}, {"f.qmx", false},
    };
    for (const auto& [name, macro] : cases)
        EXPECT_EQ(IsMakroFile(Path(name)), macro) << name;
    EXPECT_FALSE(IsMakroFile({}));
}
