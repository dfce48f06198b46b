// The autorouter in the main window: docked among the tool options while
// the autoroute tool's button is down, a route laid from the window with its
// search window drawn and taken away again, one undo step, and its settings
// written to PLATIQ60.INI when the window closes.
#include "platform/ini_file.h"
#include "platiq/editor/board_view.h"
#include "platiq/editor/editor_test_support.h"
#include "platiq/editor/form1_test_support.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/undo.h"
#include "platiq/model/view_state.h"
#include "platiq/panels/autorouter_dlg.h"
#include "platiq/panels/autorouter_wiring.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTest>

using namespace plq;

namespace {

class AutoRouterWiringTest : public FormTest {
protected:
    void TearDown() override
    {
        wiring_.reset();
        FormTest::TearDown();
    }
    TForm1& OpenWired(int language = 1)
    {
        TForm1& form = Open(language);
        wiring_ = AttachAutoRouter(form);
        return form;
    }
    static TObjekt* Smd(double x, double y)
    {
        auto o = NewObjekt();
        InitSmdPad(*o, MakeFPoint(x, y), 15000, 15000, G.ActiveLayer);
        o->Clearance = 4000;
        return G.Objekte.Add(std::move(o));
    }

    std::unique_ptr<TAutoRouterWiring> wiring_;
};

TEST_F(AutoRouterWiringTest, DockedWhileTheToolIsChosen)
{
    TForm1& form = OpenWired();
    EXPECT_EQ(&Panels().AutoRouter, static_cast<TAutoRouterPanel*>(&wiring_->Panel()));
    QWidget* host = wiring_->ToolOptionsHost();
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(host->isVisible());
    form.Action("SB_AutoRoute")->setChecked(true);
    EXPECT_TRUE(host->isVisible());
    EXPECT_EQ(wiring_->Panel().Panel1->parentWidget(), host);
    QApplication::processEvents();
    Shot(form, "autorouter_docked.png");
    form.Action("SB_Standard")->setChecked(true);
    EXPECT_FALSE(host->isVisible());
    EXPECT_EQ(wiring_->Panel().Panel1->parentWidget(), &wiring_->Panel());
}

TEST_F(AutoRouterWiringTest, RouteFromTheWindowIsOneUndoStep)
{
    TForm1& form = OpenWired();
    G.ActiveLayer = 1;
    G.ToolMode = 11;
    TObjekt* a = Smd(200000, -300000);
    TObjekt* b = Smd(900000, -300000);
    a->Links = {b};
    b->Links = {a};
    a->Selected = b->Selected = 1;
    form.RepaintBoard();
    // A search window drawn twice in XOR leaves the view as it was.
    const QImage before = form.PaintBox1->pixels().image().copy();
    wiring_->ToggleSearchWindow({20, 30, 120, 40});
    EXPECT_NE(form.PaintBox1->pixels().image(), before);
    wiring_->ToggleSearchWindow({20, 30, 120, 40});
    EXPECT_EQ(form.PaintBox1->pixels().image(), before);
    const int count = G.Objekte.Count();
    EXPECT_EQ(wiring_->RouteSelectedConnection(), TRouteOutcome::Routed);
    EXPECT_EQ(wiring_->Panel().Progress1->format(), " Successful");
    ASSERT_EQ(G.Objekte.Count(), count + 1);
    form.TB_UndoClick();
    EXPECT_EQ(G.Objekte.Count(), count);
    EXPECT_EQ(G.Objekte[0]->Links.size(), 1u);
    G.ToolMode = 0;
}

// Escape pressed in the view while a route runs stops the wave and keeps the
// autoroute tool; the user's next Escape leaves it. Without a stopped wave
// the first Escape leaves the tool.
TEST_F(AutoRouterWiringTest, EscapeThatStopsAWaveKeepsTheTool)
{
    TForm1& form = OpenWired();
    ASSERT_TRUE(ShowActive(form));
    form.Panel4->setFocus();
    QApplication::processEvents();
    QWidget* view = QApplication::focusWidget();
    ASSERT_TRUE(view && (view == form.Panel4 || form.Panel4->isAncestorOf(view)));
    G.ActiveLayer = 1;
    TObjekt* a = Smd(200000, -300000);
    TObjekt* b = Smd(900000, -300000);
    a->Links = {b};
    b->Links = {a};
    auto chooseTool = [&] {
        form.Action("SB_AutoRoute")->trigger();
        ASSERT_EQ(G.ToolMode, 11);
    };
    auto escape = [&] {
        QTest::keyClick(view, Qt::Key_Escape);
        QApplication::processEvents();
    };

    struct Case {
        const char* what;
        bool pressDuringRun;
    };
    for (const Case& c : {Case{"escape during the run", true}, Case{"no escape during the run", false}}) {
        SCOPED_TRACE(c.what);
        chooseTool();
        a->Selected = b->Selected = 1;
        const int count = G.Objekte.Count();
        if (c.pressDuringRun) {
            // Queued now, the key arrives while the wave runs.
            QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
        }
        const TRouteOutcome outcome = wiring_->RouteSelectedConnection();
        QApplication::processEvents();
        if (c.pressDuringRun) {
            EXPECT_NE(outcome, TRouteOutcome::Routed);
            EXPECT_EQ(G.Objekte.Count(), count);
            // The stopping Escape has reached the view's key and was spent there.
            EXPECT_EQ(G.ToolMode, 11);
            EXPECT_EQ(G.RouteEscaped, 0);
        } else {
            EXPECT_EQ(outcome, TRouteOutcome::Routed);
            EXPECT_EQ(G.ToolMode, 11);
            form.TB_UndoClick();
        }
        escape();
        EXPECT_EQ(G.ToolMode, 0);
        EXPECT_EQ(G.RouteEscaped, 0);
    }

    // A flag left by a stopped wave makes exactly one Escape stay in the tool.
    chooseTool();
    G.RouteEscaped = 1;
    escape();
    EXPECT_EQ(G.ToolMode, 11);
    EXPECT_EQ(G.RouteEscaped, 0);
    escape();
    EXPECT_EQ(G.ToolMode, 0);
}

TEST_F(AutoRouterWiringTest, SettingsAreWrittenWhenTheWindowCloses)
{
    OpenWired();
    wiring_->Panel().SE_AutoWidth->SetValue(0.6f);
    wiring_->Panel().SE_AutoAbstand->SetValue(0.25f);
    Close();
    wiring_.reset();
    pf::IniFile ini(SettingsFile());
    EXPECT_EQ(ini.ReadInteger("AutoRouter", "Width", 0), 6000);
    EXPECT_EQ(ini.ReadInteger("AutoRouter", "Abstand", 0), 2500);
    EXPECT_TRUE(ini.ReadBool("AutoRouter", "Raster", false));
    OpenWired();
    EXPECT_NEAR(wiring_->Panel().SE_AutoWidth->GetValue(), 0.6, 1e-6);
}

TEST_F(AutoRouterWiringTest, SearchWindowInViewPixels)
{
    G.Zoom = 0.001;
    G.BoardScrollPos = {0, 0};
    const QRect r = SearchWindowPixels({10, 5, 20, 8}, 8000);
    EXPECT_EQ(r.left(), 80);
    EXPECT_EQ(r.top(), 40);
    EXPECT_EQ(r.right(), 160);
    EXPECT_EQ(r.bottom(), 64);
}

}  // namespace
