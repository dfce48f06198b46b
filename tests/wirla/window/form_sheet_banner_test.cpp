// The form-sheet banner above the rulers (its picture saved to
// BT_SCREENSHOT_DIR when set) and the wheel's side effects on link hover and
// on elements being placed.
#include "platform/ui/paint_box.h"
#include "wirla/elements/rechteck.h"
#include "wirla/elements/text.h"
#include "wirla/page/page_tools.h"
#include "wirla/window/form1.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <QWheelEvent>

using namespace wirla;

namespace {

// Each test starts with one shown window of language 0 and a reset global state. The window's data
// lies in a temporary directory that is declared before the window, so it is still there when the
// window is destroyed.
class BannerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        ResetState();
        form = make(0);
    }
    void TearDown() override
    {
        // The window goes first, while the globals it was built on still hold its state; resetting
        // them before would let its destructor run against cleared ones.
        form.reset();
        ResetState();
    }
    // Builds a shown window with its first page unlocked for painting and at zoom 1. The language
    // number is part of the data path ("data0/", "data1/"), so windows of different languages in
    // one test do not share files.
    std::unique_ptr<TForm1> make(int language)
    {
        auto f = std::make_unique<TForm1>(dir.filePath(QStringLiteral("data%1/").arg(language)), language);
        f->resize(900, 600);
        f->show();
        QApplication::processEvents();
        f->CurrentPage->PaintLocked = 0;
        f->CurrentPage->SetZoom(1);
        f->RefreshPage();
        return f;
    }
    bool bannerShown() const { return form->Panel_Formblatt->isVisibleTo(form.get()); }
    void clickBanner(Qt::MouseButton b = Qt::LeftButton)
    {
        const QPointF p(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, p, form->L_Formblatt->mapToGlobal(p), b, b, Qt::NoModifier);
        QApplication::sendEvent(form->L_Formblatt, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, form->L_Formblatt->mapToGlobal(p), b, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(form->L_Formblatt, &release);
    }
    // The turn goes into the angle delta, where 120 is one notch of an ordinary wheel; the pixel
    // delta stays empty.
    void wheel(int dy)
    {
        const QPointF p(200, 150);
        QWheelEvent ev(p, form->PaintBox1->mapToGlobal(p), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->PaintBox1, &ev);
    }

    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;
};

TEST_F(BannerWindow, FollowsFormSheetEditingAndPageSwitches)
{
    ASSERT_NE(form->Panel_Formblatt, nullptr);
    EXPECT_FALSE(bannerShown());
    QAction* item = form->Act(QStringLiteral("Hintergrundbearbeiten"));
    ASSERT_NE(item, nullptr);

    form->Execute(QStringLiteral("Hintergrundbearbeiten"));
    TEditor* first = form->CurrentPage;
    EXPECT_TRUE(first->EditingFormSheet);
    EXPECT_TRUE(bannerShown());
    EXPECT_TRUE(item->isChecked());
    // At the top of the page area, above the horizontal ruler.
    QApplication::processEvents();
    // Both heights are taken in window coordinates, since the banner and the ruler need not have
    // the same parent.
    const int bannerY = form->Panel_Formblatt->mapTo(form.get(), QPoint(0, 0)).y();
    EXPECT_LT(bannerY, form->PB_Horz->mapTo(form.get(), QPoint(0, 0)).y());
    EXPECT_GE(form->Panel_Formblatt->width(), form->PB_Horz->width());
    const QString shots = QString::fromLocal8Bit(qgetenv("BT_SCREENSHOT_DIR"));
    if (!shots.isEmpty())
        form->grab().save(shots + QStringLiteral("/wirla_form_sheet_banner.png"));

    // A page that edits its drawing hides it; coming back shows it again.
    form->AddPage(QStringLiteral("Zwei"));
    EXPECT_FALSE(form->CurrentPage->EditingFormSheet);
    EXPECT_FALSE(bannerShown());
    form->Blatt_Tabs->setCurrentIndex(0);
    EXPECT_EQ(form->CurrentPage, first);
    EXPECT_TRUE(bannerShown());

    // A right click does nothing; a left click ends the editing.
    clickBanner(Qt::RightButton);
    EXPECT_TRUE(first->EditingFormSheet);
    clickBanner();
    EXPECT_FALSE(first->EditingFormSheet);
    EXPECT_FALSE(bannerShown());
    EXPECT_FALSE(item->isChecked());
    // The click is the menu's toggle: once more turns it on again.
    clickBanner();
    EXPECT_TRUE(first->EditingFormSheet);
    EXPECT_TRUE(bannerShown());
}

TEST_F(BannerWindow, CaptionInThreeLanguages)
{
    EXPECT_EQ(form->L_Formblatt->text(), QStringLiteral("Formblatt wird bearbeitet - hier klicken zum Beenden"));
    EXPECT_EQ(form->L_Formblatt->accessibleName(), form->L_Formblatt->text());
    // The new window is complete before the assignment destroys the old one, so two windows exist
    // for a moment.
    form = make(1);
    EXPECT_EQ(form->L_Formblatt->text(), QStringLiteral("Editing the form - click here to finish"));
    form = make(2);
    EXPECT_EQ(form->L_Formblatt->text(), QString::fromUtf8("Formulaire en cours d'édition - cliquer ici pour terminer"));
}

TEST_F(BannerWindow, WheelClearsLinkHoverAndKeepsPlacedElementsUnderThePointer)
{
    TEditor* ed = form->CurrentPage;
    TText hovered;
    G.LinkKind = 2;
    // This points to a local variable, so the wheel has to drop the pointer as well as the kind;
    // one left behind would outlive the text.
    G.LinkText = &hovered;
    wheel(120);
    EXPECT_FLOAT_EQ(ed->Zoom(), 1.2f);
    EXPECT_EQ(G.LinkKind, 0);
    EXPECT_EQ(G.LinkText, nullptr);

    // Elements being placed: the anchor is a page point, so after a zoom
    // the same pointer move puts them where it would have without one.
    ed->TakeSnapshot();
    auto r = std::make_unique<TRechteck>();
    r->SetRect({100, 100, 200, 150});
    r->SetSelected(true);
    // The page's list takes ownership in the next step; this plain pointer is kept to read the
    // bounds after the placing.
    TRechteck* pasted = r.get();
    ed->Elements().push_back(std::move(r));
    TPageTools& tools = ed->Tools();
    // The anchor is the centre of the rectangle, which spans 100 to 200 across and 100 to 150
    // down.
    tools.StartPlacing({150, 125});
    wheel(120);
    EXPECT_FLOAT_EQ(ed->Zoom(), 1.44f);
    EXPECT_EQ(ed->Tool, ToolPlacing);
    auto at = [](TFloatPoint p, TPageButton b = TPageButton::None, bool held = false) {
        TPageEvent ev;
        ev.Button = b;
        ev.LeftHeld = held;
        ev.Page = p;
        return ev;
    };
    tools.Move(at({170, 125}));
    // The shift counts from the anchor and not from the last move: 250 - 150 = 100 and 225 - 125 =
    // 100. The left edge therefore goes from 100 to 200 and the top from 100 to 200; adding up the
    // moves would give more.
    tools.Move(at({250, 225}));
    tools.Press(at({250, 225}, TPageButton::Left, true));
    tools.Release(at({250, 225}, TPageButton::Left));
    const TFloatRect placed = pasted->GetBounds(nullptr);
    EXPECT_FLOAT_EQ(placed.Left, 200);
    EXPECT_FLOAT_EQ(placed.Top, 200);
    EXPECT_FLOAT_EQ(placed.Right, 300);
    EXPECT_FLOAT_EQ(placed.Bottom, 250);
}

}  // namespace
