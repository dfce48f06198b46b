// Text frames lay out their lines three ways and keep them on transforms;
// contacts store their real text while their names are shown.
#include "platform/scoped_value.h"
#include "tools/wirla_text_fixtures.h"
#include "wirla/elements/text_rect.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace wirla;
using namespace wirla::fixtures;

namespace {

// Tests text frames and contacts through layout, transforms, hit tests, drawing and stored
// records. A frame keeps its strings in Lines and one text element for each in LineTexts, whose
// corners the tests compare with positions worked out by hand. Corners run top left, top right,
// bottom right, bottom left in an unturned box, with y growing downwards. Reading depends on the
// global G.FileVersion, and contacts also on G.ShowContactNames, so both must be set before the
// call.
class TextRectTest : public ::testing::Test {
protected:
    // NewFrameHoldsOneLine changes G.Language without a ScopedValue, so it relies on this call to
    // keep the change from later tests.
    void TearDown() override { ResetState(); }
};

TEST_F(TextRectTest, NewFrameHoldsOneLine)
{
    EXPECT_EQ(TTextRect().Lines, QStringList{QStringLiteral("Text...")});
    G.Language = 2;
    TTextRect f;
    EXPECT_EQ(f.Lines, QStringList{QStringLiteral("Texte...")});
    EXPECT_EQ(f.Kind, kTextRect);
}

TEST_F(TextRectTest, LinesChainLeftRightOrCentred)
{
    const QStringList lines{QStringLiteral("a"), QStringLiteral("bbbbbb"), QStringLiteral("cc")};
    const struct {
        uint8_t alignment;
        const char* name;
    } cases[] = {{0, "left"}, {1, "right"}, {2, "centre"}};
    for (const auto& c : cases) {
        auto f = MakeFrame(lines, {100, 100, 500, 300}, c.alignment, 40);
        // The loop below indexes three lines, so a wrong count has to end the test here.
        ASSERT_EQ(f->LineTexts.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const TText& t = *f->LineTexts[i];
            const float e = t.Corners[1].X - t.Corners[0].X;
            EXPECT_GT(e, 5) << c.name;
            const float top = 100 + 40.0f * float(i);
            EXPECT_NEAR(t.Corners[0].Y, top, 1e-3) << c.name << i;
            EXPECT_NEAR(t.Corners[3].Y, top + 40, 1e-3) << c.name << i;
            const float left = c.alignment == 0 ? 100 : c.alignment == 1 ? 500 - e : 100 + (400 - e) / 2;
            EXPECT_NEAR(t.Corners[0].X, left, 1e-3) << c.name << i;
            EXPECT_TRUE(t.IsFrameLine);
        }
    }
}

TEST_F(TextRectTest, RotatedFrameStepsItsLinesAlongItsLeftEdge)
{
    auto f = MakeFrame({QStringLiteral("one"), QStringLiteral("two")}, {0, 0, 200, 100}, 0, 40);
    f->RotateAbout({0, 0}, -std::numbers::pi / 2);  // a quarter turn counter-clockwise
    // The frame's left edge now runs left to right along y = 0.
    const TText& second = *f->LineTexts[1];
    // The second line began at (0,40). The turn takes (x,y) to (y,-x), which gives (40,0), and its
    // right end moves up to a negative y.
    EXPECT_NEAR(second.Corners[0].X, 40, 1e-3);
    EXPECT_NEAR(second.Corners[0].Y, 0, 1e-3);
    EXPECT_NEAR(second.Corners[1].X, 40, 1e-3);
    EXPECT_LT(second.Corners[1].Y, -5);
    EXPECT_TRUE(second.OutlineDirty);
    // Mirrored left-right, the lines stay readable and keep the alignment.
    f->MirrorH({0, 0});
    // A single text changes from left to right alignment in the same mirroring; a frame does not.
    EXPECT_EQ(f->Alignment, 0);
    EXPECT_FALSE(f->LineTexts[0]->IsMirrored());
}

TEST_F(TextRectTest, HitsOnlyOnLinesUnlessAllAreEmpty)
{
    QImage image(600, 400, QImage::Format_RGB32);
    pf::Canvas canvas(image);
    auto f = MakeFrame({QStringLiteral("ab")}, {100, 100, 500, 300}, 0, 40);
    EXPECT_TRUE(f->HitTest(canvas, 105, 120));
    // Inside the frame, but below its only line, which ends at y = 140.
    EXPECT_FALSE(f->HitTest(canvas, 300, 250));
    auto empty = MakeFrame({QString(), QString()}, {100, 100, 500, 300}, 0, 40);
    // With no text to hit, the whole rectangle answers; otherwise such a frame could not be
    // picked.
    EXPECT_TRUE(empty->HitTest(canvas, 300, 250));
    EXPECT_FALSE(empty->HitTest(canvas, 550, 250));
}

TEST_F(TextRectTest, RecordsOfBothVersionsAndCutLines)
{
    auto f = MakeFrame({QStringLiteral("x"), QString(300, u'y')}, {10, 20, 410, 220}, 2, 30);
    f->Font.weight = 700;
    pf::BinaryWriter w;
    f->SaveToStream(w);
    pf::BinaryReader r(w.data());
    TTextRect back;
    back.LoadFromStream(r);
    // The reader must consume exactly what was written, or whatever follows in a stream would be
    // read from the wrong place.
    EXPECT_TRUE(r.atEnd());
    // A frame line is cut to 250 characters, while a single text keeps 255.
    EXPECT_EQ(back.Lines, (QStringList{QStringLiteral("x"), QString(250, u'y')}));
    EXPECT_EQ(back.Alignment, 2);
    EXPECT_EQ(back.Font.height, 30);
    EXPECT_EQ(back.Font.weight, 700);
    EXPECT_EQ(back.Corners, f->Corners);
    EXPECT_EQ(back.LineTexts.size(), 2u);

    // Before version 60: a rectangle and quarter turns; three turns move the
    // corner roles three times.
    pf::BinaryWriter old;
    old.zeros(23);
    for (float v : {10.4f, 20.0f, 110.0f, 70.0f})
        old.f32(v);
    old.i32(3);
    old.u8(0);
    QByteArray name("Arial");
    // The length must be taken before the padding to 20 bytes, so that it counts the 5 letters
    // alone.
    old.u8(uint8_t(name.size()));
    name.resize(20, '\0');
    old.bytes(name);
    old.u8(0);
    old.i32(0);
    old.i32(30);
    old.i32(1);
    // The text's length is stored twice, as a 32-bit number and as a byte before the characters.
    old.i32(2);
    old.u8(2);
    old.bytes("hi");
    // Selects the old layout for the read below and restores the version at the end of the test.
    const pf::ScopedValue v(G.FileVersion, int32_t(55));
    pf::BinaryReader ro(old.data());
    TTextRect o;
    o.LoadFromStream(ro);
    EXPECT_TRUE(ro.atEnd());
    // Rectangle (10,20)-(110,70); after three moves corner 0 is the old corner 1.
    EXPECT_EQ(o.Corners[0], (TFloatPoint{110, 20}));
    EXPECT_EQ(o.Corners[1], (TFloatPoint{110, 70}));
    EXPECT_EQ(o.Corners[3], (TFloatPoint{10, 20}));
    EXPECT_EQ(o.Lines, QStringList{QStringLiteral("hi")});
}

TEST_F(TextRectTest, CollapsedFrameComesBackAtItsNextDraw)
{
    QImage image(300, 300, QImage::Format_RGB32);
    pf::Canvas canvas(image);
    // The frame is only 2 wide and its font height is 0; drawing has to repair both.
    auto f = MakeFrame({QStringLiteral("a")}, {10, 10, 12, 200}, 0, 0);
    f->Draw(canvas);
    // This is the top left corner plus 100 each way, so the old height of 190 is not kept either.
    EXPECT_EQ(f->Corners[2], (TFloatPoint{110, 110}));
    EXPECT_EQ(f->Font.height, 1);
}

TEST_F(TextRectTest, ContactStoresItsRealTextWhileNamesAreShown)
{
    auto k = MakeContact(QStringLiteral("VCC"), QStringLiteral("P1"), {10, 10});
    EXPECT_EQ(k->Kind, kKontakt);
    EXPECT_EQ(k->Font.height, 18);
    const pf::ScopedValue names(G.ShowContactNames, uint8_t(1));
    // From here the contact shows P1, yet the record must still carry VCC.
    k->SetTextAndFont(k->ContactName, k->Font, 0, 18);
    pf::BinaryWriter w;
    k->SaveToStream(w);
    EXPECT_EQ(k->Text, QStringLiteral("P1"));  // the name is shown again
    pf::BinaryReader r(w.data());
    TKontakt back;
    back.LoadFromStream(r);
    EXPECT_TRUE(r.atEnd());
    // Names are still switched on during the read, so the real text goes to SavedText and the name
    // is what shows.
    EXPECT_EQ(back.SavedText, QStringLiteral("VCC"));
    EXPECT_EQ(back.ContactName, QStringLiteral("P1"));
    EXPECT_EQ(back.Text, QStringLiteral("P1"));
}

}  // namespace
