// The parts list over a small document: its lines in both layouts and both
// group orders, the delimited export against bytes written out by hand, and
// the RTF read back by unrtf.
#include "parts_fixture.h"
#include "platform/errors.h"
#include "wirla/elements/numbering.h"
#include "wirla/elements/parts_list.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace wirla;
using namespace wirla::fixtures;

namespace {

class PartsListTest : public ::testing::Test {
protected:
    // CollectComponents yields R2, R1 (group), C1, R3 (body of C1), 12 and TP1 in this order, and
    // tests index comps by it. R2 is put before R1 so that the lists must sort.
    void SetUp() override
    {
        TElementList& p = doc.addPage(QStringLiteral("Main"));
        doc.add(p, {100, 100}, QStringLiteral("R"), 2, QStringLiteral("10k"));
        // A group holding R1, a component body holding R3.
        auto group = std::make_unique<TGruppe>();
        doc.add(group->Children, {400, 100}, QStringLiteral("R"), 1, QStringLiteral("10k"));
        p.push_back(std::move(group));
        TBauteil& host = doc.add(p, {100, 500}, QStringLiteral("C"), 1, QStringLiteral("100n"));
        // The one comment in the document: it shows in brackets after the value in the list and as
        // a column of its own in the export.
        host.PartsListText = QStringLiteral("SMD");
        // The semicolon in the value makes the export quote it when the separator is a semicolon
        // too.
        doc.add(host.Body->Children, {400, 500}, QStringLiteral("R"), 3, QStringLiteral("a;b"));
        // Prefix "1" and number 2 give the identifier 12. The quotation marks in the value have to
        // be doubled in the export.
        doc.add(p, {700, 100}, QStringLiteral("1"), 2, QStringLiteral("J\"1\""), false);
        TBauteil& off = doc.add(p, {700, 500}, QStringLiteral("TP"), 1, QStringLiteral("none"));
        // TP1 is among the collected components but must be missing from the lists expected below.
        off.InPartsList = false;
        // Comes after the last add, since wiring reaches the texts that exist at that moment.
        doc.wire();
        comps = CollectComponents(p);
    }
    void TearDown() override { ResetState(); }

    QStringList lines(bool byValue, bool byFrequency, bool fileData = false)
    {
        TPartsListOptions o;
        o.ByValue = byValue;
        o.ByFrequency = byFrequency;
        o.FileData = fileData;
        o.Date = QStringLiteral("18.12.2026");
        o.Time = QStringLiteral("07:00:00");
        o.FileName = QStringLiteral("/tmp/amp.wry7");
        o.PageNames = {QStringLiteral("Main"), QStringLiteral("Power")};
        // The page names come from the options, not from the document, so the list can name two
        // pages although the document has one.
        return BuildPartsList(comps, o).Texts();
    }

    TPartsDoc doc;
    // Plain pointers to components that doc owns. They hold as long as the pages keep their
    // elements.
    std::vector<TBauteil*> comps;
};

TEST_F(PartsListTest, LinesPerComponentAndPerValue)
{
    // Groups are parted by a line holding a single blank, and a tab stands between identifier and
    // value.
    EXPECT_EQ(lines(false, false), (QStringList{"Stückliste", " ", "12\t= J\"1\"", " ", "C1\t= 100n (SMD)", " ",
                                                 "R1\t= 10k", "R2\t= 10k", "R3\t= a;b"}));
    // Natural order compares the identifier lists as names: "R" + 3 before "R1,R" + 2.
    EXPECT_EQ(lines(true, false), (QStringList{"Stückliste", " ", "12\t= 1 x J\"1\"", " ", "C1\t= 1 x 100n", " ",
                                                "R3\t= 1 x a;b", "R1,R2\t= 2 x 10k"}));
    // By frequency: R (3) before C (1); the group without prefix is left out.
    EXPECT_EQ(lines(false, true), (QStringList{"Stückliste", " ", "R1\t= 10k", "R2\t= 10k", "R3\t= a;b", " ",
                                                "C1\t= 100n (SMD)"}));
    // The file data stand between the title and the groups, with one line for each page name. The
    // line after the title is empty here, whereas without file data it holds a blank.
    EXPECT_EQ(lines(false, false, true).mid(0, 6),
              (QStringList{"Stückliste", "", "Vom:\t18.12.2026 um 07:00:00 Uhr", "Datei:\t/tmp/amp.wry7",
                           "Blatt:\t\"Main\"", "Blatt:\t\"Power\""}));
}

TEST_F(PartsListTest, LongIdentifierListsBreakAfterACommaWithinFifteenCharacters)
{
    TPartsDoc many;
    TElementList& p = many.addPage(QStringLiteral("P"));
    // R1 to R5 with their commas fill exactly 15 characters, so the first line ends there. Tab,
    // count and value stand on the last line alone.
    for (int i = 1; i <= 10; ++i)
        many.add(p, {float(100 * i), 100}, QStringLiteral("R"), i, QStringLiteral("1k"));
    many.wire();
    const auto all = CollectComponents(p);
    EXPECT_EQ(ListGroup(QStringLiteral("R"), true, all),
              (QStringList{"R1,R2,R3,R4,R5,", "R6,R7,R8,R9,", "R10\t= 10 x 1k"}));
    TPartsListOptions o;
    o.ByValue = true;
    const QStringList text = BuildPartsList(all, o).Texts();
    TExportOptions e;
    e.ByValue = true;
    // The export joins the broken lines again into one row with all ten identifiers, and takes the
    // count 10 and the value from the last of them.
    EXPECT_EQ(ExportDelimited(ExportRows(text, e), u';'), QByteArray("R1,R2,R3,R4,R5,R6,R7,R8,R9,R10;10;1k\r\n"));
}

TEST_F(PartsListTest, ExportEqualsTheBytesWrittenOutByHand)
{
    // To update after an intended change: write the new bytes here by hand,
    // never copy them from the program's output.
    struct Case {
        // By value the columns are identifiers, count and value. Otherwise they are identifier,
        // value and comment, so R1 without a comment ends in an empty column: "R1;10k;".
        bool byValue;
        // Decides the quoting too: "a;b" needs quotes with a semicolon but stays bare with a tab.
        // A value holding quotation marks is quoted with both separators.
        QChar separator;
        bool header;
        // With this set, the blank line between two groups becomes a row of empty columns, ";;".
        bool emptyLines;
        QByteArray expected;
    } cases[] = {
        {false, u';', false, false,
         "12;\"J\"\"1\"\"\";\r\nC1;100n;SMD\r\nR1;10k;\r\nR2;10k;\r\nR3;\"a;b\";\r\n"},
        {false, u'\t', true, false,
         "Bezeichner\tWert\tKommentar\r\n12\t\"J\"\"1\"\"\"\t\r\nC1\t100n\tSMD\r\nR1\t10k\t\r\nR2\t10k\t\r\nR3\ta;b\t\r\n"},
        {true, u';', true, true,
         "Bezeichner;Anzahl;Wert\r\n12;1;\"J\"\"1\"\"\"\r\n;;\r\nC1;1;100n\r\n;;\r\nR3;1;\"a;b\"\r\nR1,R2;2;10k\r\n"},
        {true, u'\t', false, false, "12\t1\t\"J\"\"1\"\"\"\r\nC1\t1\t100n\r\nR3\t1\ta;b\r\nR1,R2\t2\t10k\r\n"},
    };
    for (const Case& c : cases) {
        // The expected bytes are the same with and without file data, so the export must leave
        // those lines out.
        for (bool fileData : {false, true}) {
            TPartsListOptions o;
            o.ByValue = c.byValue;
            o.FileData = fileData;
            o.PageNames = {QStringLiteral("Main"), QStringLiteral("Power"), QStringLiteral("IO")};
            TExportOptions e;
            e.ByValue = c.byValue;
            e.FileData = fileData;
            // Matches the three page names above, since each name adds a line to the file data
            // that the export has to pass over.
            e.PageCount = 3;
            e.Header = c.header;
            e.EmptyLines = c.emptyLines;
            const auto rows = ExportRows(BuildPartsList(comps, o).Texts(), e);
            EXPECT_EQ(ExportDelimited(rows, c.separator), c.expected) << c.byValue << c.header << fileData;
        }
    }
}

TEST_F(PartsListTest, ExportReadsCountAndValueAroundTheTimesSign)
{
    // An x before "=" and inside the value do not end the count.
    const QStringList text{"Stückliste", " ", "Qx1,Qx2\t= 2 x 2x BC547", "Lx\t= 1 x 10µH"};
    TExportOptions e;
    e.ByValue = true;
    // The count ends at the first " x " after the equals sign. From "2 x 2x BC547" that gives
    // count 2 and value "2x BC547", with the second x left in the value.
    const auto rows = ExportRows(text, e);
    // Title and blank line give no rows of their own among the data. Row 0 comes before the data,
    // so the first component is at index 1.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], (TExportRow{"Qx1,Qx2", "2", "2x BC547"}));
    EXPECT_EQ(rows[2], (TExportRow{"Lx", "1", "10µH"}));
}

TEST_F(PartsListTest, ExportTakesTheCommentBetweenTheFirstBracketAndTheOneClosingIt)
{
    // A ")" in the value before the comment's "(" must not reach the comment.
    const QStringList text{"Stückliste", " ", "D1\t= a)b (SMD)", "D2\t= 1N4148 (THT)", "D3\t= x)"};
    // D1 keeps its early ")" in the value because the comment begins at "(". D3 has no "(" at all,
    // so "x)" is value as a whole and the comment is empty.
    const auto rows = ExportRows(text, TExportOptions{});
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1], (TExportRow{"D1", "a)b", "SMD"}));
    EXPECT_EQ(rows[2], (TExportRow{"D2", "1N4148", "THT"}));
    EXPECT_EQ(rows[3], (TExportRow{"D3", "x)", ""}));
}

TEST_F(PartsListTest, EmptyListShowsOnlyTheTitle)
{
    // Changes the components of this test's own document, as SetUp builds a new one for each test.
    for (TBauteil* b : comps)
        b->InPartsList = false;
    // With no component left, the blank line after the title goes too.
    EXPECT_EQ(lines(false, false), QStringList{"Stückliste"});
}

TEST_F(PartsListTest, RtfOpensInUnrtf)
{
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    // A missing program fails the test instead of skipping it, so the check cannot drop out
    // unnoticed.
    ASSERT_FALSE(unrtf.isEmpty()) << "unrtf is missing: run scripts/setup";
    TPartsListOptions o;
    o.ByValue = true;
    TPartsList list = BuildPartsList(comps, o);
    // Braces and backslash are RTF syntax and must be escaped. The umlaut and the micro sign lie
    // outside ASCII but within Latin-1, so they survive the way through unrtf's output.
    list.Lines.push_back({QStringLiteral("Ü {x} \\ 10µ"), 80, false});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.rtf"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(PartsListRtf(list));
    // Closed before unrtf starts, so that buffered bytes are in the file when it reads it.
    f.close();
    QProcess p;
    p.start(unrtf, {QStringLiteral("--text"), file});
    ASSERT_TRUE(p.waitForFinished(20000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // unrtf writes its text in Latin-1 and puts tab stops on lines of their own.
    const QString out = QString::fromLatin1(p.readAllStandardOutput());
    // Looks for pieces, not whole lines: identifiers and "2 x 10k" are parted by a tab in the list
    // and may land on different lines of the output.
    for (const char* expected : {"Stückliste", "R1,R2", "2 x 10k", "C1", "1 x 100n", "Ü {x} \\ 10µ"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(expected))) << expected << "\n" << out.toStdString();
}

}  // namespace

namespace {

TEST_F(PartsListTest, RtfReadsBackWhatWasWritten)
{
    TPartsListOptions o;
    o.ByValue = true;
    o.FileData = true;
    // Backslashes, braces and an umlaut inside the file name line test the escaping of the file
    // data as well.
    o.FileName = QStringLiteral("C:\\Pläne\\{amp}.wry7");
    TPartsList list = BuildPartsList(comps, o);
    // The omega is not in Latin-1, so it has to pass through a Unicode escape to come back.
    list.Lines.push_back({QStringLiteral("Ü {x} \\ 10µ \u03a9"), 80, false});
    const TPartsList back = ReadPartsListRtf(PartsListRtf(list));
    EXPECT_EQ(back.Texts(), list.Texts());
    EXPECT_EQ(back.TabStop, 70);
    // Must hold before the loop, which uses the same index in both lists.
    ASSERT_EQ(back.Lines.size(), list.Lines.size());
    for (size_t i = 0; i < list.Lines.size(); ++i) {
        EXPECT_EQ(back.Lines[i].Indent, list.Lines[i].Indent) << i;
        EXPECT_EQ(back.Lines[i].Title, list.Lines[i].Title) << i;
    }
}

TEST_F(PartsListTest, RtfEscapesOfLineBreaksAndControlsDoNotSplitALine)
{
    // A line break hidden in an escape would split one line of the list into
    // two in the window; only TAB is kept of the control characters.
    const TPartsList read = ReadPartsListRtf(QByteArray("{\\rtf1 R1\\u10?x\\'0dy\\u9?z\\'01\\par}"));
    EXPECT_EQ(read.Texts(), QStringList{"R1xy\tz"});
}

TEST_F(PartsListTest, RtfBinaryDataIsSkippedWhateverItHolds)
{
    // Picture bytes after \binN may hold braces and backslashes.
    const TPartsList read = ReadPartsListRtf(QByteArray("{\\rtf1 {\\pict\\bin4 }\\{x}R1\\par}"));
    // The four bytes after the blank are a closing brace, a backslash, an opening brace and x. The
    // next brace closes the picture group, and R1 is text again. Reading those bytes as syntax
    // would upset the nesting.
    EXPECT_EQ(read.Texts(), QStringList{"R1"});
    // A length of 99 runs past the end of the data and must end in an error.
    EXPECT_THROW(ReadPartsListRtf(QByteArray("{\\rtf1 {\\pict\\bin99 ab}}")), pf::FormatError);
}

TEST_F(PartsListTest, RtfReaderRefusesWhatIsNoRtf)
{
    // In turn: nothing, no RTF header, a group left open, a closing brace without an opening one,
    // a hex escape cut short, one with letters that are no hex digits, and a number too large for
    // 32 bits.
    for (const char* bad : {"", "plain text", "{\\rtf1 {open", "}", "{\\rtf1 \\'4", "{\\rtf1 \\'zz}",
                            "{\\rtf1 \\par12345678901}"}) {
        EXPECT_THROW(ReadPartsListRtf(QByteArray(bad), QStringLiteral("bad.rtf")), pf::FormatError) << bad;
    }
    // Another program's list: styles, fonts and unknown destinations are skipped.
    const QByteArray other = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\generator Pad;}{\\stylesheet{\\s0 Normal;}}"
                             "\\pard\\li1000 R1\\tab = 10k\\par\\pard \\u8486?\\'b5F}";
    const TPartsList read = ReadPartsListRtf(other);
    // The blank after a control word belongs to the word, so "\tab = 10k" gives a tab followed
    // directly by "= 10k". Code 8486 is U+2126, and hex b5 is the micro sign.
    EXPECT_EQ(read.Texts(), (QStringList{"R1\t= 10k", "\u2126µF"}));
    // RTF gives indents in twentieths of a point: 1000 / 20 = 50.
    EXPECT_EQ(read.Lines[0].Indent, 50);
    // Line breaks from escapes stay out of a line: written back, they would
    // split it or vanish.
    const TPartsList breaks = ReadPartsListRtf(QByteArray("{\\rtf1 R1\\u10?,R2\\'0d\\'0a;R3\\par}"));
    EXPECT_EQ(breaks.Texts(), QStringList{"R1,R2;R3"});
}

}  // namespace

namespace {

TEST_F(PartsListTest, PartsListTextsShowExpandedAndLeaveTheLabelAsItWas)
{
    TBauteil& r1 = *comps[1];  // R1, in the group
    // Shows that wire() has expanded the label before the list is built. Otherwise the check at
    // the end would prove nothing.
    ASSERT_EQ(r1.DesignatorLabel->DisplayText, QStringLiteral("R1"));
    r1.PartsListText = QStringLiteral("<PAGENAME>, <PAGENO>/<PAGECOUNT>");
    // This is R2. Its comment is not empty as stored but becomes so when expanded, and the line
    // must then show no brackets.
    comps[0]->PartsListText = QStringLiteral("<NOTHING>");
    // Set after wire() and still used, because the handler works on doc.Data itself and not on a
    // copy.
    doc.Data.ReplaceUserVars = [](const QString& s) { return QString(s).replace(QStringLiteral("<NOTHING>"), QString()); };
    EXPECT_EQ(ListGroup(QStringLiteral("R"), false, comps),
              (QStringList{"R1\t= 10k (Main, 1/1)", "R2\t= 10k", "R3\t= a;b"}));
    // Neither the stored text nor the displayed one may keep a trace of the comment's expansion.
    EXPECT_EQ(r1.DesignatorLabel->Text, QStringLiteral("R1"));
    EXPECT_EQ(r1.DesignatorLabel->DisplayText, QStringLiteral("R1"));
}

}  // namespace
