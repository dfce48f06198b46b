// The autorouter panel: its routing grid and the text of it, its settings
// across a restart, its texts in three languages, and a route run through
// it on a small board; a picture of it in build-check/screenshots/.
#include "platform/ini_file.h"
#include "platiq/editor/editor_test_support.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/connectivity.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/platine.h"
#include "platiq/model/undo.h"
#include "platiq/panels/autorouter_dlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace plq;

namespace {

class AutoRouterPanelTest : public EditorTest {
protected:
    void TearDown() override
    {
        // A test may leave this pointing at its own local IniFile, which is gone by now, so it is
        // cleared before the project reset and the base class run.
        G.SettingsIni = nullptr;
        ResetProject();
        EditorTest::TearDown();
    }
};

TEST_F(AutoRouterPanelTest, RouteGridFollowsTheBoardGridAndTheUnit)
{
    TAutoRouter panel;
    EXPECT_NEAR(panel.SE_AutoWidth->GetValue(), 0.4, 1e-6);
    EXPECT_NEAR(panel.SE_AutoAbstand->GetValue(), 0.2, 1e-6);
    EXPECT_TRUE(panel.CB_Raster->isChecked());
    EXPECT_EQ(panel.Progress1->format(), " Bereit");
    G.Raster = 12700;
    // With the box ticked the routing grid derives from the board grid: 12700 is halved to 6350
    // here, while 2540 further down is doubled to 5080.
    EXPECT_DOUBLE_EQ(panel.GetRouteGrid(), 6350);
    panel.ShowRouteGrid();
    EXPECT_EQ(panel.L_Raster->text(), "0.635 mm");
    G.UnitMil = 1;
    panel.UpdateUnits();
    panel.ShowRouteGrid();
    // 6350 units at 254 per mil make 25 mil.
    EXPECT_EQ(panel.L_Raster->text(), "25 mil");
    G.UnitMil = 0;
    G.Raster = 2540;
    EXPECT_DOUBLE_EQ(panel.GetRouteGrid(), 5080);
    // Unticking the box shows width + 2 x clearance at once.
    panel.CB_Raster->setChecked(false);
    // 4000 + 2 x 2000 = 8000 units, which is 0.8 mm.
    EXPECT_DOUBLE_EQ(panel.GetRouteGrid(), 8000);
    EXPECT_EQ(panel.L_Raster->text(), "0.8 mm");
    panel.ShowStatus("42%");
    EXPECT_EQ(panel.Progress1->format(), " 42%");
}

TEST_F(AutoRouterPanelTest, SettingsSurviveARestart)
{
    const QString file = settingsDir() + "PLATIQ60.INI";
    {
        pf::IniFile ini(file);
        // Set before the panel is built, because a panel takes its settings from here, as the
        // second one below shows.
        G.SettingsIni = &ini;
        TAutoRouter panel;
        panel.SE_AutoWidth->SetValue(0.55f);
        panel.SE_AutoAbstand->SetValue(0.3f);
        panel.CB_Raster->setChecked(false);
        panel.SaveSettings();
        // Writes the values to disk; the second IniFile reads them from there, as after a restart.
        ini.UpdateFile();
        // The IniFile is destroyed at the end of this block, so the global pointer must not keep
        // its address.
        G.SettingsIni = nullptr;
    }
    pf::IniFile ini(file);
    // Stored as whole board units, 0.55 mm as 5500. The fallback 0 differs from the expected
    // value, so a missing key fails.
    EXPECT_EQ(ini.ReadInteger("AutoRouter", "Width", 0), 5500);
    EXPECT_EQ(ini.ReadInteger("AutoRouter", "Abstand", 0), 3000);
    EXPECT_EQ(ini.ReadString("AutoRouter", "Raster", ""), "0");
    G.SettingsIni = &ini;
    TAutoRouter again;
    EXPECT_NEAR(again.SE_AutoWidth->GetValue(), 0.55, 1e-6);
    EXPECT_NEAR(again.SE_AutoAbstand->GetValue(), 0.3, 1e-6);
    EXPECT_FALSE(again.CB_Raster->isChecked());
}

TEST_F(AutoRouterPanelTest, TextsInThreeLanguages)
{
    struct Case {
        int language;
        const char* width;
        const char* box;
        const char* ready;
    } cases[] = {
        {0, "Breite der Leiterbahn:", "Orientierung am aktuellen Raster", " Bereit"},
        {1, "Track width:", "Orientate on current grid", " Ready"},
        {2, "Epaisseur de piste:", "Orientation sur la grille courante", " Prêt"},
    };
    for (const Case& c : cases) {
        G.Language = uint8_t(c.language);
        // A new panel for each language, built after G.Language is set.
        TAutoRouter panel;
        EXPECT_EQ(panel.Label1->text(), QString::fromUtf8(c.width));
        EXPECT_EQ(panel.CB_Raster->text(), QString::fromUtf8(c.box));
        EXPECT_EQ(panel.Progress1->format(), QString::fromUtf8(c.ready));
        EXPECT_FALSE(panel.SE_AutoWidth->accessibleName().isEmpty());
        EXPECT_FALSE(panel.CB_Raster->accessibleName().isEmpty());
    }
}

TEST_F(AutoRouterPanelTest, DockingMovesThePanelAndBack)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    TAutoRouter panel;
    panel.ToolOptionsHost = &host;
    // Puts Panel1 at the front of the host's layout. A second call must not insert it again, so
    // the count stays 1.
    panel.DockPanel();
    EXPECT_EQ(panel.Panel1->parentWidget(), &host);
    EXPECT_EQ(layout->indexOf(panel.Panel1), 0);
    panel.DockPanel();  // docked already: stays
    EXPECT_EQ(layout->count(), 1);
    panel.UndockPanel();
    EXPECT_EQ(panel.Panel1->parentWidget(), &panel);
    int closed = 0, help = 0;
    panel.OnClose = [&] { ++closed; };
    // The help button passes its topic number to the callback.
    panel.OnHelpRequest = [&](int topic) { help = topic; };
    panel.SB_Close->click();
    panel.SB_Help->click();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(help, 25);
}

TEST_F(AutoRouterPanelTest, RoutingAConnectionReportsSuccessful)
{
    G.Language = 1;
    ResetProject();
    AddPlatine("R", 600000, 400000);
    G.ActiveLayer = 1;
    // Adds a pad on layer 1 and returns the plain pointer; the list owns the object from then on.
    auto smd = [](double x, double y) {
        auto o = NewObjekt();
        InitSmdPad(*o, MakeFPoint(x, y), 15000, 15000, 1);
        o->Clearance = 4000;
        return G.Objekte.Add(std::move(o));
    };
    TObjekt* a = smd(100000, -200000);
    TObjekt* b = smd(400000, -200000);
    auto wall = NewObjekt();
    InitTrack(*wall, 6000, 1);
    // The wall crosses the straight line between the pads at y = -200000 on the same layer, so the
    // route has to go round one of its ends.
    wall->Points = {MakeFPoint(250000, -120000), MakeFPoint(250000, -350000)};
    TObjekt* w = G.Objekte.Add(std::move(wall));
    // The connection is entered on both pads, and both are selected, since RouteSelected works on
    // the selection.
    a->Links = {b};
    b->Links = {a};
    a->Selected = b->Selected = 1;
    TAutoRouter panel;
    int windows = 0;
    const size_t undo = UndoList().size();
    EXPECT_EQ(panel.RouteSelected([&](const TCellRect&) { ++windows; }), TRouteOutcome::Routed);
    EXPECT_EQ(panel.Progress1->format(), " Successful");
    EXPECT_EQ(panel.Progress1->value(), 100);
    // Each pass draws its window and takes it away.
    EXPECT_GT(windows, 0);
    EXPECT_EQ(windows % 2, 0);
    // The whole route adds a single undo step.
    EXPECT_EQ(UndoList().size(), undo + 1);
    TObjekt* track = G.Objekte[G.Objekte.Count() - 1];
    EXPECT_TRUE(track->Autorouted);
    // FindConnected reports its result through Selected, so old marks are cleared first; otherwise
    // the pads would look connected from the start.
    for (TObjekt* o : G.Objekte)
        o->Selected = 0;
    FindConnected(G.Objekte.IndexOf(a));
    EXPECT_TRUE(b->Selected);
    // The wall is not reached, so the new track goes past it without touching.
    EXPECT_FALSE(w->Selected);
    for (TObjekt* o : G.Objekte)
        o->Selected = 0;

    track->Selected = 1;
    EXPECT_TRUE(panel.ResolveSelected());
    EXPECT_EQ(panel.Progress1->format(), " Autoroute resolved");
    // With the track resolved, the pad has its one open connection again.
    EXPECT_EQ(a->Links.size(), 1u);

    panel.Panel1->resize(260, panel.Panel1->sizeHint().height());
    Shot(*panel.Panel1, "autorouter_panel.png");
}

}  // namespace
