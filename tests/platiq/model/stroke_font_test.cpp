/*
 * Checks the stroke font from its encoded glyph strings up to finished tracks and rendered
 * pictures. A glyph string is a row of six-character groups: XXXXXX lifts the pen, ZZZZZZ ends the
 * glyph, and any other group is a signed x and a signed y of two digits each. The tests first
 * settle which characters have a glyph and what the strings look like, using a small reader of
 * their own, then follow the same data through GlyphPoint and AddGlyphStrokes. AddGlyphStrokes
 * takes width, layer and clearance from the global G, so the tests set these fields before they
 * call it.
 */
#include "platiq/model/stroke_font.h"

#include "model_test_support.h"
#include "platform/cp1252.h"
#include "platform/numeric.h"
#include "platiq/model/vector_text.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <set>

using namespace plq;

namespace {

// Goes through a one-byte array, so codes above 127 are read as Windows-1252 and not as Latin-1:
// code 128 becomes the euro sign, U+20AC.
QChar Cp(int code) { return pf::fromCp1252(QByteArray(1, static_cast<char>(code))).at(0); }

// The characters the font covers, as Windows-1252 codes.
std::set<int> CoveredCodes()
{
    // Eleven codes are named here. The loop adds the 94 printable codes from 33 to 126 less the
    // nine in the second set, which makes 96 in total, the number the coverage test expects.
    std::set<int> codes{32, 128, 176, 181, 196, 214, 220, 223, 228, 246, 252};
    const std::set<int> without{39, 59, 91, 93, 94, 96, 123, 124, 125};
    for (int c = 33; c <= 126; ++c)
        if (!without.contains(c))
            codes.insert(c);
    return codes;
}

// One pen-down run: the points between a pen-up group and the next pen-up or end group.
struct TGlyphStroke {
    std::vector<std::pair<int, int>> points;  // glyph units, y up
};

// Reads a glyph string by its own rules, independent of the font code.
std::vector<TGlyphStroke> Strokes(const QString& glyph)
{
    std::vector<TGlyphStroke> strokes;
    // Six characters are taken at a time; a shorter rest at the end of the string is not read.
    for (qsizetype i = 0; i + 6 <= glyph.size(); i += 6) {
        const QString g = glyph.mid(i, 6);
        if (g == "ZZZZZZ")
            break;
        // A point is added to the stroke opened last, so a glyph must begin with a pen-up group,
        // or back() is called on an empty vector. The group +10-10 splits after three characters
        // into x = 10 and y = -10.
        if (g == "XXXXXX")
            strokes.emplace_back();
        else
            strokes.back().points.emplace_back(g.left(3).toInt(), g.mid(3).toInt());
    }
    return strokes;
}

}  // namespace

class StrokeFontTest : public ModelTest {};

TEST_F(StrokeFontTest, CoversExactlyTheListedCharacters)
{
    const std::set<int> covered = CoveredCodes();
    EXPECT_EQ(covered.size(), 96u);
    // Walks through all byte values, so a glyph too many fails as well as a missing one, and
    // HasGlyph must agree with the UNKNOWN string.
    for (int code = 0; code < 256; ++code) {
        const QChar ch = Cp(code);
        EXPECT_EQ(HasGlyph(ch), covered.contains(code)) << code;
        EXPECT_EQ(GlyphString(ch) == "UNKNOWN", !covered.contains(code)) << code;
    }
    // Characters outside Windows-1252, and the Greek mu next to the micro sign.
    for (char16_t c : {char16_t(0x4E2D), char16_t(0x03BC), char16_t(0x2603), char16_t(0xD83D)})
        EXPECT_EQ(GlyphString(QChar(c)), "UNKNOWN");
}

TEST_F(StrokeFontTest, FixedRowsAreUsedAsGiven)
{
    const std::vector<std::pair<QChar, QString>> rows = {
        {u' ', "ZZZZZZ"},
        {u'.', "XXXXXX+00+00+00+00ZZZZZZ"},
        {u'-', "XXXXXX+00+35+40+35ZZZZZZ"},
        {u'1', "XXXXXX+00+50+25+80+25+00ZZZZZZ"},
        {u'A', "XXXXXX+00+00+25+80+50+00XXXXXX+10+30+40+30ZZZZZZ"},
        {u'I', "XXXXXX+00+00+00+80ZZZZZZ"},
        {u'W', "XXXXXX+00+80+00+00+25+50+50+00+50+80ZZZZZZ"},
        {u',', "XXXXXX+10+00+10-10+05-20+00-20ZZZZZZ"},
    };
    for (const auto& [ch, glyph] : rows)
        EXPECT_EQ(GlyphString(ch), glyph) << QString(ch).toStdString();
}

// Every glyph keeps the encoding and the frame: pen-up first, one end group
// last, strokes of at least two points, baseline 0, capitals 80 (umlaut dots
// and "$" up to 89), descenders to -20, x from 0 (a few to -2).
TEST_F(StrokeFontTest, EveryGlyphKeepsTheEncodingAndTheFrame)
{
    // The end group is left out of the pattern on purpose, so that one in the middle of a glyph
    // fails the match.
    static const QRegularExpression group("^(XXXXXX|[+-][0-9]{2}[+-][0-9]{2})$");
    // The codes of the dollar sign and of the capital umlauts, which may rise above 80.
    const std::set<int> reachUp{36, 196, 214, 220};
    for (int code : CoveredCodes()) {
        const QChar ch = Cp(code);
        const QString glyph = GlyphString(ch);
        SCOPED_TRACE(code);
        ASSERT_EQ(glyph.size() % 6, 0);
        ASSERT_TRUE(glyph.endsWith("ZZZZZZ"));
        EXPECT_EQ(glyph.count("ZZZZZZ"), 1);
        // The blank is nothing but its end group. It has no strokes to measure, so the checks
        // below do not apply to it.
        if (code == 32) {
            EXPECT_EQ(glyph, "ZZZZZZ");
            continue;
        }
        EXPECT_TRUE(glyph.startsWith("XXXXXX"));
        // The strict comparison stops before the last group, which is the end group and would not
        // match the pattern.
        for (qsizetype i = 0; i + 6 < glyph.size(); i += 6)
            EXPECT_TRUE(group.match(glyph.mid(i, 6)).hasMatch()) << glyph.mid(i, 6).toStdString();
        // The start values lie at the limits of two signed digits, so the first point of the glyph
        // replaces them.
        int minX = 99, maxX = -99, minY = 99, maxY = -99;
        for (const TGlyphStroke& s : Strokes(glyph)) {
            EXPECT_GE(s.points.size(), 2u);
            for (auto [x, y] : s.points) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
        EXPECT_GE(minX, -2);
        EXPECT_LE(minX, 0) << "a glyph starts at x = 0";
        EXPECT_LE(maxX, 60);
        EXPECT_GE(minY, -20);
        EXPECT_LE(maxY, reachUp.contains(code) ? 89 : 80);
        // The width is the rightmost x and not the distance from minX, so a glyph that begins at
        // -2 is not counted wider.
        EXPECT_EQ(GlyphWidth(ch), std::max(maxX, 0));
    }
}

TEST_F(StrokeFontTest, GlyphPointsAndWidths)
{
    // Pen-up, points as (x, -y), end; the end repeats past the last group.
    const std::vector<TFPoint> a = {{GlyphPenUp, GlyphPenUp}, {0, 0},   {25, -80},
                                    {50, 0},                  {GlyphPenUp, GlyphPenUp},
                                    {10, -30},                {40, -30}, {GlyphEnd, GlyphEnd}};
    // Pen-ups take an index of their own: A has its first point at index 1, the second pen-up at 4
    // and the end at 7.
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(GlyphPoint(u'A', int(i)), a[i]) << i;
    EXPECT_EQ(GlyphPoint(u'A', 99), (TFPoint{GlyphEnd, GlyphEnd}));
    // Index 3 of the comma is the group +05-20. The y is negated on the way out, which gives (5,
    // 20).
    EXPECT_EQ(GlyphPoint(u',', 3), (TFPoint{5, 20}));
    EXPECT_EQ(GlyphPoint(u' ', 0), (TFPoint{GlyphEnd, GlyphEnd}));
    // A character without a glyph is the full stop.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(GlyphPoint(u';', i), GlyphPoint(u'.', i));

    // The blank has width 1 although it has no points, and the semicolon takes the width 0 of the
    // full stop that stands in for it.
    const std::vector<std::pair<QChar, int32_t>> widths = {
        {u' ', 1}, {u'A', 50}, {u'I', 0}, {u'1', 25}, {u',', 10}, {u'.', 0}, {u';', 0}, {u'W', 50}, {u'-', 40}};
    for (const auto& [ch, w] : widths)
        EXPECT_EQ(GlyphWidth(ch), w) << QString(ch).toStdString();
}

TEST_F(StrokeFontTest, AddGlyphStrokesMakesOneTrackPerPenDown)
{
    G.TrackWidth = 1500;
    G.ActiveLayer = 4;
    G.DefaultClearance = 3000;
    TObjektList strokes;
    // The factor 1.2 stretches x only. One glyph unit is 2.4 wide and 2.0 high, so the tip of the
    // A at (25, 80) lands at 1000 + 60 and 2000 + 160.
    AddGlyphStrokes(mt::P(1000, 2000), u'A', strokes, 1.2, 2.0);
    ASSERT_EQ(strokes.Count(), 2);
    const std::vector<std::vector<TFPoint>> expected = {{{1000, 2000}, {1060, 2160}, {1120, 2000}},
                                                        {{1024, 2060}, {1096, 2060}}};
    for (int i = 0; i < 2; ++i) {
        const TObjekt& s = *strokes[i];
        EXPECT_EQ(s.Kind, KindTrack);
        EXPECT_EQ(s.Width, 1500);
        EXPECT_EQ(s.Layer, 4);
        EXPECT_EQ(s.Clearance, 3000);
        ASSERT_EQ(s.Points.size(), expected[size_t(i)].size());
        for (size_t k = 0; k < s.Points.size(); ++k) {
            EXPECT_NEAR(s.Points[k].x, expected[size_t(i)][k].x, 1e-3);
            EXPECT_NEAR(s.Points[k].y, expected[size_t(i)][k].y, 1e-3);
        }
    }
    EXPECT_EQ(G.NoUndo, 0) << "strokes are built without undo snapshots, and the flag is restored";

    // The space has no strokes; a character without a glyph draws the dot.
    TObjektList none;
    AddGlyphStrokes(mt::P(0, 0), u' ', none, 1.2, 2.0);
    EXPECT_TRUE(none.Empty());
    AddGlyphStrokes(mt::P(7, 8), u'\u4E2D', none, 1.2, 2.0);
    ASSERT_EQ(none.Count(), 1);
    EXPECT_EQ(none[0]->Points, (std::vector<TFPoint>{{7, 8}, {7, 8}}));
}

namespace {

// Draws the strokes of vector texts as round-capped lines; board units with
// y up become pixels with y down at `ppu` pixels per unit.
void DrawTexts(QPainter& p, const TObjektList& texts, double ppu, QColor colour)
{
    for (const TObjekt* t : texts)
        for (const TObjekt* s : t->Strokes) {
            // Thin strokes are drawn at least one pixel wide, so they stay visible at a small
            // scale.
            p.setPen(QPen(colour, std::max(1.0, s->Width * ppu), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // A dot is a stroke without length. It is drawn as a point, where the round cap gives
            // it the size of the pen.
            if (s->Points.size() == 2 && s->Points[0] == s->Points[1]) {
                p.drawPoint(QPointF(s->Points[0].x * ppu, -s->Points[0].y * ppu));
                continue;
            }
            QPainterPath path;
            for (size_t i = 0; i < s->Points.size(); ++i) {
                const QPointF q(s->Points[i].x * ppu, -s->Points[i].y * ppu);
                i == 0 ? path.moveTo(q) : path.lineTo(q);
            }
            p.drawPath(path);
        }
}

QString SheetPath(const char* name)
{
    // The environment variable wins over the folder above the build directory. The folder has to
    // exist, because saving an image does not create it.
    const QByteArray dir = qgetenv("GLYPH_SHEET_DIR");
    return (dir.isEmpty() ? QString(BT_BIN_DIR "/..") : QString::fromLocal8Bit(dir)) + "/" + name;
}

}  // namespace

// Renders every glyph in its frame (baseline, capital height, descender line,
// advance) to build-check/glyph_sheet.png for a look; GLYPH_SHEET_DIR=folder
// puts it elsewhere. A second picture shows styles, weights, mirroring and
// rotation of whole texts.
TEST_F(StrokeFontTest, GlyphSheet)
{
    // One glyph unit = 1000 board units; 0.1 px per unit: 100 px per 1000 units.
    const double ppu = 0.0012, unit = 1000, cell = 130 * unit;
    const int columns = 12;
    const std::set<int> codes = CoveredCodes();
    // Rounds up, so a started row gets its full height: 96 codes in 12 columns give 107 / 12 = 8
    // rows.
    const int rows = int(codes.size() + columns - 1) / columns;
    QImage sheet(int(columns * cell * ppu), int(rows * cell * ppu), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    TObjektList texts;
    int k = 0;
    for (int code : codes) {
        // Rows go down the sheet, so base is negative in board units; drawing negates y again. The
        // baseline lies 100 units below the top of the cell, which leaves 30 below it for
        // descenders.
        const double left = (k % columns) * cell + 30 * unit, base = -((k / columns) * cell + 100 * unit);
        ++k;
        // Frame: descender -20, baseline 0, x-height 55, capitals 80, dots 89, advance.
        const QChar ch = Cp(code);
        // Uses the same factor 1.2 as the AddGlyphStrokes call below, otherwise the advance line
        // would miss the right edge of the glyph.
        const double adv = GlyphWidth(ch) * 1.2 * unit;
        for (auto [y, colour] : {std::pair{-20, QColor(210, 210, 255)}, {0, QColor(150, 150, 255)},
                                 {55, QColor(230, 230, 230)}, {80, QColor(150, 150, 255)},
                                 {89, QColor(255, 210, 210)}}) {
            p.setPen(colour);
            p.drawLine(QPointF((left - 10 * unit) * ppu, -(base + y * unit) * ppu),
                       QPointF((left + 70 * unit) * ppu, -(base + y * unit) * ppu));
        }
        p.setPen(QColor(255, 160, 160));
        p.drawLine(QPointF((left + adv) * ppu, -(base - 25 * unit) * ppu),
                   QPointF((left + adv) * ppu, -(base + 92 * unit) * ppu));
        // The glyph alone (a text of one blank would show a dot).
        auto t = NewObjekt();
        InitText(*t, mt::P(left, base), QString(ch), 0, 90000, 1, 1, 2, false, false);
        // AddGlyphStrokes reads the line width from G, so it must be set before the call. It is a
        // tenth of a hundred-unit glyph frame.
        G.TrackWidth = num::rnd(10 * unit);
        AddGlyphStrokes(t->Pos, ch, t->Strokes, 1.2, unit);
        texts.Add(std::move(t));
    }
    DrawTexts(p, texts, ppu, Qt::black);
    // The painter has to let go of the image before it is saved.
    p.end();
    ASSERT_TRUE(sheet.save(SheetPath("glyph_sheet.png")));

    // Whole texts: thin/normal/thick x narrow/normal/wide, mirrored, rotated.
    QImage samples(1400, 900, QImage::Format_RGB32);
    samples.fill(Qt::white);
    QPainter q(&samples);
    q.setRenderHint(QPainter::Antialiasing);
    TObjektList lines;
    const QString text = QString::fromUtf8("Platiq 0123456789 äöü ÄÖÜ ß µ° €5,-");
    // Nine lines, 40000 units apart, run from y = -40000 to -360000. At 0.001 pixels per unit
    // these are the pixel rows 40 to 360.
    for (int thickness = 0; thickness < 3; ++thickness)
        for (int style = 0; style < 3; ++style) {
            auto t = NewObjekt();
            InitText(*t, mt::P(20000, -(40000 + (thickness * 3 + style) * 40000.0)), text, 0, 25000, thickness,
                     style, 2, false, false);
            // DrawTexts looks at the strokes and not at the text, so they have to be built first.
            BuildTextStrokes(*t, false);
            lines.Add(std::move(t));
        }
    // The variants start at y = -450000, below the nine lines above, so the two sets do not share
    // rows.
    struct Variant {
        double x, y;
        int rotation;
        bool h, v;
    };
    for (const Variant& var : {Variant{200000, -500000, 0, true, false}, Variant{200000, -620000, 0, false, true},
                               Variant{900000, -450000, 90, false, false}, Variant{1000000, -700000, 30, false, false},
                               Variant{1100000, -560000, 180, true, true}}) {
        auto t = NewObjekt();
        InitText(*t, mt::P(var.x, var.y), "Text 123", var.rotation, 30000, 1, 1, 2, var.h, var.v);
        BuildTextStrokes(*t, false);
        lines.Add(std::move(t));
    }
    DrawTexts(q, lines, 0.001, Qt::black);
    q.end();
    ASSERT_TRUE(samples.save(SheetPath("text_samples.png")));
}
