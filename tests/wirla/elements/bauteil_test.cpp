// Components: labels, numbers, transforms, their stored record (a fixture
// read and written back byte for byte), their SVG; the number queries of
// automatic numbering; and the texts showcase against its golden picture.
#include "platform/scoped_value.h"
#include "tools/wirla_fixtures.h"
#include "tools/wirla_text_fixtures.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/numbering.h"

#include "support/test_support.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numbers>

using namespace wirla;
using namespace wirla::fixtures;

namespace {

// Clears the shared state that making and loading components leaves behind. TearDown() runs after
// the test body has returned, so the components held in its local variables are already destroyed
// by then. The numbering and picture tests further down are plain tests without this reset.
class BauteilTest : public ::testing::Test {
protected:
    void TearDown() override { ResetState(); }
};

// mkpath() creates missing parent folders and accepts an existing one. Should it fail, the
// caller's check on saving the picture reports it.
QString outputDir()
{
    const QString dir = QStringLiteral(BT_BIN_DIR "/../test-output");
    QDir().mkpath(dir);
    return dir;
}

TEST_F(BauteilTest, AutomaticNumberShowsInTheIdentifier)
{
    auto b = MakeResistor({0, 0}, QStringLiteral("R"), 12, QStringLiteral("10k"));
    EXPECT_EQ(b->DesignatorLabel->DisplayText, QStringLiteral("R12"));
    EXPECT_TRUE(b->DesignatorLabel->IsDesignatorLabel);
    EXPECT_TRUE(b->ValueLabel->IsValueLabel);
    // With automatic numbering off the identifier belongs to the user: SetNumber(13) must leave
    // the label's text at R12.
    b->AutoNumbering = false;
    b->SetNumber(13);
    EXPECT_EQ(b->DesignatorLabel->Text, QStringLiteral("R12"));
    EXPECT_EQ(b->Kind, kBauteil);
    EXPECT_GE(b->Id, 0);
    // Valid ids end at 0x7FFFFFF7; the top eight values of a signed 32-bit integer stay out of the
    // range.
    EXPECT_LT(b->Id, 0x7FFFFFF8);
}

TEST_F(BauteilTest, HiddenValueLabelStillHitsButDoesNotGrowTheBounds)
{
    QImage image(400, 300, QImage::Format_RGB32);
    pf::Canvas canvas(image);
    auto b = MakeResistor({50, 100}, QStringLiteral("R"), 1, QStringLiteral("10k"));
    const TFloatRect shown = b->GetBounds(nullptr);
    // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre of the label. It is
    // taken while the value is still shown and used for the hit once it is hidden.
    const TFloatPoint v = MidPoint(b->ValueLabel->Corners[0], b->ValueLabel->Corners[2]);
    b->ShowValue = false;
    // The value label is what reaches lowest, so hiding it must pull the bottom edge up.
    EXPECT_LT(b->GetBounds(nullptr).Bottom, shown.Bottom);
    EXPECT_TRUE(b->HitTest(canvas, int(v.X), int(v.Y)));
    // A far corner of the canvas as a counter-check, so that a hit test answering true everywhere
    // would fail.
    EXPECT_FALSE(b->HitTest(canvas, 390, 290));
}

TEST_F(BauteilTest, ShiftLeavesLabelsUnrotatedWhileBodyAndReferenceTurn)
{
    auto b = MakeResistor({100, 100}, QStringLiteral("R"), 1, QStringLiteral("1k"));
    b->OriginOffset = {20, 20};
    // OriginOffset counts from the anchor, so the reference point on the page is the anchor plus
    // (20, 20).
    const TFloatPoint ref{b->GetAnchor().X + 20, b->GetAnchor().Y + 20};
    // A copy, not a reference: it has to keep the corners as they were before the turn.
    const auto label = b->DesignatorLabel->Corners;
    const TFloatPoint centre{0, 0};
    // Holds Shift down for the rest of the test and puts the old value back when the scope ends.
    const pf::ScopedValue shift(G.ShiftHeld, uint8_t(1));
    b->RotateAbout(centre, std::numbers::pi / 2);
    EXPECT_EQ(b->DesignatorLabel->Corners, label);
    // RotatePoint() takes degrees where RotateAbout() takes radians, so 90 here is the same turn
    // as pi / 2 above.
    const TFloatPoint turned = RotatePoint(ref, centre, 90);
    const TFloatPoint a = b->GetAnchor();
    // The turn may move the anchor as well as the offset, so their sum is compared: that is where
    // the reference point really lies.
    EXPECT_NEAR(a.X + b->OriginOffset.X, turned.X, 1e-3);
    EXPECT_NEAR(a.Y + b->OriginOffset.Y, turned.Y, 1e-3);
}

TEST_F(BauteilTest, SnapsOnlyOntoFreeLineEnds)
{
    auto b = MakeResistor({100, 100}, QStringLiteral("R"), 1, QStringLiteral("1k"));
    // One unit off in both directions from the line end at (100, 120); the snap must land exactly
    // on it.
    TFloatPoint end{101, 121};
    EXPECT_TRUE(b->SnapPoint(end));
    EXPECT_EQ(end, (TFloatPoint{100, 120}));
    // The flag is shared state and must read 0 after the call, or it could affect later snaps.
    EXPECT_EQ(G.SnapEndsOnly, 0);
}

TEST_F(BauteilTest, FixtureReadsAndWritesBackByteForByte)
{
    // The fixture was written once by MakeResistor (R12, 10k); its
    // fields are checked here one by one.
    const QByteArray data = bt_test::readAll(bt_test::fixture(QStringLiteral("wirla/resistor_r12.wst")));
    // Stops here when the file is missing or empty, before the reader fails on it with a less
    // clear message.
    ASSERT_FALSE(data.isEmpty());
    TElementList list = ReadStream(data);
    ASSERT_EQ(list.size(), 1u);
    // The kind is checked before the static_cast, which would be undefined behaviour on another
    // element type.
    ASSERT_EQ(list[0]->Kind, kBauteil);
    auto& b = static_cast<TBauteil&>(*list[0]);
    EXPECT_EQ(b.DesignatorPrefix, QStringLiteral("R"));
    EXPECT_EQ(b.Number, 12);
    EXPECT_TRUE(b.AutoNumbering);
    EXPECT_EQ(b.DesignatorLabel->DisplayText, QStringLiteral("R12"));
    EXPECT_EQ(b.ValueLabel->Text, QStringLiteral("10k"));
    EXPECT_EQ(b.LibraryCaption, QStringLiteral("Resistor, 0.25 W"));
    EXPECT_EQ(b.PartsListText, QStringLiteral("metal film"));
    EXPECT_EQ(b.Body->Children.size(), 5u);
    EXPECT_EQ(CollectKontakte(b.Body->Children).size(), 2u);
    // Loading enters the component in this shared list as a bare pointer, which is why its removal
    // is checked at the end.
    EXPECT_EQ(G.LoadedComponents, std::vector<TBauteil*>{&b});
    // Writing back also covers what the checks above do not name: a value lost or changed on the
    // way through makes the bytes differ.
    EXPECT_EQ(WriteStream(list), data);

    // Its SVG is well-formed and renders, with ink at the identifier.
    QTemporaryDir dir;
    const QString svg = dir.path() + QStringLiteral("/r.svg"), png = dir.path() + QStringLiteral("/r.png");
    bt_test::writeAll(svg, Svg(list, 400, 200, QStringLiteral("R12")));
    const bt_test::ProcessRun lint = bt_test::runProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), svg});
    EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();
    // The output size equals the SVG's own 400 by 200, so one page unit becomes one pixel and the
    // label's corners serve as pixel coordinates below.
    const bt_test::ProcessRun r = bt_test::runProgram(
        QStringLiteral("rsvg-convert"), {QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-w"), QStringLiteral("400"), QStringLiteral("-h"),
                                   QStringLiteral("200"), QStringLiteral("-o"), png, svg});
    // An assertion, unlike the one for xmllint, because without the PNG there is nothing left to
    // examine.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(400, 200));
    const TText& id = *b.DesignatorLabel;
    // The label is upright, so corner 0 to 1 gives its width and 0 to 3 its height. Each pixel
    // darker than mid-grey adds one; more than 20 means that text was drawn there, not just a
    // stray dot.
    int dark = 0;
    for (int y = int(id.Corners[0].Y); y < int(id.Corners[3].Y); ++y)
        for (int x = int(id.Corners[0].X); x < int(id.Corners[1].X); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 20);
    // Destroys the component, so b and id are dangling from here on. Its pointer must have left
    // the shared list by then.
    list.clear();
    EXPECT_TRUE(G.LoadedComponents.empty());
}

TEST_F(BauteilTest, LongStringsAreCutToTheirField)
{
    auto b = MakeResistor({0, 0}, QStringLiteral("R"), 1, QStringLiteral("1k"));
    b->LibraryCaption = QString(300, u'c');
    // Just one character over the limit, where the caption above is 50 over; both must come back
    // with exactly 250.
    b->PartsListText = QString(251, u'p');
    TElementList list;
    list.push_back(std::move(b));
    TElementList back = ReadStream(WriteStream(list));
    auto& r = static_cast<TBauteil&>(*back[0]);
    EXPECT_EQ(r.LibraryCaption, QString(250, u'c'));
    EXPECT_EQ(r.PartsListText, QString(250, u'p'));
}

TEST_F(BauteilTest, ChildrenAndParentsUnlinkWhenOneGoes)
{
    auto parent = MakeResistor({0, 0}, QStringLiteral("U"), 1, QStringLiteral("LM324"));
    parent->IsParent = true;
    auto child = MakeResistor({0, 200}, QStringLiteral("U"), 1, QStringLiteral("LM324"));
    // The link has two sides: SetParent() fills the child's parent id and its labels' parent, and
    // the parent's list of children is filled by hand on the next line.
    child->SetParent(parent.get());
    parent->Children.push_back(child.get());
    EXPECT_EQ(child->ParentId, parent->Id);
    EXPECT_EQ(child->DesignatorLabel->ParentComponent, parent.get());
    // The child is found through one of its labels; 0 is its place in the parent's list.
    EXPECT_EQ(TBauteil::ChildIndexOf(*parent, child->ValueLabel.get()), 0);
    child->Highlighted = true;
    EXPECT_TRUE(parent->FamilyHighlighted());
    // The child goes first while the parent lives on. It has to take itself off the parent's list,
    // or FamilyHighlighted() would follow a pointer to a destroyed component.
    child.reset();
    EXPECT_TRUE(parent->Children.empty());
    EXPECT_FALSE(parent->FamilyHighlighted());
}

// ---------------------------------------------------------------- numbering

TEST(Numbering, SplitsIdentifiersIntoPrefixAndNumber)
{
    // Only digits at the very end count as the number: X007 gives X and 7, while IC3A ends in a
    // letter and stays whole. Without a number the result is 0, and a text of digits alone has an
    // empty prefix. 2147483647 is the largest value that fits.
    const struct {
        const char* text;
        const char* prefix;
        int number;
    } cases[] = {
        {"R12", "R", 12},  {"R", "R", 0},         {"IC3A", "IC3A", 0}, {"X007", "X", 7},
        {"12", "", 12},    {"", "", 0},           {"C 4", "C ", 4},    {"R2147483647", "R", 2147483647},
        // Digits beyond 32 bits are no number: they stay in the prefix.
        {"R99999999999", "R99999999999", 0},
    };
    for (const auto& c : cases) {
        const TIdentifier id = SplitIdentifierText(QString::fromLatin1(c.text));
        EXPECT_EQ(id.Prefix, QString::fromLatin1(c.prefix)) << c.text;
        EXPECT_EQ(id.Number, c.number) << c.text;
    }
    auto b = MakeResistor({0, 0}, QStringLiteral("R"), 5, QStringLiteral("1k"));
    EXPECT_EQ(SplitIdentifier(*b), (TIdentifier{QStringLiteral("R"), 5}));
}

TEST(Numbering, NextInsertedResistorFollowsTheHandNumberedOne)
{
    TElementList page;
    auto hand = MakeResistor({0, 0}, QStringLiteral("R"), 0, QStringLiteral("1k"));
    // The number field holds 0 and only the label says R2, so the highest number has to be read
    // from the text of a part numbered by hand.
    hand->AutoNumbering = false;
    hand->DesignatorLabel->SetText(QStringLiteral("R2"));
    page.push_back(std::move(hand));
    page.push_back(MakeResistor({0, 100}, QStringLiteral("C"), 9, QStringLiteral("1n")));
    auto added = MakeResistor({0, 200}, QStringLiteral("R"), 1, QStringLiteral("1k"));
    // The new part is not on the page yet, so its own number does not count. The highest R is 2
    // and C9 has another prefix, which gives R3.
    AssignNextNumber(page, *added);
    EXPECT_EQ(added->DesignatorLabel->DisplayText, QStringLiteral("R3"));
    EXPECT_EQ(MaxComponentNumber(page, QStringLiteral("C")), 9);
    // A prefix not on the page gives 0, so its first part would get number 1.
    EXPECT_EQ(MaxComponentNumber(page, QStringLiteral("L")), 0);

    // A pasted R5 on a page whose highest R is 7 becomes R8.
    page.push_back(MakeResistor({0, 300}, QStringLiteral("R"), 7, QStringLiteral("1k")));
    auto pasted = MakeResistor({0, 400}, QStringLiteral("R"), 5, QStringLiteral("1k"));
    // The pasted 5 is not kept although no R5 is on the page: the number is the highest one plus
    // one, and gaps are not filled.
    AssignNextNumber(page, *pasted);
    EXPECT_EQ(pasted->Number, 8);
}

TEST(Numbering, NestedComponentsCountSoNoNumberRepeats)
{
    TElementList page;
    page.push_back(MakeResistor({0, 0}, QStringLiteral("R"), 3, QStringLiteral("1k")));
    auto group = std::make_unique<TGruppe>();
    // R9 sits inside a group and R11 further down inside another component's body. A search of the
    // top level alone would find only R3 and hand out R4.
    group->Children.push_back(MakeResistor({0, 100}, QStringLiteral("R"), 9, QStringLiteral("1k")));
    page.push_back(std::move(group));
    auto outer = MakeResistor({0, 200}, QStringLiteral("X"), 1, QString());
    outer->Body->Children.push_back(MakeResistor({0, 300}, QStringLiteral("R"), 11, QStringLiteral("1k")));
    page.push_back(std::move(outer));
    // R3, R9, X1 and R11; the group itself is no component.
    EXPECT_EQ(CollectComponents(page).size(), 4u);
    EXPECT_EQ(MaxComponentNumber(page, QStringLiteral("R")), 11);
    auto dropped = MakeResistor({0, 400}, QStringLiteral("R"), 1, QStringLiteral("1k"));
    AssignNextNumber(page, *dropped);
    EXPECT_EQ(dropped->Number, 12);
}

// ---------------------------------------------------------------- picture

// Texts at 0, 90 and 33 degrees, sheared, mirrored with and without Shift,
// smoothed and plain, frames, a contact and a component. The golden picture
// was made once from this drawing and checked by eye; after an intended
// change, look at <build>/test-output/wirla_texts.png and copy it over
// tests/fixtures/wirla/texts_golden.png.
TEST(TextPicture, MatchesTheGoldenPicture)
{
    const TElementList list = TextShowcase();
    const QImage ours = RenderTexts(list, QSize(kTextShowcaseWidth, kTextShowcaseHeight), 1.0);
    // Saved before the comparison, so the picture is there to look at when the test fails.
    ASSERT_TRUE(ours.save(outputDir() + QStringLiteral("/wirla_texts.png")));
    const QImage golden(bt_test::fixture(QStringLiteral("wirla/texts_golden.png")));
    // Also catches a golden picture that could not be loaded, as a null image has size 0 by 0.
    ASSERT_EQ(golden.size(), ours.size());
    // A few edge pixels may differ with the rasteriser's rounding; a missing
    // or moved word changes thousands.
    EXPECT_LT(bt_test::differingPixels(ours, golden, 40), 200);
}

}  // namespace

namespace {

// The ink of every free text and of the component of the showcase: ours,
// and their SVG rasterised by rsvg-convert. Placement, turn, shear and
// mirror must agree; the sizes differ by a few per cent, as the SVG gives
// texts a whole point size (frames clip and links mark only on the page,
// so they stay out).
QRect inkBox(const QImage& image)
{
    // Starts as a null rectangle, which leaves a union unchanged: the first dark pixel gives a box
    // of 1 by 1 and later ones widen it. A picture without ink returns the null box, which callers
    // can test with isEmpty().
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(TextPicture, SvgInkAgreesWithThePicture)
{
    TElementList list = TextShowcase();
    // True means dropped. Components stay; anything else must be a text of kind kText that is
    // neither a link target nor a web address.
    std::erase_if(list, [](const auto& e) {
        if (e->Kind == kBauteil)
            return false;
        const auto* t = dynamic_cast<const TText*>(e.get());
        return !t || e->Kind != kText || t->IsLinkTarget || t->IsWebAddress();
    });
    // Guards against a filter that drops too much, which would let the loop below pass with little
    // or nothing compared.
    ASSERT_GE(list.size(), 12u);
    const QSize size(kTextShowcaseWidth, kTextShowcaseHeight);
    QTemporaryDir dir;
    for (auto& e : list) {
        e->Mark = 0;
        TElementList one;
        // Each element is drawn alone so that the ink box is its own. The move leaves a null
        // pointer in list, which must not be used after this loop.
        one.push_back(std::move(e));
        const QRect ours = inkBox(RenderTexts(one, size, 1.0));
        const QString svg = dir.path() + QStringLiteral("/t.svg"), png = dir.path() + QStringLiteral("/t.png");
        bt_test::writeAll(svg, Svg(one, size.width(), size.height(), QStringLiteral("t")));
        const bt_test::ProcessRun r = bt_test::runProgram(
            QStringLiteral("rsvg-convert"), {QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-w"),
                                             QString::number(size.width()), QStringLiteral("-h"),
                                             QString::number(size.height()), QStringLiteral("-o"), png, svg});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QRect theirs = inkBox(QImage(png));
        // The allowance grows with the ink because the sizes differ in proportion: ink 160 wide
        // and 32 high may be off by 3 + 10 = 13 pixels across and 3 + 2 = 5 down.
        const int tolX = 3 + ours.width() / 16, tolY = 3 + ours.height() / 16;
        const auto* t = dynamic_cast<const TText*>(one[0].get());
        const std::string what = t ? t->Text.toStdString() : "component";
        // Two empty boxes would agree with each other, so an element that leaves no ink has to
        // fail here first.
        ASSERT_FALSE(ours.isEmpty()) << what;
        EXPECT_NEAR(theirs.left(), ours.left(), tolX) << what;
        EXPECT_NEAR(theirs.top(), ours.top(), tolY) << what;
        EXPECT_NEAR(theirs.right(), ours.right(), tolX) << what;
        EXPECT_NEAR(theirs.bottom(), ours.bottom(), tolY) << what;
    }
}

}  // namespace
