/*
 * Checks the dialog for a new board, from the lengths typed on its three pages to the work area,
 * the outline object and the zero point that come out. Page 0 is an empty area, page 1 a rectangle
 * and page 2 a round board. The tests choose a page, fill its fields and then ask the dialog for
 * its result, its label colours or its answer to closing. Language, unit and zero point position
 * come from G, and AddBoardOutline writes to G.Objekte and G.Nullpunkt, so each test sets the
 * values it depends on.
 */
#include "platform/ui/message_box.h"
#include "platiq/editor/editor_test_support.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/objekt.h"
#include "platiq/model/objekt_list.h"
#include "platiq/panels/neu_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>

using namespace plq;

namespace {

class NewBoardTest : public EditorTest {
protected:
    void TearDown() override
    {
        // G outlives a single test, so an outline left in the list would still be there for the
        // next one.
        G.Objekte.Clear();
        EditorTest::TearDown();
    }
    static QColor Shown(const QLabel* l) { return l->palette().color(QPalette::WindowText); }
};

}  // namespace

TEST_F(NewBoardTest, TheWorkingAreaIsLimitedTo500mmEachWay)
{
    // Lengths go in as millimetres and come out at 10000 units to the millimetre. The margin
    // counts on both sides: 480 + 2 * 20 = 520 mm gives 5200000, over the limit of 5000000, while
    // a margin of 10 lands exactly on it and is still accepted. In the case of 99.99 and 0.01
    // neither float is exact in binary, yet the sum must come out as 1000100 to the unit.
    struct Case {
        const char* why;
        int page;
        float a, b, margin;  // page 1: width, height; page 2: diameter
        int32_t w, h;
        bool accepted;
    } cases[] = {
        {"480 x 100 margin 20: 520 mm wide", 1, 480, 100, 20, 5200000, 1400000, false},
        {"480 x 100 margin 10: exactly 500 mm", 1, 480, 100, 10, 5000000, 1200000, true},
        {"100 x 480 margin 20: too high", 1, 100, 480, 20, 1400000, 5200000, false},
        {"round 100 margin 20", 2, 100, 0, 20, 1400000, 1400000, true},
        {"round 480 margin 20", 2, 480, 0, 20, 5200000, 5200000, false},
        {"round 99.99 margin 0.01", 2, 99.99f, 0, 0.01f, 1000100, 1000100, true},
        {"empty 500 x 500", 0, 500, 500, 0, 5000000, 5000000, true},
    };
    for (int language : {0, 1}) {
        G.Language = uint8_t(language);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.why);
            TNeuDlg dlg;
            dlg.SetPage(c.page);
            if (c.page == 0) {
                dlg.SE_Leer_X->SetValue(c.a);
                dlg.SE_Leer_Y->SetValue(c.b);
            } else if (c.page == 1) {
                dlg.SE_Rect_X->SetValue(c.a);
                dlg.SE_Rect_Y->SetValue(c.b);
                dlg.SE_Rect_Rand->SetValue(c.margin);
            } else {
                dlg.SE_Rund_DM->SetValue(c.a);
                dlg.SE_Rund_Rand->SetValue(c.margin);
            }
            dlg.UpdateResult();
            int32_t w = 0;
            int32_t h = 0;
            dlg.GetWorkArea(w, h);
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
            if (c.page == 1) {
                // Width and height are coloured separately: 480 x 100 with margin 20 turns only
                // the width red.
                EXPECT_EQ(Shown(dlg.L_Rect_Breite), c.w <= 5000000 ? QColor(Qt::black) : QColor(Qt::red));
                EXPECT_EQ(Shown(dlg.L_Rect_Hoehe), c.h <= 5000000 ? QColor(Qt::black) : QColor(Qt::red));
            }
            if (c.page == 2) {
                EXPECT_EQ(Shown(dlg.L_Rund_Breite), c.w <= 5000000 ? QColor(Qt::black) : QColor(Qt::red));
            }
            // Set up just before the query, so the boxes counted are those FormCloseQuery raises
            // and not any from filling the fields.
            pf::ui::ScopedMsgResponder boxes;
            EXPECT_EQ(dlg.FormCloseQuery(), c.accepted);
            if (c.accepted) {
                EXPECT_TRUE(boxes.requests().empty());
            } else {
                // Stops the test here when no box came, since front() on an empty list is
                // undefined.
                ASSERT_EQ(boxes.requests().size(), 1u);
                EXPECT_EQ(boxes.requests().front().text,
                          language == 0 ? QStringLiteral("Die Arbeitsfläche darf max. 500x500 mm betragen!")
                                        : QStringLiteral("The board is too big!"));
            }
        }
    }
}

TEST_F(NewBoardTest, TheResultingSizeIsShownInTheDisplayUnit)
{
    TNeuDlg dlg;
    dlg.SetPage(1);
    dlg.SE_Rect_X->SetValue(480);
    dlg.SE_Rect_Rand->SetValue(20);
    dlg.UpdateResult();
    EXPECT_EQ(dlg.L_Rect_Breite->text(), QStringLiteral("520.00 mm"));
    // The height field is left as the dialog fills it: 140 mm is its 100 mm plus twice the margin
    // of 20.
    EXPECT_EQ(dlg.L_Rect_Hoehe->text(), QStringLiteral("140.00 mm"));
    // The unit changes after the dialog is built, so the fields can only pick it up when it is
    // shown.
    G.UnitMil = 1;
    dlg.show();
    EXPECT_TRUE(dlg.SE_Rect_X->MIL()) << "every field follows the unit when the dialog is shown";
    EXPECT_TRUE(dlg.SE_Rund_Rand->MIL());
    int32_t w = 0;
    int32_t h = 0;
    dlg.GetWorkArea(w, h);
    // 140 mm is 5511.811... mil and does not come out even, hence a slack of ten units, which is 1
    // µm.
    EXPECT_NEAR(h, 1400000, 10) << "the mil fields hold the same lengths";
    EXPECT_EQ(dlg.L_Rect_Hoehe->text(), FormatLength(2, h));
    EXPECT_TRUE(dlg.L_Rect_Hoehe->text().endsWith(QStringLiteral(" mil")));
}

TEST_F(NewBoardTest, OutlinesAndZeroPointsOfEachShape)
{
    // Y runs downwards into the negative. With margin 20 and a height of 100 the top edge lies at
    // -200000 and the bottom edge at -(20 + 100) mm = -1200000; the zero point takes the left end
    // of one or the other. The round board gives the same numbers, as its bounding square counts.
    // Page 0 leaves the zero point as it was.
    struct Case {
        int page;
        bool zeroTop;
        TPoint zero;
    } cases[] = {
        {1, false, {200000, -1200000}},
        {1, true, {200000, -200000}},
        {2, false, {200000, -1200000}},
        {2, true, {200000, -200000}},
        {0, false, {123, -456}},
    };
    for (const Case& c : cases) {
        // The trace number joins both inputs: 21 is page 2 with the zero point at the top.
        SCOPED_TRACE(c.page * 10 + c.zeroTop);
        G.Objekte.Clear();
        G.NullpunktOben = c.zeroTop;
        G.Nullpunkt = TPoint{123, -456};
        TNeuDlg dlg;
        dlg.SetPage(c.page);
        dlg.SE_Rect_X->SetValue(160);
        dlg.SE_Rect_Y->SetValue(100);
        dlg.SE_Rect_Rand->SetValue(20);
        dlg.SE_Rund_DM->SetValue(100);
        dlg.SE_Rund_Rand->SetValue(20);
        dlg.AddBoardOutline();
        EXPECT_EQ(G.Nullpunkt, c.zero);
        if (c.page == 0) {
            EXPECT_TRUE(G.Objekte.Empty());
            continue;
        }
        ASSERT_EQ(G.Objekte.Count(), 1);
        const TObjekt& o = *G.Objekte[0];
        EXPECT_EQ(o.Layer, 7);
        EXPECT_EQ(o.Clearance, 0);
        EXPECT_EQ(o.Selected, 0);
        if (c.page == 1) {
            EXPECT_EQ(o.Kind, KindTrack);
            EXPECT_EQ(o.Width, 0);
            // The track runs from the top left corner over the right side and repeats its first
            // point at the end, which closes the outline. The right edge is 20 + 160 = 180 mm.
            const std::vector<TFPoint> expected = {MakeFPoint(200000, -200000), MakeFPoint(1800000, -200000),
                                                   MakeFPoint(1800000, -1200000), MakeFPoint(200000, -1200000),
                                                   MakeFPoint(200000, -200000)};
            EXPECT_EQ(o.Points, expected);
        } else {
            EXPECT_EQ(o.Kind, KindRing);
            // The centre is margin plus radius from the left and the top, 20 + 50 = 70 mm, and
            // Size1 is the radius of 50 mm.
            EXPECT_EQ(o.Pos, MakeFPoint(700000, -700000)) << "a round 100 mm board with margin 20";
            EXPECT_EQ(o.Size1, 500000);
            EXPECT_EQ(o.Size2, 500000) << "a line of zero width";
        }
    }
}

TEST_F(NewBoardTest, PagesButtonsAndPicturesFollowTheChoiceAndTheZeroPoint)
{
    for (int language : {0, 1}) {
        G.Language = uint8_t(language);
        // Reset in each round, because the round before leaves it at 1 and the pictures would
        // start out flipped.
        G.NullpunktOben = 0;
        TNeuDlg dlg;
        EXPECT_EQ(dlg.Page(), 0) << "page 0 at the start";
        EXPECT_EQ(dlg.E_Name->text(), language == 0 ? QStringLiteral("Neue Platine") : QStringLiteral("New board"));
        EXPECT_EQ(dlg.BoardName(), dlg.E_Name->text());
        // Taken while the zero point is at the bottom, as the reference for the flipped picture
        // further down.
        const QImage before = dlg.PageButtons[1]->icon().pixmap(QSize(64, 48)).toImage();
        for (int page = 0; page < 3; ++page) {
            QTest::mouseClick(dlg.PageButtons[size_t(page)], Qt::LeftButton);
            EXPECT_EQ(dlg.Page(), page);
            EXPECT_EQ(dlg.Pages->currentIndex(), page);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(dlg.PageButtons[size_t(i)]->palette().color(QPalette::ButtonText),
                          i == page ? QColor(Qt::red) : QColor(Qt::black));
            dlg.show();
            Shot(dlg, QStringLiteral("new_board_%1_%2.png").arg(page).arg(language == 0 ? "de" : "en"));
        }
        EXPECT_FALSE(dlg.GlyphsFlipped);
        // Calling show() on a visible dialog sends no show event, so it has to be hidden first for
        // the new zero point to be noticed.
        dlg.hide();
        G.NullpunktOben = 1;
        dlg.show();
        EXPECT_TRUE(dlg.GlyphsFlipped);
        // The second argument of mirrored() is the vertical one: top and bottom change places,
        // left and right stay.
        EXPECT_EQ(dlg.PageButtons[1]->icon().pixmap(QSize(64, 48)).toImage(), before.mirrored(false, true));
        dlg.hide();
        dlg.show();
        EXPECT_TRUE(dlg.GlyphsFlipped) << "flipped once only";
    }
}
