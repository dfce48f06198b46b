/*
 * Checks the text form of board elements in both directions: WriteTextRecord turns an element into
 * one record, ParseTextRecord turns a record back, and ReadTextRecords and the file functions run
 * whole lists through them. A table of elements with their expected records serves the writer test
 * and the round trip, so both rest on the same data. Other tests pin down what the reader fills in
 * for missing items, which odd spellings it accepts, when it gives no element and when it throws.
 * In the file y points down and on the board it points up, so its sign changes on the way in and
 * out. The reader takes some values from the global G, which the tests set where it matters.
 */
#include "platiq/model/text_exchange.h"

#include "model_test_support.h"
#include "platform/errors.h"
#include "platiq/model/stroke_font.h"
#include "platiq/model/vector_text.h"
#include "support/test_support.h"

#include <QFile>
#include <QTemporaryDir>

using namespace plq;
using mt::P;

namespace {

// Gives null for a record that makes no element and lets pf::FormatError through for a malformed
// one, so a caller has to tell the two apart.
std::unique_ptr<TObjekt> Parse(const char* record) { return ParseTextRecord(QString::fromUtf8(record)); }

// The message of the error a record gives.
QString ParseError(const char* record)
{
    // Catches only the format error; another exception goes on to the test framework. A record
    // that parses after all is reported as a failure and gives an empty message.
    try {
        Parse(record);
    } catch (const pf::FormatError& e) {
        return e.message();
    }
    ADD_FAILURE() << "no error for " << record;
    return QString();
}

// One element of every exchanged kind with every optional item set, and the
// record each must give (checked against the item tables by hand).
struct WriterCase {
    // Owned here until the round trip moves it into a list, after which the case is spent. The
    // record is a string literal and outlives the case.
    std::unique_ptr<TObjekt> obj;
    const char* record;
};

std::vector<WriterCase> WriterCases()
{
    std::vector<WriterCase> cases;
    // The clearance is set last and overrides what the builder gave. With 4000 the writer leaves
    // out CLEAR, since the reader assumes that value when the item is missing.
    auto add = [&](std::unique_ptr<TObjekt> o, int32_t clearance, const char* record) {
        o->Clearance = clearance;
        cases.push_back({std::move(o), record});
    };

    // The board y of -5000 is written as 5000, while zero stays 0 and gets no minus sign.
    add(mt::Track({P(0, 0), P(10000, -5000)}, 2000, 1), 4000, "TRACK,LAYER=1,WIDTH=2000,P0=0/0,P1=10000/5000;");
    // Coordinates are rounded after the change of sign: 1.4/2.6 becomes 1/-3. Form 3 stands for
    // two flat ends at once, so it gives both items.
    auto track = mt::Track({P(1.4, 2.6), P(-3000, 4000), P(5, 6)}, 1500, 3);
    track->KeepOut = 1;
    track->SolderMask = 1;
    track->Form = 3;
    add(std::move(track), 3000,
        "TRACK,LAYER=3,CLEAR=3000,CUTOUT=true,SOLDERMASK=true,WIDTH=1500,FLATSTART=true,FLATEND=true,"
        "P0=1/-3,P1=-3000/-4000,P2=5/-6;");

    add(mt::Zone({P(0, 0), P(10000, 0), P(0, -10000)}, 1000, 1), 4000,
        "ZONE,LAYER=1,WIDTH=1000,P0=0/0,P1=10000/0,P2=0/10000;");
    // In a zone, Thermal is the hatch switch and Param the pitch. The same fields mean something
    // else in pads and texts.
    auto hatched = mt::Zone({P(0, 0), P(10000, 0), P(0, 10000)}, 800, 5);
    hatched->Thermal = 1;
    hatched->AutoHatch = 0;
    hatched->Param = 5000;
    add(std::move(hatched), 2500,
        "ZONE,LAYER=5,CLEAR=2500,WIDTH=800,HATCH=true,HATCH_AUTO=false,HATCH_WIDTH=5000,P0=0/0,P1=10000/0,"
        "P2=0/-10000;");
    auto manual = mt::Zone({P(0, 0), P(1, 0), P(0, 1)}, 800, 1);
    manual->AutoHatch = 0;  // a manual pitch of a solid zone is not written
    add(std::move(manual), 4000, "ZONE,LAYER=1,WIDTH=800,HATCH_AUTO=false,P0=0/0,P1=1/0,P2=0/-1;");

    add(mt::Pad(10000, 20000, 8000, 4000), 4000, "PAD,LAYER=1,POS=10000/-20000,FORM=1,SIZE=16000,DRILL=8000;");
    // SIZE and DRILL are diameters and the element holds radii: 2 * 7500.5 is written as 15001. A
    // clearance of 0 is not the same as none given, so CLEAR=0 appears.
    auto pad = mt::Pad(0, 0, 7500.5, 2000, PadOblongX, 3);
    pad->Via = 1;
    pad->SolderMask = 0;
    pad->Thermal = 1;
    pad->Fill = 1;
    // Written as a decimal number: 0x11223344 is 287454020.
    pad->Spokes = 0x11223344;
    pad->Param = 80;
    {
        // RotateObjekt takes its angle from G, which is put back so the later cases are not
        // affected. Turning about the pad's own position leaves POS at 0/0. ROTATION counts
        // hundredths of a degree, hence 9000.
        const double saved = G.RotationAngle;
        G.RotationAngle = 90;
        RotateObjekt(*pad, pad->Pos);
        G.RotationAngle = saved;
    }
    add(std::move(pad), 0,
        "PAD,LAYER=3,CLEAR=0,SOLDERMASK=false,POS=0/0,FORM=4,SIZE=15001,DRILL=4000,VIA=true,ROTATION=9000,"
        "THERMAL=true,THERMAL_TRACKS_INDIVIDUAL=true,THERMAL_TRACKS=287454020,THERMAL_TRACKS_WIDTH=80;");

    add(mt::Smd(30000, -5000, 9000, 18000), 4000, "SMDPAD,LAYER=1,POS=30000/5000,SIZE_X=9000,SIZE_Y=18000;");
    auto smd = mt::Smd(0, 0, 9000, 18000, 3);
    smd->Thermal = 1;
    smd->Fill = 1;  // not written for SMD pads
    {
        const double saved = G.RotationAngle;
        G.RotationAngle = 45;
        RotateObjekt(*smd, smd->Pos);
        G.RotationAngle = saved;
    }
    // Moved after the turn, to show that the angle is still read as 45 degrees once the pad is no
    // longer at the origin.
    MoveObjekt(*smd, 100, 200);
    add(std::move(smd), 4000,
        "SMDPAD,LAYER=3,POS=100/-200,SIZE_X=9000,SIZE_Y=18000,ROTATION=4500,THERMAL=true,THERMAL_TRACKS=85,"
        "THERMAL_TRACKS_WIDTH=100;");

    // The element holds the outer and inner radius; the record gives the middle of the line and
    // its width: (10000 + 8000) / 2 = 9000 and 10000 - 8000 = 2000.
    add(mt::Ring(0, 0, 10000, 8000, 0, 0, 7), 4000, "CIRCLE,LAYER=7,CENTER=0/0,RADIUS=9000,WIDTH=2000;");
    // Radii 10000 and 8001 have their middle at 9000.5, which is written as 9000, next to the
    // exact width of 1999.
    auto arc = mt::Ring(500, -600, 10000, 8001, 10000, 90000, 1);
    arc->Fill = 1;
    arc->KeepOut = 1;
    add(std::move(arc), 4000,
        "CIRCLE,LAYER=1,CUTOUT=true,CENTER=500/600,RADIUS=9000,WIDTH=1999,START=10000,STOP=90000,FILL=true;");

    auto text = NewObjekt();
    InitText(*text, P(1000, -2000), "Hello World", 0, 20000, 1, 1, 2, false, false);
    add(std::move(text), 4000, "TEXT,LAYER=2,POS=1000/2000,HEIGHT=20000,TEXT=|Hello World|;");
    // The blanks at both ends of the text must survive, which is why the record sets it between
    // bars. A text gives its rotation in whole degrees, unlike a pad.
    auto styled = NewObjekt();
    InitText(*styled, P(0, 0), QString::fromUtf8(" 25°C "), 90, 15000, 2, 0, 4, true, true);
    styled->SolderMask = 1;
    add(std::move(styled), 4000,
        "TEXT,LAYER=4,SOLDERMASK=true,POS=0/0,HEIGHT=15000,THICKNESS=2,STYLE=0,MIRROR_HORZ=true,MIRROR_VERT=true,"
        "ROTATION=90,TEXT=| 25°C |;");
    return cases;
}

QStringList Records(const TObjektList& list)
{
    QStringList records;
    for (const TObjekt* o : list)
        records << WriteTextRecord(*o);
    return records;
}

}  // namespace

class TextExchangeTest : public ModelTest {};

TEST_F(TextExchangeTest, WriterGivesItemsInOrderAndOnlyWhenNeeded)
{
    for (const WriterCase& c : WriterCases())
        EXPECT_EQ(WriteTextRecord(*c.obj), QString::fromUtf8(c.record));

    // Kinds that are not exchanged give an empty record.
    auto old = NewObjekt();
    // A text field alone does not make a record: the kind decides, and this one has none in the
    // exchange format.
    old->Kind = KindTrueTypeText;
    old->Text = "x";
    EXPECT_EQ(WriteTextRecord(*old), "");
    EXPECT_EQ(WriteTextRecord(*NewObjekt()), "");
}

// Export, import, export again: the same records; and the file read back
// with Windows line endings gives them too.
TEST_F(TextExchangeTest, ExportImportExportGivesIdenticalRecords)
{
    // The cases are moved into the list, which then owns them, so WriterCases is called afresh
    // here.
    TObjektList board;
    for (WriterCase& c : WriterCases())
        board.Add(std::move(c.obj));
    // Goes in last, with its strokes built, so that the end of the test can compare the strokes of
    // the imported text with these.
    auto built = NewObjekt();
    InitText(*built, P(-5000, 7000), "R12", 30, 18000, 0, 2, 2, true, false);
    BuildTextStrokes(*built, false);
    board.Add(std::move(built));

    QTemporaryDir dir;
    const QString first = dir.filePath("first.txt"), second = dir.filePath("second.txt");
    ExportTextIOFile(first, board);
    TObjektList imported;
    ASSERT_EQ(ImportTextIOFile(first, imported), board.Count());
    // Compared as records and not field by field, as rounding on the first export may change an
    // element without changing its record.
    EXPECT_EQ(Records(imported), Records(board));
    ExportTextIOFile(second, imported);
    EXPECT_EQ(bt_test::readAll(second), bt_test::readAll(first));

    // One record per line, Windows-1252.
    const QByteArray bytes = bt_test::readAll(first);
    EXPECT_EQ(bytes.count('\n'), board.Count());
    // The literal is split after \xB0 because the C would otherwise be read as a further hex
    // digit. The degree sign must be this single byte.
    EXPECT_TRUE(bytes.contains("TEXT=| 25\xB0" "C |;\n"));

    QByteArray crlf = bytes;
    crlf.replace("\n", "\r\n");
    TObjektList fromCrlf;
    ASSERT_EQ(ReadTextRecords(crlf, fromCrlf), board.Count());
    EXPECT_EQ(Records(fromCrlf), Records(board));

    // An imported text has its strokes, as if typed in.
    const TObjekt& text = *imported[imported.Count() - 1];
    EXPECT_EQ(text.Kind, KindText);
    EXPECT_EQ(text.Strokes.Count(), board[board.Count() - 1]->Strokes.Count());
    // In a text, Param holds the rotation and Thermal the horizontal mirroring, here 30 and true
    // from the InitText call.
    EXPECT_EQ(text.Param, 30);
    EXPECT_EQ(text.Thermal, 1);
}

TEST_F(TextExchangeTest, ReaderValuesAndDefaults)
{
    // Each value differs from the fixed default of the format, so the checks show which fields
    // come from G and which do not.
    G.TrackWidth = 1800;
    G.ActiveLayer = 3;
    G.DefaultClearance = 2500;

    // The diameters are halved into radii. Layer 1 and clearance 4000 are fixed defaults of the
    // format: the active layer 3 and the default clearance 2500 have no say for a pad.
    auto pad = Parse("PAD,SIZE=16000,DRILL=8000;");
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->Kind, KindPad);
    EXPECT_EQ(pad->Size1, 8000);
    EXPECT_EQ(pad->Size2, 4000);
    EXPECT_EQ(pad->Form, PadRound);
    EXPECT_EQ(pad->Layer, 1);
    EXPECT_EQ(pad->Clearance, 4000);
    EXPECT_EQ(pad->SolderMask, 1);
    EXPECT_EQ(pad->Pos, P(0, 0));
    EXPECT_EQ(pad->Spokes, 0x55555555);
    EXPECT_EQ(pad->Param, 100);

    // Tracks and zones start on the active layer with the track width.
    auto track = Parse("TRACK,P0=1/2;");
    EXPECT_EQ(track->Layer, 3);
    EXPECT_EQ(track->Width, 1800);
    // Layer and width follow G, but the clearance does not: without CLEAR a track gets 4000, the
    // value at which the writer leaves the item out.
    EXPECT_EQ(track->Clearance, 4000);
    EXPECT_EQ(track->Points, (std::vector<TFPoint>{P(1, -2)}));

    // A zone without CLEAR takes the default clearance of the moment.
    auto zone = Parse("ZONE,WIDTH=900,P0=0/0,P1=5/0,P2=0/5;");
    EXPECT_EQ(zone->Clearance, 2500);
    EXPECT_EQ(zone->Width, 900);
    EXPECT_EQ(zone->AutoHatch, 1);
    EXPECT_EQ(zone->Param, 1800) << "the pitch stays the outline width given at creation";
    EXPECT_EQ(zone->Closed, 1);

    auto ring = Parse("CIRCLE,RADIUS=9000,WIDTH=2000,CENTER=100/-200,START=45000,STOP=90000,FILL=true;");
    EXPECT_EQ(ring->Kind, KindRing);
    // The line lies half on either side of the radius: 9000 + 1000 is the outer and 9000 - 1000
    // the inner one.
    EXPECT_EQ(ring->Size1, 10000);
    EXPECT_EQ(ring->Size2, 8000);
    EXPECT_EQ(ring->Pos, P(100, 200));
    // A ring has no thermal spokes or line width field of its own use, so its start is kept in
    // Spokes and its stop in Width.
    EXPECT_EQ(ring->Spokes, 45000);
    EXPECT_EQ(ring->Width, 90000);
    EXPECT_EQ(ring->Fill, 1);
    EXPECT_EQ(ring->Layer, 1);

    auto text = Parse("TEXT,HEIGHT=20000,TEXT=|AB|;");
    EXPECT_EQ(text->Kind, KindText);
    EXPECT_EQ(text->Layer, 1);
    EXPECT_EQ(text->Size2, 1);
    EXPECT_EQ(text->Width, 1);
    EXPECT_EQ(text->Clearance, 4000);
    // Two strokes for the A and two for the B.
    EXPECT_EQ(text->Strokes.Count(), 4);
    EXPECT_EQ(text->Strokes[0]->Layer, 3) << "strokes are built on the active layer";

    // Pads turn about their position.
    auto turned = Parse("PAD,SIZE=16000,DRILL=8000,FORM=4,POS=1000/1000,ROTATION=9000;");
    EXPECT_DOUBLE_EQ(PadRotation(*turned), 90);
    EXPECT_EQ(turned->Pos, P(1000, -1000));
    auto smd = Parse("SMDPAD,SIZE_X=9000,SIZE_Y=4000,POS=0/0,ROTATION=4500;");
    EXPECT_NEAR(SmdRotation(*smd), 45, 1e-4);
    // Reading a turned pad leaves its angle in G.RotationAngle, so code that needs the former
    // value has to save it before the import.
    EXPECT_EQ(G.RotationAngle, 45);
}

TEST_F(TextExchangeTest, ReaderToleratesCaseBlanksAndOddValues)
{
    // Pairs a record with the checks for the element it gives, so each case looks just at the
    // fields it is about.
    struct Case {
        const char* record;
        std::function<void(const TObjekt&)> check;
    };
    const std::vector<Case> cases = {
        {"  track , width = 2500 , p0 = 1/2 , p1=3/4;",
         [](const TObjekt& o) {
             EXPECT_EQ(o.Width, 2500);
             EXPECT_EQ(o.Points, (std::vector<TFPoint>{P(1, -2), P(3, -4)}));
         }},
        // The text keeps its case and blanks; names and values may be lower case.
        {"text,height=20000,mirror_horz=True,text=| Ab c |;",
         [](const TObjekt& o) {
             EXPECT_EQ(o.Text, " Ab c ");
             EXPECT_EQ(o.Thermal, 1);
         }},
        {"TEXT,HEIGHT=20000,TEXT=|a|b|;", [](const TObjekt& o) { EXPECT_EQ(o.Text, "a"); }},
        {"TEXT,HEIGHT=20000,TEXT=||;",
         [](const TObjekt& o) {
             EXPECT_EQ(o.Text, "");
             EXPECT_TRUE(o.Strokes.Empty());
         }},
        {"TEXT,HEIGHT=20000,TEXT=|abc;", [](const TObjekt& o) { EXPECT_EQ(o.Text, "abc"); }},
        {"TEXT,HEIGHT=20000;", [](const TObjekt& o) { EXPECT_EQ(o.Text, ""); }},
        // Items are matched outside the text only.
        {"TEXT,HEIGHT=20000,TEXT=|rotation=90, LAYER=3,HEIGHT=1|;",
         [](const TObjekt& o) {
             EXPECT_EQ(o.Text, "rotation=90, LAYER=3,HEIGHT=1");
             EXPECT_EQ(o.Param, 0);
             EXPECT_EQ(o.Layer, 1);
             EXPECT_EQ(o.Size1, 20000);
         }},
        {"TEXT,TEXT=|x|,HEIGHT=30000,ROTATION=90;",
         [](const TObjekt& o) {
             EXPECT_EQ(o.Size1, 30000);
             EXPECT_EQ(o.Param, 90);
         }},
        // And by their whole name: WIDTH is not the tail of HATCH_WIDTH.
        {"ZONE,HATCH=true,HATCH_AUTO=false,HATCH_WIDTH=5000,WIDTH=1000,P0=0/0,P1=1/0,P2=0/1;",
         [](const TObjekt& o) {
             EXPECT_EQ(o.Width, 1000);
             EXPECT_EQ(o.Param, 5000);
             EXPECT_EQ(o.Thermal, 1);
             EXPECT_EQ(o.AutoHatch, 0);
         }},
        {"PAD,THERMAL_TRACKS_WIDTH=70,SIZE=2000,DRILL=1000,THERMAL_TRACKS=1;",
         [](const TObjekt& o) {
             EXPECT_EQ(o.Param, 70);
             EXPECT_EQ(o.Spokes, 1);
         }},
        // The first item of a name counts; a number ends at its last digit;
        // a point's halves are split by any one character; only "T" is true.
        {"TRACK,WIDTH=2000mm,WIDTH=3000,P0=100,200,P1=+5x-6,SOLDERMASK=yes,CUTOUT=TRUE;",
         [](const TObjekt& o) {
             EXPECT_EQ(o.Width, 2000);
             EXPECT_EQ(o.Points, (std::vector<TFPoint>{P(100, -200), P(5, 6)}));
             EXPECT_EQ(o.SolderMask, 0);
             EXPECT_EQ(o.KeepOut, 1);
         }},
        // The vertices end at the first missing index.
        {"TRACK,P0=0/0,P1=1/1,P3=3/3;", [](const TObjekt& o) { EXPECT_EQ(o.Points.size(), 2u); }},
        {"PAD,SIZE=16000,DRILL=8000,LAYER=3,VIA=true,SOLDERMASK=false,THERMAL=true,THERMAL_TRACKS_INDIVIDUAL=true;",
         [](const TObjekt& o) {
             EXPECT_EQ(o.Layer, 3);
             EXPECT_EQ(o.Via, 1);
             EXPECT_EQ(o.SolderMask, 0);
             EXPECT_EQ(o.Thermal, 1);
             EXPECT_EQ(o.Fill, 1);
         }},
        // Blanks, control characters or a CR after the ";" do not count.
        {"CIRCLE,RADIUS=5000,WIDTH=1000;  \r",
         [](const TObjekt& o) {
             EXPECT_EQ(o.Size1, 5500);
             EXPECT_EQ(o.Size2, 4500);
         }},
        {"TEXT,HEIGHT=20000,TEXT=|x;\t ", [](const TObjekt& o) { EXPECT_EQ(o.Text, "x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        auto o = Parse(c.record);
        // The checks take a reference, so a null element has to stop the test here.
        ASSERT_TRUE(o);
        c.check(*o);
    }
}

TEST_F(TextExchangeTest, RecordsThatGiveNoElement)
{
    // These are skipped quietly and do not count as errors: unknown or empty kinds, a kind split
    // by a blank, and tracks or zones without a first vertex P0.
    for (const char* record : {"", ";", "TRACK;", "TRACKS,P0=0/0;", "HOLE,SIZE=1;", "TRACK,WIDTH=100;",
                               "ZONE,WIDTH=100;", "unknown,foo=1;", "TR ACK,P0=0/0;"})
        EXPECT_FALSE(Parse(record)) << record;
}

TEST_F(TextExchangeTest, MalformedRecordsAreErrors)
{
    // The cases fall into groups: a required item is missing, a value is no number or does not fit
    // in 32 bits, or a value is outside its range, such as layer 0 or 8 and form 0 or 10. The last
    // ones have numbers that fit one by one but overflow together: radius 2147483000 plus half the
    // width of 2000000 goes past 2147483647.
    for (const char* record :
         {"PAD,DRILL=8000;", "PAD,SIZE=8000;", "SMDPAD,SIZE_X=1;", "SMDPAD,SIZE_Y=1;", "TEXT,TEXT=|a|;",
          "CIRCLE,RADIUS=1;", "CIRCLE,WIDTH=1;", "TRACK,WIDTH=x,P0=0/0;", "TRACK,WIDTH=,P0=0/0;",
          "TRACK,P0=1/;", "TRACK,P0=1;", "TRACK,P0=-/5;", "TRACK,WIDTH=99999999999,P0=0/0;",
          "TRACK,LAYER=0,P0=0/0;", "TRACK,LAYER=8,P0=0/0;", "PAD,SIZE=1,DRILL=1,FORM=10;",
          "PAD,SIZE=1,DRILL=1,FORM=0;", "TEXT,HEIGHT=1,THICKNESS=3;", "TEXT,HEIGHT=1,STYLE=-1;",
          // Elements that no board can hold.
          "TRACK,P0=2147483647/0,P1=0/0;", "CIRCLE,RADIUS=2147483000,WIDTH=2000000;",
          "TEXT,HEIGHT=2147483647,POS=2000000000/0,TEXT=|WWW|;"}) {
        SCOPED_TRACE(record);
        EXPECT_THROW(Parse(record), pf::FormatError);
    }
    // The message names what is wrong.
    G.Language = 1;
    // The value is quoted in capitals because a record is matched without regard to case; the x of
    // the input comes back as X.
    EXPECT_EQ(ParseError("pad,size=1,drill=x;"), "Invalid number for DRILL: \"X\"");
    EXPECT_EQ(ParseError("PAD,DRILL=1;"), "PAD record without SIZE");
}

TEST_F(TextExchangeTest, RecordLoopJoinsLinesUntilTheSemicolon)
{
    struct Case {
        QByteArray data;
        QStringList records;
    };
    // The expected LAYER=3 and WIDTH=0 are not in the data. They come from the state the fixture
    // leaves in G, as a track without these items takes both from there.
    const std::vector<Case> cases = {
        // A line break inside a number joins its digits.
        {"TRACK,WIDTH=20\n00,P0=0/0\n;\n", {"TRACK,LAYER=3,WIDTH=2000,P0=0/0;"}},
        // Trailing blanks or a CR after ";" do not swallow the next record.
        {"TRACK,P0=0/0;   \nTRACK,P0=1/1;\n", {"TRACK,LAYER=3,WIDTH=0,P0=0/0;", "TRACK,LAYER=3,WIDTH=0,P0=1/1;"}},
        {"TRACK,P0=0/0;\r\nTRACK,P0=1/1;\r\n", {"TRACK,LAYER=3,WIDTH=0,P0=0/0;", "TRACK,LAYER=3,WIDTH=0,P0=1/1;"}},
        {"TRACK,P0=0/0;\rTRACK,P0=1/1;", {"TRACK,LAYER=3,WIDTH=0,P0=0/0;", "TRACK,LAYER=3,WIDTH=0,P0=1/1;"}},
        {"TRACK,P0=0/0; \r\n\r\n\r\nTRACK,P0=1/1", {"TRACK,LAYER=3,WIDTH=0,P0=0/0;", "TRACK,LAYER=3,WIDTH=0,P0=1/1;"}},
        // Two records on one line are one record; unknown records are skipped.
        {"TRACK,P0=0/0;TRACK,P0=1/1;\nFOO,BAR=1;\n", {"TRACK,LAYER=3,WIDTH=0,P0=0/0;"}},
        // A UTF-8 byte order mark; otherwise the bytes are Windows-1252.
        {"\xEF\xBB\xBFTEXT,HEIGHT=9000,TEXT=|\xC2\xB5|;", {QString::fromUtf8("TEXT,LAYER=1,POS=0/0,HEIGHT=9000,TEXT=|µ|;")}},
        {"TEXT,HEIGHT=9000,TEXT=|\xB5\x80|;", {QString::fromUtf8("TEXT,LAYER=1,POS=0/0,HEIGHT=9000,TEXT=|µ€|;")}},
        {"", {}},
        {"\n\n  \n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        TObjektList list;
        // A list that already holds an element shows that records are appended and that the result
        // counts the new ones only. The pad is removed before the records are compared.
        list.Add(mt::Pad(0, 0, 1, 1));
        EXPECT_EQ(ReadTextRecords(c.data, list), c.records.size());
        list.Delete(0);
        EXPECT_EQ(Records(list), c.records);
    }
}

TEST_F(TextExchangeTest, AFailedImportNamesTheLineAndAddsNothing)
{
    G.Language = 1;
    TObjektList list;
    const QByteArray data = "TRACK,P0=0/0;\nTRACK,\nWIDTH=1,P0=0/0;\nPAD,\n SIZE=2000,\nDRILL=x100;\nTRACK,P0=0/0;\n";
    try {
        ReadTextRecords(data, list, "board.txt");
        FAIL();
    } catch (const pf::FormatError& e) {
        EXPECT_EQ(e.line(), 4);
        EXPECT_EQ(e.file(), "board.txt");
        EXPECT_EQ(e.message(), "board.txt: Invalid number for DRILL: \"X100\" (line 4)");
    }
    // Two good tracks come before the bad record, yet neither reaches the list: elements are
    // handed over once the whole data has been read.
    EXPECT_TRUE(list.Empty());
}

TEST_F(TextExchangeTest, HandWrittenFile)
{
    TObjektList list;
    // The result counts elements, so it also shows that no record of the file was skipped.
    ASSERT_EQ(ImportTextIOFile(bt_test::fixture("platiq/text_exchange/handwritten.txt"), list), 6);
    // These are the records as the writer puts them, not the lines of the file, so order and
    // spelling follow the writer. The words between the bars of the text look like items but have
    // set neither rotation nor layer.
    const QStringList expected = {
        "TRACK,LAYER=1,WIDTH=2500,P0=0/0,P1=10000/0,P2=10000/5000;",
        "PAD,LAYER=1,POS=20000/-10000,FORM=2,SIZE=16000,DRILL=8000,VIA=true;",
        "SMDPAD,LAYER=3,POS=30000/0,SIZE_X=15000,SIZE_Y=8000,ROTATION=9000;",
        "ZONE,LAYER=1,WIDTH=1000,HATCH=true,HATCH_AUTO=false,HATCH_WIDTH=5000,P0=0/0,P1=10000/0,P2=10000/10000;",
        "TEXT,LAYER=2,POS=1000/20000,HEIGHT=20000,TEXT=| Rotation=90, layer=7 |;",
        "CIRCLE,LAYER=7,CENTER=0/0,RADIUS=9000,WIDTH=2000,START=45000,STOP=90000;",
    };
    EXPECT_EQ(Records(list), expected);
}

TEST_F(TextExchangeTest, ImportFillsTheClipboardAllOrNothing)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.txt"), bad = dir.filePath("bad.txt"), empty = dir.filePath("empty.txt");
    bt_test::writeAll(good, "TRACK,P0=0/0;\nPAD,SIZE=1000,DRILL=500;\n");
    bt_test::writeAll(bad, "TRACK,P0=0/0;\nPAD,SIZE=1000;\n");
    bt_test::writeAll(empty, "nothing here\n");
    // Something has to be in the clipboard first, to show that an import replaces the content: two
    // elements are left, not three.
    G.ClipboardObjekte.Add(mt::Pad(0, 0, 1, 1));
    EXPECT_EQ(ImportTextIOIntoClipboard(good), 2);
    EXPECT_EQ(G.ClipboardObjekte.Count(), 2);
    EXPECT_THROW(ImportTextIOIntoClipboard(bad), pf::FormatError);
    // After a failed import the clipboard is empty. Neither the track before the bad pad nor the
    // former content is kept, so a caller cannot count on the old elements.
    EXPECT_TRUE(G.ClipboardObjekte.Empty());
    // Data without a usable record is no error; the result of 0 is how a caller learns that
    // nothing came in.
    EXPECT_EQ(ImportTextIOIntoClipboard(empty), 0);
    EXPECT_TRUE(G.ClipboardObjekte.Empty());
}

TEST_F(TextExchangeTest, FilesThatCannotBeReadOrWritten)
{
    TObjektList list;
    QTemporaryDir dir;
    EXPECT_THROW(ImportTextIOFile(dir.filePath("missing.txt"), list), pf::IoError);
    list.Add(mt::Pad(0, 0, 1000, 500));
    // The export does not create missing folders, it throws.
    EXPECT_THROW(ExportTextIOFile(dir.filePath("no/such/folder/out.txt"), list), pf::IoError);
    EXPECT_THROW(ImportTextIOFile(dir.path(), list), pf::IoError) << "a folder is no file";
}

TEST_F(TextExchangeTest, NoDataMessage)
{
    // The language is passed as an argument here, with 0 for German, 1 for English and 2 for
    // French.
    EXPECT_EQ(TextIONoDataMessage(0), QString::fromUtf8("Keine gültigen Daten gefunden."));
    EXPECT_EQ(TextIONoDataMessage(1), "No valid data found.");
    EXPECT_EQ(TextIONoDataMessage(2), QString::fromUtf8("Pas de données valides trouvé."));
}
