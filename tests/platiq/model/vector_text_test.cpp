/*
 * Checks how the fields of a text object become track strokes, and how loaded lists are brought
 * into that form. The stroke tests go through BuiltText, which fills the fields with InitText and
 * then runs BuildTextStrokes; the result is compared as points, widths or bounds. The later tests
 * cover the dialog values, TrueType texts turned into vector texts, and component labels that lost
 * their component. Lengths are in units of 1/10000 mm with y growing upwards. The builder and the
 * tests share the settings in G, so some tests check that building leaves them as they were.
 */
#include "platiq/model/vector_text.h"

#include "model_test_support.h"
#include "platiq/model/objekt_outline.h"
#include "platiq/model/platine.h"
#include "platiq/model/stroke_font.h"

#include <cmath>

using namespace plq;
using mt::P;

namespace {

// A vector text built from its fields.
std::unique_ptr<TObjekt> BuiltText(const QString& text, double x = 0, double y = 0, int32_t height = 20000,
                                   int32_t thickness = 1, int32_t style = 1, int32_t rotation = 0,
                                   bool mirrorH = false, bool mirrorV = false)
{
    auto t = NewObjekt();
    // The 2 is the text's own layer. Tests that look at the strokes' layer set G.ActiveLayer to
    // something else, so the two cannot be confused.
    InitText(*t, P(x, y), text, rotation, height, thickness, style, 2, mirrorH, mirrorV);
    // No recentring here: a new object has no earlier strokes whose centre could be kept, and the
    // tests rely on the origin staying at x, y.
    BuildTextStrokes(*t, false);
    return t;
}

// Copies the points out of the strokes, so that a result can be kept and compared after
// BuildTextStrokes has run again on the same text.
std::vector<std::vector<TFPoint>> StrokePoints(const TObjekt& t)
{
    std::vector<std::vector<TFPoint>> all;
    for (const TObjekt* s : t.Strokes)
        all.push_back(s->Points);
    return all;
}

// The left-most x of all strokes after the first `skip` ones.
double LeftOfStrokesFrom(const TObjekt& t, int skip)
{
    // Stays at 1e30 when `skip` leaves no stroke, so a character that was not drawn fails the
    // comparison instead of passing as 0.
    double left = 1e30;
    for (int i = skip; i < t.Strokes.Count(); ++i)
        for (const TFPoint& p : t.Strokes[i]->Points)
            left = std::min(left, double(p.x));
    return left;
}

// The fields are widened to double before subtracting, since the difference of two int32
// coordinates can exceed int32.
TFPoint Centre(const TRect& r)
{
    return MakeFPoint(r.Left + (double(r.Right) - r.Left) / 2, r.Bottom - (double(r.Bottom) - r.Top) / 2);
}

}  // namespace

class VectorTextTest : public ModelTest {};

TEST_F(VectorTextTest, StrokeWidthsOfA2mmText)
{
    // Pairs of thickness class and stroke width at a height of 20000. A height of 20000 gives
    // 222.22 per glyph unit, so class 1 is 10 glyph units wide.
    const std::vector<std::pair<int32_t, int32_t>> widths = {{0, 1235}, {1, 2222}, {2, 3175}};
    for (auto [thickness, width] : widths) {
        // 777 is none of the three expected widths, so a build that leaves its own width behind is
        // noticed. It is set anew for each class.
        G.TrackWidth = 777;
        auto t = BuiltText("AB", 0, 0, 20000, thickness);
        // Without this check the loop below would pass on a text that has no strokes at all.
        ASSERT_FALSE(t->Strokes.Empty());
        for (const TObjekt* s : t->Strokes)
            EXPECT_EQ(s->Width, width) << thickness;
        EXPECT_EQ(G.TrackWidth, 777) << "the track width of the tool is restored";
    }
}

TEST_F(VectorTextTest, AdvancesAndGaps)
{
    // Scale 20000 / 90. "A" in normal style: Round(50 x 222.22 x 1.2) + Round(22 x 222.22).
    auto ai = BuiltText("AI", 1000, -500);
    ASSERT_EQ(ai->Strokes.Count(), 3);
    EXPECT_EQ(LeftOfStrokesFrom(*ai, 2), 1000 + 13333 + 4889);

    // The blank advances Round(1 x Scale x StyleFactor) plus the gap.
    struct Case {
        int32_t thickness, style;
        double advanceA, advanceBlank;
    };
    // The style sets the width factor (0.8, 1.2, 1.6) and the thickness sets the gap (16, 22, 28
    // glyph units). For class 0 and style 0 that is 50 x 222.22 x 0.8 = 8889 plus 16 x 222.22 =
    // 3556.
    for (const Case& c : {Case{1, 1, 13333 + 4889, 267 + 4889}, Case{0, 0, 8889 + 3556, 178 + 3556},
                          Case{2, 2, 17778 + 6222, 356 + 6222}}) {
        auto t = BuiltText("A B", 0, 0, 20000, c.thickness, c.style);
        ASSERT_EQ(t->Strokes.Count(), 4);  // two strokes each for A and B
        // In the normal case B starts at 18222 + 5156 = 23378. The sums are whole numbers that a
        // float holds exactly, so no tolerance is needed.
        EXPECT_EQ(LeftOfStrokesFrom(*t, 2), c.advanceA + c.advanceBlank) << c.thickness << c.style;
    }
}

TEST_F(VectorTextTest, BlankEmptyAndUnknownCharacters)
{
    // Blanks only: one dot at the origin. Empty: nothing at all.
    for (const QString& blank : {QString(" "), QString("    ")}) {
        auto t = BuiltText(blank, 500, 600);
        ASSERT_EQ(t->Strokes.Count(), 1);
        // The dot is a track whose two points coincide. It does not move with the number of
        // blanks: one and four give the same point.
        EXPECT_EQ(t->Strokes[0]->Points, (std::vector<TFPoint>{{500, 600}, {500, 600}}));
    }
    EXPECT_TRUE(BuiltText("")->Strokes.Empty());
    EXPECT_TRUE(IsEmptyVectorText(*BuiltText("")));

    // A character without glyph draws the full stop's dot, and advances like it.
    for (const QString& unknown : {QString(";"), QString("|"), QString::fromUtf8("中"), QString::fromUtf8("😀")}) {
        auto t = BuiltText(unknown + "I");
        auto dot = BuiltText(".I");
        EXPECT_EQ(StrokePoints(*t), StrokePoints(*dot)) << unknown.toStdString();
    }
    // Leading and trailing blanks of a text stay and advance.
    EXPECT_EQ(LeftOfStrokesFrom(*BuiltText(" I"), 0), 267 + 4889);
}

TEST_F(VectorTextTest, StrokesTakeTheActiveLayerAndDefaultClearance)
{
    // Both values differ from what the text itself was given, so the strokes can only have taken
    // them from G.
    G.ActiveLayer = 4;
    G.DefaultClearance = 1234;
    auto t = BuiltText("Ab");
    for (const TObjekt* s : t->Strokes) {
        EXPECT_EQ(s->Kind, KindTrack);
        EXPECT_EQ(s->Layer, 4);
        EXPECT_EQ(s->Clearance, 1234);
    }
    EXPECT_EQ(t->Layer, 2) << "the text keeps its own layer";
    // Building must leave the undo lock at zero.
    EXPECT_EQ(G.NoUndo, 0);
}

TEST_F(VectorTextTest, MirroringAndRotationMoveTheStrokes)
{
    // "-" is the stroke (0, 35) .. (40, 35) in glyph units.
    const double s = 20000.0 / 90, x = 10000, y = -3000;
    struct Case {
        int32_t rotation;
        bool h, v;
        TFPoint from, to;  // offsets from the origin
    };
    // a is 7777.8 and b is 10666.7. The style factor 1.2 stretches x only, so it appears in b but
    // not in a.
    const double a = 35 * s, b = 40 * s * 1.2;
    // Rotation turns clockwise: at 90 degrees (0, a) goes to (a, 0) and (b, a) to (a, -b). The
    // last case fixes the order, mirror first and then turn: (b, a) becomes (-b, a) and then (-a,
    // -b). Turning first would give (a, b).
    for (const Case& c : {Case{0, false, false, {0, float(a)}, {float(b), float(a)}},
                          Case{0, true, false, {0, float(a)}, {float(-b), float(a)}},
                          Case{0, false, true, {0, float(-a)}, {float(b), float(-a)}},
                          Case{90, false, false, {float(a), 0}, {float(a), float(-b)}},
                          Case{180, false, false, {0, float(-a)}, {float(-b), float(-a)}},
                          Case{270, true, false, {float(-a), 0}, {float(-a), float(-b)}}}) {
        auto t = BuiltText("-", x, y, 20000, 1, 1, c.rotation, c.h, c.v);
        ASSERT_EQ(t->Strokes.Count(), 1);
        const auto& pts = t->Strokes[0]->Points;
        ASSERT_EQ(pts.size(), 2u);
        SCOPED_TRACE(testing::Message() << c.rotation << c.h << c.v);
        // The points are floats near 10000, so the offsets are compared with a tolerance.
        EXPECT_NEAR(pts[0].x - x, c.from.x, 0.05);
        EXPECT_NEAR(pts[0].y - y, c.from.y, 0.05);
        EXPECT_NEAR(pts[1].x - x, c.to.x, 0.05);
        EXPECT_NEAR(pts[1].y - y, c.to.y, 0.05);
        EXPECT_EQ(t->Pos, P(x, y));
    }
}

TEST_F(VectorTextTest, RebuildingKeepsRotationAndMirrorFlags)
{
    // 45 and 359 are included because their points do not fall on the axes, where an error that
    // adds up over several rebuilds would show.
    for (int32_t rotation : {0, 45, 90, 180, 270, 359}) {
        for (int flags = 0; flags < 4; ++flags) {
            // The two low bits of `flags` run through all four mirror combinations.
            const bool h = flags & 1, v = flags & 2;
            auto t = BuiltText("Rot 1", 5000, 7000, 15000, 2, 0, rotation, h, v);
            const auto first = StrokePoints(*t);
            for (int round = 0; round < 3; ++round) {
                // Recentring alternates on, off, on. With unchanged text it must not shift
                // anything, so the strokes after three rounds have to equal the first ones
                // exactly.
                BuildTextStrokes(*t, round % 2 == 0);
                // The text keeps its state in general object fields: Param holds the rotation,
                // Thermal the horizontal and AutoHatch the vertical mirror flag.
                EXPECT_EQ(t->Param, rotation);
                EXPECT_EQ(t->Thermal, h ? 1 : 0);
                EXPECT_EQ(t->AutoHatch, v ? 1 : 0);
            }
            EXPECT_EQ(StrokePoints(*t), first) << rotation << " " << flags;
            EXPECT_EQ(G.RotationAngle, 45) << "the rotate command's step is restored";
        }
    }
    // A rotation out of range is brought into 0..359.
    EXPECT_EQ(BuiltText("x", 0, 0, 20000, 1, 1, 450)->Param, 90);
    // -90 + 360 = 270. A plain remainder would stay negative.
    EXPECT_EQ(BuiltText("x", 0, 0, 20000, 1, 1, -90)->Param, 270);
}

TEST_F(VectorTextTest, RecentreKeepsAnEditedTextCentred)
{
    auto t = BuiltText("R1", 20000, -40000, 20000, 1, 1, 90, true, false);
    // Taken before the fields change, because recentring works from the strokes that are still
    // there from the last build.
    const TFPoint before = Centre(ObjektOutlineBounds(*t));
    t->Text = "R1234";
    // Width is the style class of a text, not a line width, so this edit makes the characters
    // wider as well as more numerous.
    t->Width = 2;
    BuildTextStrokes(*t, true);
    const TFPoint after = Centre(ObjektOutlineBounds(*t));
    EXPECT_NEAR(after.x, before.x, 1);
    EXPECT_NEAR(after.y, before.y, 1);
    EXPECT_NE(t->Pos, P(20000, -40000)) << "the origin moved with the strokes";

    // Without recentre, or when there were no strokes before, the origin stays.
    auto u = BuiltText("R1", 20000, -40000);
    u->Text = "R1234";
    BuildTextStrokes(*u, false);
    EXPECT_EQ(u->Pos, P(20000, -40000));
    // Fields are set but no strokes were built yet, so there is no old centre to return to even
    // though recentring is asked for.
    auto w = NewObjekt();
    InitText(*w, P(1, 2), "AB", 0, 20000, 1, 1, 2, false, false);
    BuildTextStrokes(*w, true);
    EXPECT_EQ(w->Pos, P(1, 2));
}

TEST_F(VectorTextTest, HugeAndOddFieldsDoNotThrow)
{
    // Advances are rounded without an int32 limit; odd classes build as normal.
    auto big = BuiltText("WWWW", 0, 0, 2147483647);
    // Each W is one stroke. The scale is about 23.9 million per glyph unit, so a few characters
    // already pass the int32 limit.
    EXPECT_EQ(big->Strokes.Count(), 4);
    // Thickness 7 and style -3 lie outside 0..2; the width 2222 is that of class 1.
    auto odd = BuiltText("I", 0, 0, 20000, 7, -3);
    EXPECT_EQ(odd->Strokes[0]->Width, 2222);
}

TEST_F(VectorTextTest, DialogValues)
{
    // The field shows one decimal, with halves rounded up (2.25 gives 2.3), and is held within 0.1
    // to 50. NaN ends at the lower limit.
    const std::vector<std::pair<double, double>> field = {
        {2.0, 2.0}, {1.26, 1.3}, {2.25, 2.3}, {0.04, 0.1}, {70, 50}, {-1, 0.1}, {NAN, 0.1}};
    for (auto [in, shown] : field)
        EXPECT_DOUBLE_EQ(TextHeightFieldValue(in), shown) << in;

    TTextProps props;
    props.Text = "GND";
    props.Height = 1.5;
    props.Thickness = 2;
    props.Style = 0;
    props.Rotation = 270;
    props.MirrorH = true;
    auto t = NewObjekt();
    // Starts with other values in the fields checked below, including a set vertical mirror flag,
    // so StoreTextProps has to clear flags as well as set them.
    InitText(*t, P(0, 0), "x", 0, 1, 1, 1, 1, false, true);
    StoreTextProps(props, *t);
    EXPECT_EQ(t->Text, "GND");
    EXPECT_EQ(t->Size1, 15000);
    EXPECT_EQ(t->Size2, 2);
    EXPECT_EQ(t->Width, 0);
    EXPECT_EQ(t->Param, 270);
    EXPECT_EQ(t->Thermal, 1);
    EXPECT_EQ(t->AutoHatch, 0);

    G.ActiveLayer = 4;
    G.DefaultClearance = 2500;
    // Unlike StoreTextProps, this also takes layer and clearance from G and builds the strokes at
    // once.
    auto n = NewTextFromProps(props, P(100, 200));
    EXPECT_EQ(n->Kind, KindText);
    EXPECT_EQ(n->Layer, 4);
    EXPECT_EQ(n->Clearance, 2500);
    EXPECT_EQ(n->Size1, 15000);
    EXPECT_EQ(n->Param, 270);
    EXPECT_FALSE(n->Strokes.Empty());
}

namespace {

// A TrueType text uses the fields differently from a vector text: Width holds the font height,
// negative in these tests, and Spokes the rotation.
std::unique_ptr<TObjekt> TrueTypeText(double x, double y, const QString& text, int32_t fontHeight, int32_t rotation)
{
    auto o = NewObjekt();
    o->Kind = KindTrueTypeText;
    o->Pos = P(x, y);
    o->Text = text;
    o->Width = fontHeight;
    o->Spokes = rotation;
    o->Layer = 4;
    o->Groups = {7, 9};
    return o;
}

}  // namespace

TEST_F(VectorTextTest, TrueTypeTextsBecomeVectorTextsAtTheirCorner)
{
    // -29630 at 96 pixels per inch gives (29630 / 96) x 72 / 10000 x 0.9 = 2.0 mm.
    struct Case {
        int32_t rotation;
        bool right, upper;  // the corner of the bounds that lands on the old position
    };
    // The text hangs from its upper left corner, and that corner travels clockwise with the
    // rotation: upper right at 90, lower right at 180, lower left at 270.
    for (const Case& c : {Case{0, false, true}, Case{90, true, true}, Case{180, true, false},
                          Case{270, false, false}}) {
        TObjektList list;
        list.Add(mt::Pad(0, 0, 8000, 4000));
        list.Add(TrueTypeText(50000, -30000, "Label", -29630, c.rotation));
        list.Add(mt::Pad(1, 1, 8000, 4000));
        TTextProps dialog;
        // Thickness and mirror are set to values the conversion must not use; it puts 2 and no
        // mirroring into the dialog and the text.
        dialog.Thickness = 0;
        dialog.MirrorV = true;
        EXPECT_EQ(ConvertTrueTypeTexts(list, dialog, 96), 1);
        ASSERT_EQ(list.Count(), 3);
        const TObjekt& t = *list[2];
        EXPECT_EQ(list[1]->Kind, KindPad) << "the new text goes to the end of the list";
        EXPECT_EQ(t.Kind, KindText);
        EXPECT_EQ(t.Text, "Label");
        EXPECT_EQ(t.Size1, 20000);
        EXPECT_EQ(t.Size2, 2);
        EXPECT_EQ(t.Width, 1);
        EXPECT_EQ(t.Param, c.rotation);
        EXPECT_EQ(t.AutoHatch, 0);
        // Layer and groups come from the replaced text, not from the active layer.
        EXPECT_EQ(t.Layer, 4);
        EXPECT_EQ(t.Groups, (std::vector<int32_t>{7, 9}));
        const TRect r = ObjektRect(t);
        EXPECT_NEAR(c.right ? r.Right : r.Left, 50000, 1) << c.rotation;
        // Bottom is the upper edge on the board, because y grows upwards.
        EXPECT_NEAR(c.upper ? r.Bottom : r.Top, -30000, 1) << c.rotation;
        // The dialog keeps what was set.
        EXPECT_EQ(dialog.Text, "Label");
        EXPECT_EQ(dialog.Height, 2.0);
        EXPECT_EQ(dialog.Thickness, 2);
        EXPECT_EQ(dialog.Rotation, c.rotation);
        EXPECT_FALSE(dialog.MirrorV);
    }
}

TEST_F(VectorTextTest, TrueTypeConversionEdgeCases)
{
    TObjektList list;
    list.Add(TrueTypeText(100, 100, "a", -29630, 45));  // odd angle: the field keeps 30, not moved
    list.Add(TrueTypeText(0, 0, "", -29630, 0));        // empty: nothing stays
    TTextProps dialog;
    dialog.Rotation = 30;
    // The empty text counts as converted too, although no object replaces it.
    EXPECT_EQ(ConvertTrueTypeTexts(list, dialog, 96), 2);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0]->Text, "a");
    EXPECT_EQ(list[0]->Param, 30);
    EXPECT_EQ(list[0]->Pos, P(100, 100));
}

TEST_F(VectorTextTest, OrphanLabelsAreReleased)
{
    // Form other than 0 marks a component label, and for such a label Fill tells whether it is
    // visible.
    auto label = [](int16_t component, uint8_t form, bool visible, const char* text) {
        auto t = NewObjekt();
        InitText(*t, P(0, 0), text, 0, 20000, 1, 1, 2, false, false);
        t->ComponentId = component;
        t->Form = form;
        t->Fill = visible ? 1 : 0;
        return t;
    };
    TObjektList list;
    // The pad keeps component 5 alive. Labels alone do not, which is why those of component 7
    // count as orphans.
    TObjekt* pad = list.Add(mt::Pad(0, 0, 8000, 4000));
    pad->ComponentId = 5;
    list.Add(label(5, 1, true, "R1"));       // has its pad: stays a label
    list.Add(label(5, 2, false, "10k"));     // hidden, but its component lives: stays
    list.Add(label(7, 1, true, "R2"));       // only labels of 7: becomes plain text
    list.Add(label(7, 2, false, "4k7"));     // hidden orphan: deleted
    list.Add(label(0, 1, true, "R3"));       // no component: plain text
    list.Add(label(0, 2, false, "1k"));      // hidden without component: deleted
    list.Add(label(0, 0, true, "plain"));    // not a label: untouched

    EXPECT_EQ(ReleaseOrphanLabels(list), 2);
    std::vector<std::pair<QString, int>> left;
    for (const TObjekt* o : list)
        if (o->Kind == KindText)
            left.emplace_back(o->Text, o->Form);
    // Released labels have Form 0 but keep their text, and the order of the list is unchanged.
    EXPECT_EQ(left, (std::vector<std::pair<QString, int>>{{"R1", 1}, {"10k", 2}, {"R2", 0}, {"R3", 0}, {"plain", 0}}));
}

TEST_F(VectorTextTest, PostLoadStepConvertsAndReleases)
{
    TObjektList list;
    list.Add(TrueTypeText(0, 0, "X", -29630, 0));
    auto orphan = NewObjekt();
    InitText(*orphan, P(0, 0), "IC1", 0, 20000, 1, 1, 2, false, false);
    orphan->ComponentId = 3;
    orphan->Form = 1;
    orphan->Fill = 0;
    list.Add(std::move(orphan));
    TTextProps dialog;
    ConvertTextsInList(list, dialog, 96);
    // The hidden orphan is gone and the converted text remains, so one call has done both steps.
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0]->Kind, KindText);
    EXPECT_EQ(list[0]->Text, "X");
}

TEST_F(VectorTextTest, PostLoadStepVisitsEveryBoardAndKeepsTheCurrentOne)
{
    // Resets the project even when an ASSERT leaves the test early, so the extra boards do not
    // reach the next test.
    struct Cleanup { ~Cleanup() { ResetProject(); } } cleanup;
    NewProject();
    AddPlatine("Zwei", 500000, 400000);
    AddPlatine("Drei", 500000, 400000);
    // The middle board is current, so a loop that simply stops at its first or last board would be
    // caught below.
    SwitchPlatine(1);
    for (int i = 0; i < 3; ++i)
        BoardObjekte(i).Add(TrueTypeText(1000.0 * i, 0, QString("T%1").arg(i), -29630, 0));

    TTextProps dialog;
    ConvertTextsAllBoards(dialog, 96);

    EXPECT_EQ(Project.CurrentPlatine, 1);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(BoardObjekte(i).Count(), 1) << i;
        EXPECT_EQ(BoardObjekte(i)[0]->Kind, KindText) << i;
        EXPECT_EQ(BoardObjekte(i)[0]->Text, QString("T%1").arg(i));
        EXPECT_FALSE(BoardObjekte(i)[0]->Strokes.Count() == 0) << i;
    }
}
