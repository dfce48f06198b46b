// The document container: round trips, an independent reader of our files
// (tests/wirla/wry_layout.py, written from the layout tables), the version
// branches of older files (fixtures built by the same script), and damaged,
// foreign and too-new files.
//
// The fixtures in tests/fixtures/wirla/ are made by
//   python3 tests/wirla/wry_layout.py fixtures tests/fixtures/wirla
#include "platform/read_file.h"
#include "platform/scoped_value.h"
#include "wirla/elements/document.h"
#include "wirla/elements/polyline.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QtEndian>
#include <QTemporaryDir>

#include <cmath>

using namespace wirla;

namespace {

// A value-returning function can't use ASSERT, so a fixture that won't load is recorded as a
// failure and the test carries on with whatever data holds. When a later check in the same test
// fails too, look at this one first.
QByteArray fixture(const char* name)
{
    QByteArray data;
    QString error;
    EXPECT_TRUE(pf::readWholeFile(QStringLiteral(BT_FIXTURES "/wirla/") + name, data, error)) << name;
    return data;
}

std::unique_ptr<TPolyline> polyline(std::vector<TFloatPoint> pts, int width)
{
    auto p = std::make_unique<TPolyline>();
    p->Points = std::move(pts);
    p->Style.PenWidth = width;
    return p;
}

// Three pages, page 2 current, each with something of its own.
TDocument threePages()
{
    TDocument doc;
    // The second value holds a bar itself. Since a bar also separates name from value in the file,
    // the pair comes back intact only if the reader splits at the first one.
    doc.UserVariables = {{"Firma", "Kelmora"}, {"Rev", "B|2"}};
    doc.CompPageNumbers = 1;
    doc.TabPageNumbers = 0;
    // Zero-based: 1 is the page named "Blatt 2". The single-page, library and form-sheet tests
    // rely on this, as those containers take their page from here.
    doc.CurrentPage = 1;
    for (int i = 0; i < 3; ++i) {
        auto p = std::make_unique<TPage>();
        p->PageName = QStringLiteral("Blatt %1").arg(i + 1);
        p->ScrollX = 100 * i;
        p->ScrollY = 7 + i;
        // Gives 0.25, 0.5 and 0.75, which a float holds exactly, so the zooms can be compared as
        // text in the layout script's output.
        p->Zoom = 0.25f * float(i + 1);
        p->GridStep = 10 + i;
        // The first page stays without elements so that the empty list is written as well. The
        // second gets pen width 4 and ends at 110,71, the third gets 5 and 110,72, which tells
        // their polylines apart.
        if (i > 0)
            p->Elements.push_back(polyline({{10, 20}, {110.5f, 20}, {110, 70 + float(i)}}, 3 + i));
        if (i == 2) {
            p->Lines.Horizontal = {50, 60};
            p->Lines.Vertical = {70};
            p->PageDescription = QStringLiteral("Verstärker, Netzteil");
            p->Scale = 2.5;
            p->UnitDivisor = 10;
            p->ZeroPointX = 15;
            p->ZeroPointY = 25;
            p->PaperFormat = 8;
            p->Portrait = 1;
        }
        doc.Pages.push_back(std::move(p));
    }
    return doc;
}

// Damage surfaces as a pf::FormatError thrown through this helper, while foreign and too-new data
// come back as a status. compPageNumbers is the caller's own setting, which matters for files that
// store their options behind the pages.
TReadResult read(QByteArrayView data, TContainerKind kind = TContainerKind::Document, uint8_t compPageNumbers = 0)
{
    TReadOptions o;
    o.Kind = kind;
    o.FileName = QStringLiteral("test.wry7");
    o.CompPageNumbers = compPageNumbers;
    return ReadDocument(data, o);
}

// Standard error is appended to the output so that a Python traceback shows up in the failure
// message. It also means that anything the script prints there, even a warning, breaks the exact
// text comparison.
QString runLayoutScript(const QString& file, int* exitCode)
{
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral(BT_SOURCE_DIR "/tests/wirla/wry_layout.py"),
                                        QStringLiteral("parse"), file});
    p.waitForFinished(60000);
    *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

}  // namespace

TEST(Document, ThreePagesRoundTripByteForByteWithPageTwoCurrent)
{
    const QByteArray first = WriteDocument(threePages(), TContainerKind::Document);
    const TReadResult r = read(first);
    ASSERT_EQ(r.Status, TReadStatus::Ok);
    const TDocument& d = r.Document;
    EXPECT_EQ(d.Version, 70);
    EXPECT_EQ(d.CurrentPage, 1);
    ASSERT_EQ(d.Pages.size(), 3u);
    EXPECT_EQ(d.Pages[1]->ScrollX, 100);
    EXPECT_EQ(d.Pages[1]->ScrollY, 8);
    EXPECT_EQ(d.Pages[2]->PageDescription, QStringLiteral("Verstärker, Netzteil"));
    EXPECT_EQ(d.Pages[2]->Lines.Horizontal, (std::vector<float>{50, 60}));
    EXPECT_EQ(d.Pages[2]->Scale, 2.5);
    EXPECT_EQ(d.Pages[2]->PaperFormat, 8);
    EXPECT_EQ(d.UserVariables, (std::vector<TUserVariable>{{"Firma", "Kelmora"}, {"Rev", "B|2"}}));
    EXPECT_EQ(d.CompPageNumbers, 1);
    EXPECT_EQ(d.TabPageNumbers, 0);
    // Comparing the bytes of a second write also covers stored fields that have no check of their
    // own above, such as the grid steps and the zero points.
    EXPECT_EQ(WriteDocument(d, TContainerKind::Document), first);
}

TEST(Document, IndependentReaderParsesOurFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("three.wry7");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(WriteDocument(threePages(), TContainerKind::Document));
    // Closing flushes the buffered bytes to disk; the script opens the file by name in another
    // process and could otherwise see it cut short.
    f.close();
    int code = -1;
    const QString out = runLayoutScript(file, &code);
    ASSERT_EQ(code, 0) << out.toStdString();
    // Sheet size 297x210, format 5, scale 1 and unit 1 are not set by threePages() for the first
    // two pages, so this text also pins the defaults of TPage. Empty line lists leave the doubled
    // and trailing blanks, which have to stay.
    const QString expected = QStringLiteral(
        "magic WIRLA70\n"
        "var Firma|Kelmora\n"
        "var Rev|B|2\n"
        "options 1 0\n"
        "current 1 pages 3\n"
        "page Blatt 1 297x210 format 5 portrait 0 grid 10 scroll 0 7 zoom 0.25\n"
        "  elements 0\n"
        "  lines h  v \n"
        "  zero 0 0 scale 1 unit 1 description \n"
        "page Blatt 2 297x210 format 5 portrait 0 grid 11 scroll 100 8 zoom 0.5\n"
        "  elements 1\n"
        "  polyline width 4 points 10,20 110.5,20 110,71\n"
        "  lines h  v \n"
        "  zero 0 0 scale 1 unit 1 description \n"
        "page Blatt 3 297x210 format 8 portrait 1 grid 12 scroll 200 9 zoom 0.75\n"
        "  elements 1\n"
        "  polyline width 5 points 10,20 110.5,20 110,72\n"
        "  lines h 50 60 v 70\n"
        "  zero 15 25 scale 2.5 unit 10 description Verstärker, Netzteil\n"
        "version 70\n");
    EXPECT_EQ(out, expected);
}

TEST(Document, EmptyPageAndNoMagneticLinesWriteMinusOnes)
{
    TPage page;
    pf::BinaryWriter w;
    WritePage(w, page, false);
    // Name 31, sizes 8, format 2, grid 4, scroll 8, zoom 4: the stream follows.
    EXPECT_EQ(w.data().mid(57, 4), QByteArray(4, '\xFF'));
    // The element count takes bytes 57 to 60, so the two line counts start at 61. Each is an int32
    // of -1, eight FF bytes together, where a zero count would give 00 bytes.
    EXPECT_EQ(w.data().mid(61, 8), QByteArray(8, '\xFF'));
    pf::BinaryWriter lines;
    WriteMagneticLines(lines, {});
    EXPECT_EQ(lines.data(), QByteArray(8, '\xFF'));
}

TEST(Document, VersionFortyHasNoOptionsAndShiftsPaperFormats)
{
    const TReadResult r = read(fixture("v40.wry"));
    ASSERT_EQ(r.Status, TReadStatus::Ok);
    EXPECT_EQ(r.Version, 40);
    EXPECT_FALSE(r.Document.HasOptions);
    ASSERT_EQ(r.Document.Pages.size(), 1u);
    const TPage& p = *r.Document.Pages[0];
    EXPECT_EQ(p.PageName, "Alt");
    EXPECT_EQ(p.PaperFormat, 5);  // 2 + 3
    ASSERT_EQ(p.Elements.size(), 1u);
    EXPECT_EQ(p.Elements[0]->Kind, kPolyline);
    // The file version is global state. If reading a version 40 file left 40 behind, whatever uses
    // the global next, later tests included, would work with the wrong version.
    EXPECT_EQ(G.FileVersion, 70);
}

TEST(Document, VersionFiftyFiveReadsOptionsBehindPagesAndRereadsWhenTheyDiffer)
{
    // The caller passes 0 while the file's options say 1. They stand behind the pages, so the
    // difference is noticed only after the pages have been read once, and that forces the second
    // pass.
    const TReadResult r = read(fixture("v55.wry"), TContainerKind::Document, /*compPageNumbers=*/0);
    ASSERT_EQ(r.Status, TReadStatus::Ok);
    const TDocument& d = r.Document;
    EXPECT_TRUE(d.HasOptions);
    EXPECT_EQ(d.CompPageNumbers, 1);
    EXPECT_EQ(d.TabPageNumbers, 0);
    EXPECT_EQ(d.CurrentPage, 1);
    ASSERT_EQ(d.Pages.size(), 2u);  // read twice, kept once
    EXPECT_EQ(d.Pages[0]->PaperFormat, 0);
    EXPECT_EQ(d.Pages[1]->PaperFormat, 5);
    EXPECT_EQ(d.Pages[1]->Lines.Horizontal, std::vector<float>{50});
    EXPECT_EQ(d.Pages[1]->Lines.Vertical, (std::vector<float>{60, 70}));
    EXPECT_EQ(d.Pages[1]->ZeroPointX, 0);
    // The file's value 1 belongs in the document alone; the global must still be 0 after both
    // passes.
    EXPECT_EQ(G.CompPageNumbers, 0);
}

TEST(Document, VersionSixtyHasUserVariablesAndZeroPoint)
{
    const TReadResult r = read(fixture("v60.wry"));
    ASSERT_EQ(r.Status, TReadStatus::Ok);
    EXPECT_EQ(r.Document.UserVariables, (std::vector<TUserVariable>{{"Firma", "Kelmora"}}));
    const TPage& p = *r.Document.Pages[0];
    EXPECT_EQ(p.PaperFormat, 6);
    // 5.5 and 6.5 have exact float values, so plain equality is enough here.
    EXPECT_EQ(p.ZeroPointX, 5.5f);
    EXPECT_EQ(p.ZeroPointY, 6.5f);
    EXPECT_EQ(p.Scale, 1.0);
    EXPECT_EQ(r.Document.TabPageNumbers, 1);
}

TEST(Document, ScaleBelowRangeReadsAsOne)
{
    const TReadResult r = read(fixture("v70_scale.wry7"));
    ASSERT_EQ(r.Status, TReadStatus::Ok);
    const TPage& p = *r.Document.Pages[0];
    EXPECT_EQ(p.Scale, 1.0);
    EXPECT_EQ(p.PageName, QStringLiteral("Maßstab"));
    EXPECT_EQ(p.PageDescription, "klein");
    EXPECT_EQ(p.PaperFormat, 5);
}

TEST(Document, PageWithCountsBelowMinusOneIsEmpty)
{
    const TReadResult r = read(fixture("negative_counts.wry7"));
    ASSERT_EQ(r.Status, TReadStatus::Ok);
    ASSERT_EQ(r.Document.Pages.size(), 2u);
    const TPage& empty = *r.Document.Pages[0];
    EXPECT_EQ(empty.PageName, QStringLiteral("Leer"));
    EXPECT_TRUE(empty.Elements.empty());
    EXPECT_TRUE(empty.Lines.Horizontal.empty());
    EXPECT_TRUE(empty.Lines.Vertical.empty());
    // The second page still has its element, which shows that the reader took the right number of
    // bytes for the negative counts and did not lose its place.
    EXPECT_EQ(r.Document.Pages[1]->Elements.size(), 1u);
    // Written back, the empty page stores -1 as every empty list does.
    const QByteArray out = WriteDocument(r.Document, TContainerKind::Document);
    // fbffffff is -5 as a little-endian int32. Finding none of it shows that the odd count was not
    // carried over from the fixture into the new file.
    EXPECT_EQ(out.count(QByteArray::fromHex("fbffffff")), 0);
    EXPECT_EQ(read(out).Document.Pages.size(), 2u);
}

TEST(Document, CurrentPageAndZoomOutOfRangeAreClamped)
{
    const TReadResult r = read(fixture("v70_clamp.wry7"));
    ASSERT_EQ(r.Status, TReadStatus::Ok);
    EXPECT_EQ(r.Document.CurrentPage, 1);
    // The clamp has to yield exactly the float 0.2f; the double 0.2 is a different number and
    // would not compare equal.
    EXPECT_EQ(r.Document.Pages[0]->Zoom, 0.2f);
    EXPECT_EQ(r.Document.Pages[1]->Zoom, 0.2f);
}

TEST(Document, ForeignTooNewAndDamagedFiles)
{
    EXPECT_EQ(read(fixture("foreign.wry7")).Status, TReadStatus::Foreign);
    // Empty input counts as foreign and does not throw, unlike the cut files further down, which
    // start at six bytes.
    EXPECT_EQ(read(QByteArray()).Status, TReadStatus::Foreign);
    const TReadResult newer = read(fixture("v80.wry7"));
    EXPECT_EQ(newer.Status, TReadStatus::TooNew);
    EXPECT_EQ(newer.Version, 80);
    EXPECT_THROW(read(fixture("digits.wry7")), pf::FormatError);
    EXPECT_THROW(read(fixture("negative_pages.wry7")), pf::FormatError);
    // Every cut of a good file is refused, and the version is back at 70.
    const QByteArray good = WriteDocument(threePages(), TContainerKind::Document);
    // A step of 7 shares no factor with the four-byte fields, so successive cuts fall at different
    // places inside them, and the loop stays much shorter than trying each length.
    for (qsizetype n = 6; n < good.size(); n += 7) {
        EXPECT_THROW(read(good.left(n)), pf::FormatError) << n;
        EXPECT_EQ(G.FileVersion, 70);
    }
    const QByteArray old = fixture("v55.wry");
    // Version 55 keeps its options behind the pages, so one missing byte at the end is met late,
    // after the pages were read under an older version. The global must return to 70 on this path
    // too.
    EXPECT_THROW(read(old.left(old.size() - 1)), pf::FormatError);
    EXPECT_EQ(G.FileVersion, 70);
}

// Both sides must lie between 1 and kMaxPageMm for documents and single pages. The cases take the
// limits themselves, one step beyond them, zero, negative numbers and the int32 extremes.
TEST(Document, PageSizesNoSheetCanHaveAreRefusedOutsideLibraries)
{
    struct Case {
        int32_t width, height;
        bool fine;
    } cases[] = {
        {1, 1, true},          {kMaxPageMm, kMaxPageMm, true}, {297, 210, true},
        {536871209, 210, false},  // its width x 10 overflowed int32 in the export
        {kMaxPageMm + 1, 210, false}, {297, kMaxPageMm + 1, false}, {0, 210, false}, {297, -5, false},
        {INT32_MIN, INT32_MAX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.width).arg(c.height).toStdString());
        TDocument doc = threePages();
        // The changed page is the current one, because the single-page and library containers
        // write that page. It is therefore index 1 when a document is read back but index 0 for
        // the other two kinds.
        doc.Pages[1]->PageWidth = c.width;
        doc.Pages[1]->PageHeight = c.height;
        for (const TContainerKind kind : {TContainerKind::Document, TContainerKind::SinglePage}) {
            const QByteArray data = WriteDocument(doc, kind);
            if (c.fine) {
                const TReadResult r = read(data, kind);
                EXPECT_EQ(r.Document.Pages[kind == TContainerKind::Document ? 1 : 0]->PageWidth, c.width);
                continue;
            }
            // EXPECT_THROW would discard the exception, and its message and offset are checked
            // here. The message spells out 100000, so changing kMaxPageMm means changing this text
            // as well.
            try {
                read(data, kind);
                ADD_FAILURE() << "accepted";
            } catch (const pf::FormatError& e) {
                EXPECT_EQ(e.detail(), QStringLiteral("damaged file: a page of %1 x %2 mm (a page measures 1 to "
                                                     "100000 mm)")
                                          .arg(c.width)
                                          .arg(c.height));
                // The offset points at the page's height, the first of the two.
                ASSERT_LE(e.offset() + 8, data.size());
                // The ASSERT_LE before this keeps both four-byte reads inside the data. For the
                // case 297 x -5 the first read gives -5 and the second, four bytes on, gives 297.
                EXPECT_EQ(qFromLittleEndian<int32_t>(data.constData() + e.offset()), c.height);
                EXPECT_EQ(qFromLittleEndian<int32_t>(data.constData() + e.offset() + 4), c.width);
            }
            EXPECT_EQ(G.FileVersion, 70);
        }
        // A library's page is carried along as it is.
        const QByteArray lib = WriteDocument(doc, TContainerKind::Library);
        // The same sizes that were refused above, such as 0 x 210, must be read from a library
        // without an exception and be written back unchanged.
        const TReadResult l = read(lib, TContainerKind::Library);
        EXPECT_EQ(l.Document.Pages[0]->PageWidth, c.width);
        EXPECT_EQ(WriteDocument(l.Document, TContainerKind::Library), lib);
    }
}

TEST(Document, FormSheetsWithAndWithoutHead)
{
    const TReadResult old = read(fixture("headerless.sbk"), TContainerKind::FormSheet);
    ASSERT_EQ(old.Status, TReadStatus::Ok);
    EXPECT_EQ(old.Version, 40);
    ASSERT_EQ(old.Document.Pages[0]->Elements.size(), 1u);
    // Elements read from a form sheet carry the FormSheet flag, the same flag that decides which
    // elements are written to one.
    EXPECT_TRUE(old.Document.Pages[0]->Elements[0]->FormSheet);

    const TReadResult cur = read(fixture("v70.sbk"), TContainerKind::FormSheet);
    ASSERT_EQ(cur.Status, TReadStatus::Ok);
    EXPECT_EQ(cur.Version, 70);
    EXPECT_EQ(cur.Document.UserVariables, (std::vector<TUserVariable>{{"Blatt", "7"}}));
    // Written back: only the form-sheet elements, head -70.
    TDocument doc = threePages();
    // The current page now holds two polylines, and just the new one gets the flag.
    doc.Pages[1]->Elements.push_back(polyline({{1, 2}, {3, 4}}, 2));
    doc.Pages[1]->Elements.back()->SetFormSheet(true);
    const QByteArray sbk = WriteDocument(doc, TContainerKind::FormSheet);
    EXPECT_EQ(sbk.left(4), QByteArray::fromHex("baffffff"));
    const TReadResult back = read(sbk, TContainerKind::FormSheet);
    ASSERT_EQ(back.Document.Pages[0]->Elements.size(), 1u);
    // The page's own polyline ends at 110,71, so a last point of 3,4 proves that the flagged one
    // was written and the other left out.
    EXPECT_EQ(static_cast<TPolyline&>(*back.Document.Pages[0]->Elements[0]).Points.back(), (TFloatPoint{3, 4}));
}

TEST(Document, SinglePageAndLibraryHoldOnePage)
{
    const TDocument doc = threePages();
    const TReadResult page = read(WriteDocument(doc, TContainerKind::SinglePage), TContainerKind::SinglePage);
    ASSERT_EQ(page.Document.Pages.size(), 1u);
    // "Blatt 2" is the page at CurrentPage 1; writing the first page by mistake would give "Blatt
    // 1".
    EXPECT_EQ(page.Document.Pages[0]->PageName, "Blatt 2");
    EXPECT_EQ(page.Document.UserVariables.size(), 2u);
    EXPECT_FALSE(page.Document.HasOptions);

    const QByteArray lib = WriteDocument(doc, TContainerKind::Library);
    const TReadResult l = read(lib, TContainerKind::Library);
    ASSERT_EQ(l.Document.Pages.size(), 1u);
    EXPECT_TRUE(l.Document.UserVariables.empty());
    EXPECT_EQ(l.Document.Pages[0]->Elements.size(), 1u);
    // No magnetic lines or trailing fields: the file ends with the elements.
    pf::BinaryWriter w;
    WritePage(w, *doc.Pages[1], true);
    EXPECT_EQ(lib.size(), 11 + 8 + w.size());
}

TEST(Document, UserVariablesAreCutAndEntriesWithoutBarSkipped)
{
    pf::BinaryWriter w;
    // The count covers all three entries, including the one to be skipped. Each entry is its
    // length as an int32, the length again as one byte, then the text: 11, 11 and "ohne Strich"
    // for the first.
    w.i32(3);
    const QByteArray plain("ohne Strich");
    w.i32(int32_t(plain.size()));
    w.u8(uint8_t(plain.size()));
    w.bytes(plain);
    const QByteArray two("a|b|c");
    w.i32(int32_t(two.size()));
    w.u8(uint8_t(two.size()));
    w.bytes(two);
    const QByteArray empty("|");
    w.i32(1);
    w.u8(1);
    w.bytes(empty);
    pf::BinaryReader r(w.data());
    // The entry without a bar vanishes, "a|b|c" splits at its first bar into "a" and "b|c", and a
    // lone "|" is kept as an empty name with an empty value.
    EXPECT_EQ(ReadUserVariables(r), (std::vector<TUserVariable>{{"a", "b|c"}, {"", ""}}));

    pf::BinaryWriter out;
    // Name, bar and value come to 200 + 1 + 200 = 401 characters and are cut to 250 in total. The
    // nameless entry is dropped on writing, although reading accepts an empty name, so one
    // variable comes back.
    WriteUserVariables(out, {{QString(200, 'n'), QString(200, 'v')}, {"", "nameless"}});
    pf::BinaryReader back(out.data());
    const auto vars = ReadUserVariables(back);
    ASSERT_EQ(vars.size(), 1u);
    EXPECT_EQ(vars[0].Name.size() + 1 + vars[0].Value.size(), 250);
}
