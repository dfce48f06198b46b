// Boards of a project: adding, switching, copying, deleting and moving.
#include "project_test_support.h"

#include "platiq/model/undo.h"

using namespace plq;
using mt::P;

namespace {

// Stands in for the template dialog: keeps what the board switch hands it.
struct FakeTemplates : TTemplateDialog {
    // Index 0 is side 1 and index 1 is side 2, since callers count sides from 1 and each method
    // subtracts one.
    TTemplateSide sides[2];
    std::vector<QString> loaded;
    // Only the file name changes here. The resolution, offset and colour have to arrive through
    // SetSide, so a restore needs both calls to bring a template back whole. The path is also
    // logged, which lets a test count the loads.
    void DateiLaden(int side, const QString& path) override
    {
        loaded.push_back(path);
        sides[side - 1].File = path;
    }
    void RemoveTemplate(int side) override { sides[side - 1] = TTemplateSide{}; }
    // The answer is true even for a side without a template, so the caller receives an empty File
    // instead of a refusal.
    bool GetSide(int side, TTemplateSide& out) const override
    {
        out = sides[side - 1];
        return true;
    }
    void SetSide(int side, const TTemplateSide& values) override { sides[side - 1] = values; }
};

class PlatineTest : public ProjectTest {};

}  // namespace

// The zero point follows the board height: with the origin at the bottom it is {0, -height}, here
// {0, -1000000}. With NullpunktOben set it is {0, 0}, whatever the height.
TEST_F(PlatineTest, NewBoardsGetTheDefaultsAndBecomeCurrent)
{
    NewProject();
    ASSERT_EQ(Project.Platinen.size(), 1u);
    EXPECT_EQ(BoardName(0), "Platine 1");
    // The caption carries a trailing blank that the board name does not have.
    EXPECT_EQ(TabCaption(0), "Platine 1 ");
    const TPlatine& p = Project.Platinen[0].Platine;
    EXPECT_EQ(p.PlatineWidth, 1600000);
    EXPECT_EQ(p.Nullpunkt, (TPoint{0, -1000000}));
    EXPECT_EQ(p.Raster, 12700);
    EXPECT_EQ(p.Zoom, 0.001);
    EXPECT_EQ(p.ActiveLayer, 3);
    EXPECT_EQ(p.LayerVisible, (std::array<uint8_t, 7>{1, 1, 1, 1, 0, 0, 1}));
    EXPECT_EQ(p.Vorlage1Dpi, 600);
    EXPECT_EQ(p.Vorlage2Color, 0x00FF00u);
    EXPECT_EQ(G.Modified, 0);
    EXPECT_EQ(G.PlatineHeight, 1000000);

    // This has to be set before the board is added, because the zero point is worked out while
    // adding.
    G.NullpunktOben = 1;
    EXPECT_EQ(AddPlatine("Oben", 500000, 300000), 1);
    EXPECT_EQ(Project.CurrentPlatine, 1);
    EXPECT_EQ(G.Nullpunkt, (TPoint{0, 0}));
    // Both histories start empty, so neither adding the board nor setting its defaults can be
    // undone as a step on it.
    EXPECT_TRUE(CurrentBoard()->UndoList.empty());
    EXPECT_TRUE(CurrentBoard()->ZoomHistory.empty());
    G.Language = 1;
    NewProject();
    EXPECT_EQ(BoardName(0), "Board 1");
}

// The live state in G and in the template dialog belongs to the current board. AddPlatine and
// SwitchPlatine must store it in the board being left before they load the other one. The test
// gives the first board values that differ from the defaults, leaves it, and looks for them on
// return.
TEST_F(PlatineTest, SwitchingAwayAndBackRestoresEverything)
{
    FakeTemplates templates;
    TPanelServices services;
    services.Templates = &templates;
    // The fake has to be registered before boards are switched, otherwise the template sides would
    // not reach the board record.
    SetPanelServices(services);
    NewProject();
    G.Objekte.Add(mt::Pad(0, 0, 5000, 2000));
    G.Zoom = 0.02;
    G.BoardScrollPos = {111, 222};
    G.ActiveLayer = 1;
    G.Raster = 2540;
    G.Nullpunkt = {5, -5};
    G.AutoMasse[2] = 1;
    templates.sides[0] = TTemplateSide{1, "/t/top.bmp", 300, 4, -6, 0xFF};
    // Adding also switches: board 0 is stored with the values above, then the defaults of the new
    // board go live.
    AddPlatine("B", 1000000, 1000000);
    EXPECT_TRUE(G.Objekte.Empty());
    EXPECT_EQ(G.Zoom, 0.001);
    EXPECT_EQ(G.ActiveLayer, 3);
    EXPECT_EQ(templates.sides[0].File, "") << "the new board has no template";
    // A value of its own for B, so the check on Platinen[1] can show that leaving B stored it.
    G.Zoom = 0.5;
    SwitchPlatine(0);
    EXPECT_EQ(G.Objekte.Count(), 1);
    EXPECT_EQ(G.Zoom, 0.02);
    EXPECT_EQ(G.BoardScrollPos, (TPoint{111, 222}));
    EXPECT_EQ(G.ActiveLayer, 1);
    EXPECT_EQ(G.Raster, 2540);
    EXPECT_EQ(G.Nullpunkt, (TPoint{5, -5}));
    EXPECT_EQ(G.AutoMasse[2], 1);
    EXPECT_EQ(templates.sides[0].File, "/t/top.bmp");
    EXPECT_EQ(templates.sides[0].Dpi, 300);
    EXPECT_EQ(templates.sides[0].OffsetY, -6);
    // One load in all. Going to B, which has no template, cleared the side without calling
    // DateiLaden with an empty name.
    EXPECT_EQ(templates.loaded, (std::vector<QString>{"/t/top.bmp"}));
    EXPECT_EQ(Project.Platinen[1].Platine.Zoom, 0.5);
    EXPECT_EQ(G.Busy, 0);
}

// Restoring does not rely on the stored numbers. A zoom of 7.5 is held at 2.0, the unknown layer
// 42 falls back to 3, and a zoom of 0.000123456 is rounded to five decimals, giving 0.00012. A
// template name of 250 characters is already cut to 200 when it is stored.
TEST_F(PlatineTest, StoringCutsTemplateNamesAndRestoringClampsStrayValues)
{
    FakeTemplates templates;
    TPanelServices services;
    services.Templates = &templates;
    SetPanelServices(services);
    NewProject();
    templates.sides[1].File = QString(250, u'v');
    StorePlatine();
    EXPECT_EQ(CurrentBoard()->Platine.Vorlage2File, QString(200, u'v'));

    CurrentBoard()->Platine.Zoom = 7.5;
    CurrentBoard()->Platine.ActiveLayer = 42;
    RestorePlatine();
    EXPECT_EQ(G.Zoom, 2.0);
    EXPECT_EQ(G.ActiveLayer, 3);
    CurrentBoard()->Platine.Zoom = 0.000123456;
    RestorePlatine();
    EXPECT_EQ(G.Zoom, 0.00012);
}

// Links, StartPad and EndPad are plain pointers, so a copy has to translate them to the new
// elements. If they were taken over as they are, the new board would point into the source's list
// and break once the source changes.
TEST_F(PlatineTest, CopyingABoardCopiesSettingsAndElementsWithTheirLinks)
{
    NewProject();
    G.PlatineWidth = 700000;
    G.Raster = 5080;
    G.InnerLayers = 1;
    TObjekt* a = G.Objekte.Add(mt::Pad(0, 0, 5000, 2000));
    TObjekt* b = G.Objekte.Add(mt::Smd(20000, 0, 4000, 4000));
    TObjekt* t = G.Objekte.Add(mt::Track({P(0, 0), P(20000, 0)}));
    a->Links = {b};
    t->Autorouted = 1;
    t->StartPad = a;
    t->EndPad = b;
    b->Selected = 1;
    // This gives the source a history, so the empty lists of the copy further down prove
    // something.
    PushUndo();
    // Cleared so that the 1 expected later can only come from the copying.
    G.Modified = 0;
    CopyPlatine();
    ASSERT_EQ(Project.Platinen.size(), 2u);
    EXPECT_EQ(Project.CurrentPlatine, 1);
    EXPECT_EQ(BoardName(1), "Kopie von Platine 1");
    EXPECT_EQ(G.PlatineWidth, 700000) << "the source's size, not the one the board was added with";
    EXPECT_EQ(G.Raster, 5080);
    EXPECT_EQ(G.InnerLayers, 1);
    ASSERT_EQ(G.Objekte.Count(), 3);
    // The copy is current, so its elements are in G.Objekte. They must be new objects, not the
    // source's.
    EXPECT_NE(G.Objekte[0], a);
    EXPECT_EQ(G.Objekte[0]->Links, (std::vector<TObjekt*>{G.Objekte[1]}));
    EXPECT_EQ(G.Objekte[2]->StartPad, G.Objekte[0]);
    EXPECT_EQ(G.Objekte[2]->EndPad, G.Objekte[1]);
    EXPECT_EQ(G.Objekte[1]->Selected, 1);
    EXPECT_TRUE(UndoList().empty());
    EXPECT_TRUE(RedoList().empty());
    EXPECT_EQ(G.Modified, 1);
    // The source is no longer current, so its elements are back in its own board record.
    EXPECT_EQ(Project.Platinen[0].Platine.ObjektList.Count(), 3) << "the source keeps its elements";
    EXPECT_EQ(Project.Platinen[0].UndoList.size(), 1u);
}

// The boards start as Board 1, Zwei and Drei. The test refuses to delete the last one, cancels a
// question, deletes the current board, deletes one that is not current, and finally closes them
// all.
TEST_F(PlatineTest, DeletingBoards)
{
    G.Language = 1;
    NewProject();
    std::vector<QString> asked, told;
    // Builds a question callback with a fixed answer. The answer is captured by value because the
    // parameter is gone once the outer lambda returns, while the log is shared by reference.
    auto ask = [&](bool answer) {
        return [&asked, answer](const QString& q) {
            asked.push_back(q);
            return answer;
        };
    };
    auto inform = [&](const QString& s) { told.push_back(s); };

    // The count is checked before the question is put, so the user gets the message and is never
    // asked.
    DeleteCurrentPlatineCommand(ask(true), inform);
    EXPECT_EQ(Project.Platinen.size(), 1u);
    EXPECT_EQ(told, (std::vector<QString>{"A project must at least contains one board."}));
    EXPECT_TRUE(asked.empty());

    AddPlatine("Zwei", 1000000, 1000000);
    AddPlatine("Drei", 1000000, 1000000);
    SwitchPlatine(1);
    G.Modified = 0;
    DeleteCurrentPlatineCommand(ask(false), inform);
    EXPECT_EQ(asked.back(), "Delete board \"Zwei\" ?");
    EXPECT_EQ(Project.Platinen.size(), 3u);
    EXPECT_EQ(G.Modified, 1) << "even when the question was cancelled";

    // This pad lies on Zwei. If the deletion left the live list alone, the pad would turn up on
    // Drei.
    G.Objekte.Add(mt::Pad(0, 0, 5000, 2000));
    DeleteCurrentPlatineCommand(ask(true), inform);
    ASSERT_EQ(Project.Platinen.size(), 2u);
    EXPECT_EQ(BoardName(1), "Drei");
    EXPECT_EQ(Project.CurrentPlatine, 1) << "the neighbour takes the deleted tab's place";
    EXPECT_TRUE(G.Objekte.Empty());

    // Deleting a board that is not current keeps the current one's live state.
    G.Raster = 1111;
    // Drei moves from index 1 to 0, so the current index has to follow it although the current
    // board stays the same.
    DeletePlatine(0);
    EXPECT_EQ(Project.CurrentPlatine, 0);
    EXPECT_EQ(BoardName(0), "Drei");
    EXPECT_EQ(G.Raster, 1111);

    Project.Info.Title = "weg";
    // After closing, no board is current. The index is -1, and the live list and project info are
    // emptied too, so nothing carries over into the next project.
    CloseProjectBoards();
    EXPECT_TRUE(Project.Platinen.empty());
    EXPECT_EQ(Project.CurrentPlatine, -1);
    EXPECT_TRUE(G.Objekte.Empty());
    EXPECT_EQ(Project.Info.Title, "");
    EXPECT_EQ(G.Busy, 0);
}

// A move reorders the boards while the current one is live, so its index, elements and undo
// history must stay together. The order goes from Platine 1, B, C to C, Platine 1, B and then to
// Platine 1, C, B.
TEST_F(PlatineTest, MovingABoardTakesItsListsAlong)
{
    NewProject();
    AddPlatine("B", 1000000, 1000000);
    AddPlatine("C", 1000000, 1000000);
    PushUndo();  // C's history
    G.Objekte.Add(mt::Pad(0, 0, 5000, 2000));
    G.Modified = 0;
    // C is already last, so both moves return false and must leave the modified flag alone.
    EXPECT_FALSE(MoveCurrentPlatine(TBoardMove::ToEnd));
    EXPECT_FALSE(MoveCurrentPlatine(TBoardMove::OneRight));
    EXPECT_EQ(G.Modified, 0);
    EXPECT_TRUE(MoveCurrentPlatine(TBoardMove::ToStart));
    EXPECT_EQ(Project.CurrentPlatine, 0);
    EXPECT_EQ(BoardName(0), "C");
    EXPECT_EQ(BoardName(1), "Platine 1");
    EXPECT_EQ(G.Modified, 1);
    EXPECT_EQ(UndoList().size(), 1u);
    EXPECT_EQ(G.Objekte.Count(), 1);
    EXPECT_FALSE(MoveCurrentPlatine(TBoardMove::OneLeft));
    EXPECT_TRUE(MoveCurrentPlatine(TBoardMove::OneRight));
    EXPECT_EQ(BoardName(1), "C");
    // Going to Platine 1 and back shows that the pad is tied to C itself and not to the index C
    // had when the pad was added.
    SwitchPlatine(0);
    EXPECT_TRUE(G.Objekte.Empty());
    SwitchPlatine(1);
    EXPECT_EQ(G.Objekte.Count(), 1);
}

TEST_F(PlatineTest, BoardMessagesInThreeLanguages)
{
    // One row per language number, in the order added, delete question, last board, copy name,
    // default name.
    const char* expected[3][5] = {
        {"Es wurde eine neue Platine namens \"X\" hinzugefügt.", "Möchten Sie die Platine \"X\" wirklich löschen?",
         "Die letzte Platine kann nicht gelöscht werden.", "Kopie von X", "Platine 1"},
        {"A new Board named \"X\" was added.", "Delete board \"X\" ?", "A project must at least contains one board.",
         "Copy of X", "Board 1"},
        {"Une nouvelle carte nommée \"X\" a été ajoutée.", "Effacer carte \"X\" ?",
         "Un projet doit contenir au moins une carte.", "Copie de X", "Carte 1"},
    };
    for (int language = 0; language < 3; ++language) {
        G.Language = uint8_t(language);
        const char* const* e = expected[language];
        EXPECT_EQ(NewBoardMessage("X"), QString::fromUtf8(e[0]));
        EXPECT_EQ(DeleteBoardQuestion("X"), QString::fromUtf8(e[1]));
        EXPECT_EQ(LastBoardMessage(), QString::fromUtf8(e[2]));
        EXPECT_EQ(CopyOfName("X"), QString::fromUtf8(e[3]));
        EXPECT_EQ(DefaultBoardName(), QString::fromUtf8(e[4]));
    }
}

// One object plays both panels and counts the calls. Adding a board does not rebuild the component
// list; picking a tab does so once and also marks the selector outdated.
TEST_F(PlatineTest, PickingATabRefreshesThePanels)
{
    struct Panels : TComponentListPanel, TSelectorPanel {
        int rebuilt = 0, outdated = 0;
        void RebuildList() override { ++rebuilt; }
        void MarkOutdated() override { ++outdated; }
    } panels;
    TPanelServices services;
    services.ComponentList = &panels;
    services.Selector = &panels;
    SetPanelServices(services);
    NewProject();
    AddPlatine("B", 1000000, 1000000);
    EXPECT_EQ(panels.rebuilt, 0);
    SelectPlatine(0);
    EXPECT_EQ(Project.CurrentPlatine, 0);
    EXPECT_EQ(panels.rebuilt, 1);
    EXPECT_EQ(panels.outdated, 1);
}
