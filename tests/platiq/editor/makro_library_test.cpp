// The macro library: natural order, the folder tree, loading and writing
// back the preview, rename and delete, rotation and side, the drop onto the
// board, and the panel in the main window.
#include "form1_test_support.h"
#include "platform/ui/message_box.h"
#include "platiq/editor/board_view.h"
#include "platiq/editor/makro_library.h"
#include "platiq/editor/makro_panel.h"
#include "platiq/model/geometry.h"
#include "platiq/model/groups.h"
#include "platiq/model/makro_file.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/view_state.h"

#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTreeWidget>
#include <QAction>

using namespace plq;
using pf::ui::ScopedMsgResponder;

namespace {

// The list takes the object over; the returned pointer is borrowed and serves only to adjust or
// link the pad while the list keeps it.
TObjekt* AddSmd(TObjektList& list, double x, double y, uint8_t layer = 1, int16_t component = 0)
{
    auto o = NewObjekt();
    InitSmdPad(*o, MakeFPoint(x, y), 10000, 6000, layer);
    o->ComponentId = component;
    return list.Add(std::move(o));
}

// FirstMakroIdText later finds this text in a loaded macro. It lies on layer 2, beside pads on
// layer 1, which lets the side tests see both layers change.
TObjekt* AddIdLabel(TObjektList& list, double x, double y, int16_t component)
{
    auto o = NewObjekt();
    InitText(*o, MakeFPoint(x, y), QStringLiteral("R1"), 0, 10000, 1, 1, 2, false, false);
    o->Form = 1;
    o->ComponentId = component;
    BuildTextStrokes(*o, false);
    return list.Add(std::move(o));
}

// A top-side component: two SMD pads and its identifier.
void WriteComponentMakro(const QString& path, const QString& text1 = "first", const QString& text2 = "second")
{
    TObjektList list;
    AddSmd(list, 0, 0, 1, 1);
    AddSmd(list, 40000, 0, 1, 1);
    AddIdLabel(list, 0, 20000, 1)->PlaceRotation = 0;
    ASSERT_TRUE(SaveMakro(path, text1, list, text2).Ok);
}

TFPoint C(const TObjekt* o)
{
    TFPoint c{};
    ObjektCentre(*o, c);
    return c;
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same to
// the caller.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The one-byte default is enough for the folder scan, which lists such files although they hold no
// macro. A failed ASSERT leaves only this helper, not the calling test.
void Touch(const QString& path, const QByteArray& bytes = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives each test its own temporary library folder, removed with the fixture, so renaming and
// deleting cannot touch real macros or another test's files.
class MakroLibraryTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        lib.MakroDir = dir_.path();
    }
    QString In(const QString& name) const { return dir_.path() + "/" + name; }

    QTemporaryDir dir_;
    TMakroLibrary lib;
};

}  // namespace

TEST(MakroNameCompare, NaturalOrder)
{
    // Runs of digits compare as numbers, so M2 comes before M10, and case is ignored. A result of
    // 0 therefore does not mean identical names: x007 equals x7 because both runs are 7.
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"M2", "M10", -1},   {"R1", "R1a", -1},  {"C1ab", "C1bb", -1}, {"r1", "R1", 0},
        {"R10", "r2", 1},    {"a", "B", -1},     {"x007", "x7", 0},    {"", "a", -1},
        // A run that does not fit 64 bits counts as 0.
        {"n99999999999999999999", "n1", -1},
    };
    for (const Case& c : cases) {
        const int r = MakroNameCompare(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        // Only the sign of the result has a meaning, so it is reduced to -1, 0 or 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
        // Swapping the names must flip the sign; a sort that uses an inconsistent order has no
        // defined result.
        const int back = MakroNameCompare(QString::fromUtf8(c.b), QString::fromUtf8(c.a));
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
    }
}

TEST_F(MakroLibraryTest, TheTreeSortsFoldersAndMacrosTogetherAndSkipsOtherFiles)
{
    for (const char* n : {"R10.qmx", "R2.qmx", "r1.qmx", "notes.txt", ".hidden.qmx", "Caps/C10.QMX", "Caps/C9.qmx"}) {
        // Opening a file for writing does not create its folder, so Caps has to exist first.
        QDir().mkpath(QFileInfo(In(n)).path());
        Touch(In(n));
    }
    QDir().mkpath(In(".git"));
    const std::vector<TMakroNode> nodes = ScanMakroFolder(dir_.path(), true);
    QStringList names;
    for (const TMakroNode& n : nodes)
        names << n.Name;
    // Names lose their extension, and an upper-case .QMX counts as a macro too. The text file and
    // both dot entries are left out.
    EXPECT_EQ(names, (QStringList{"Caps", "r1", "R2", "R10"}));
    ASSERT_EQ(nodes[0].Children.size(), 2u);
    EXPECT_EQ(nodes[0].Children[0].Name, "C9");
    EXPECT_EQ(nodes[0].Children[1].Name, "C10");
    EXPECT_TRUE(nodes[0].Folder);

    EXPECT_EQ(MakroNodePath(dir_.path(), {"Caps", "C9"}), In("Caps/C9.qmx"));
    EXPECT_EQ(MakroNodePath(dir_.path(), {"Caps"}), In("Caps")) << "folders get no extension";
    // An empty node path gives an empty result rather than the library folder, so having no node
    // is never confused with the root.
    EXPECT_TRUE(MakroNodePath(dir_.path(), {}).isEmpty());
}

TEST_F(MakroLibraryTest, AFailedLoadForgetsThePreviewSoNothingIsWrittenOverTheDamagedFile)
{
    const QString good = In("good.qmx"), bad = In("bad.qmx"), next = In("next.qmx");
    WriteComponentMakro(good);
    WriteComponentMakro(next);
    // The first 30 bytes of a valid macro make a file that has the right extension but cannot be
    // read to its end.
    const QByteArray damaged = Bytes(good).left(30);
    Touch(bad, damaged);

    ASSERT_TRUE(lib.LoadMakro(good));
    lib.RotateMakro();
    ASSERT_TRUE(lib.MakroModified);
    // Taken after the rotation but before the next load: the file still holds the unrotated macro,
    // because rotating changes only the preview.
    const QByteArray before = Bytes(good);

    QString message;
    // One call does two things in order: it writes the modified preview back to good.qmx, then
    // fails on the new file and empties the preview.
    EXPECT_FALSE(lib.LoadMakro(bad, &message));
    EXPECT_EQ(message, "Das Makro kann nicht geladen werden.");
    EXPECT_NE(Bytes(good), before) << "the rotated preview was written back before the next load";
    EXPECT_TRUE(lib.MakroFile.isEmpty());
    EXPECT_FALSE(lib.MakroModified);
    EXPECT_TRUE(G.MakroObjekte.Empty());

    // A description typed now belongs to no file. If the failed path were still remembered, the
    // next load could write it over bad.qmx.
    lib.Text1 = "typed after the failure";
    ASSERT_TRUE(lib.LoadMakro(next));
    EXPECT_EQ(Bytes(bad), damaged) << "the damaged file stays as it was";
    EXPECT_EQ(lib.Text1, "first");
    // Unlike a damaged macro, a path that is missing or has another extension is turned away
    // before the current preview is given up.
    EXPECT_FALSE(lib.LoadMakro(In("missing.qmx")));
    EXPECT_FALSE(lib.LoadMakro(In("notes.txt")));
    EXPECT_EQ(lib.MakroFile, next) << "paths that are no macros are ignored";
}

TEST_F(MakroLibraryTest, RotatingTurnsClockwiseMovesTheGripToTheOriginAndIsWrittenBack)
{
    const QString path = In("r.qmx");
    WriteComponentMakro(path);
    ASSERT_TRUE(lib.LoadMakro(path));
    ASSERT_EQ(G.MakroObjekte.Count(), 3);
    // The centres are copied as values, since the rotation moves the objects themselves.
    const TFPoint second = C(G.MakroObjekte[1]);
    const TFPoint first = C(G.MakroObjekte[0]);
    lib.RotateMakro();
    // Clockwise: the pad to the right of the first ends up below it.
    const TFPoint a = C(G.MakroObjekte[0]), b = C(G.MakroObjekte[1]);
    EXPECT_NEAR(b.x - a.x, 0, 1);
    // The pads lie 40000 apart on x. After a quarter turn clockwise the second is at the same x
    // and 40000 lower, with y counting upwards.
    EXPECT_NEAR(b.y - a.y, -(second.x - first.x), 1);
    const TFPoint g = GripPoint(G.MakroObjekte);
    EXPECT_NEAR(g.x, 0, 1);
    EXPECT_NEAR(g.y, 0, 1);
    EXPECT_EQ(lib.FirstMakroIdText()->PlaceRotation, 270) << "top side: -90 modulo 360";
    EXPECT_TRUE(lib.MakroModified);

    // Leaving the macro writes the rotated one back.
    WriteComponentMakro(In("other.qmx"));
    // Loading another macro is what triggers the write; loading the first one again then shows
    // what reached the disk.
    ASSERT_TRUE(lib.LoadMakro(In("other.qmx")));
    ASSERT_TRUE(lib.LoadMakro(path));
    EXPECT_NEAR(C(G.MakroObjekte[1]).x - C(G.MakroObjekte[0]).x, 0, 1);
    EXPECT_EQ(lib.FirstMakroIdText()->PlaceRotation, 270);
    EXPECT_EQ(lib.Text1, "first") << "the descriptions go back with it";

    lib.MakroTopSide = false;
    // Two turns bring the flag back to false, so the next rotation runs by the bottom-side rule:
    // 270 + 90 = 360, which wraps to 0.
    lib.ToggleSide();
    lib.ToggleSide();
    ASSERT_FALSE(lib.MakroTopSide);
    lib.RotateMakro();
    EXPECT_EQ(lib.FirstMakroIdText()->PlaceRotation, 0) << "bottom side: +90";
}

TEST_F(MakroLibraryTest, TurningToTheBottomMirrorsAndSwapsTheLayers)
{
    const QString path = In("s.qmx");
    WriteComponentMakro(path);
    ASSERT_TRUE(lib.LoadMakro(path));
    ASSERT_TRUE(ComponentOnTopSide(G.MakroObjekte));
    const double dx = C(G.MakroObjekte[1]).x - C(G.MakroObjekte[0]).x;
    lib.ToggleSide();
    // Each top layer goes to its bottom partner, 1 to 3 for the pads and 2 to 4 for the
    // identifier, and a second turn brings them back.
    EXPECT_EQ(G.MakroObjekte[0]->Layer, 3);
    EXPECT_EQ(G.MakroObjekte[2]->Layer, 4);
    // The distance between the pads changes from 40000 to -40000: turning the part over reverses
    // x.
    EXPECT_NEAR(C(G.MakroObjekte[1]).x - C(G.MakroObjekte[0]).x, -dx, 1) << "mirrored";
    EXPECT_FALSE(ComponentOnTopSide(G.MakroObjekte));
    lib.ToggleSide();
    EXPECT_EQ(G.MakroObjekte[0]->Layer, 1);
    EXPECT_NEAR(C(G.MakroObjekte[1]).x - C(G.MakroObjekte[0]).x, dx, 1);
}

TEST_F(MakroLibraryTest, RenamingFollowsThePreviewAndRefusesCollisions)
{
    QDir().mkpath(In("lib"));
    WriteComponentMakro(In("lib/a.qmx"));
    WriteComponentMakro(In("lib/b.qmx"));
    ASSERT_TRUE(lib.LoadMakro(In("lib/a.qmx")));

    // b.qmx exists, so the rename is refused before anything on disk changes.
    TMakroRenameResult r = lib.Rename(In("lib/a.qmx"), "b");
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Message, "Name \"b\" existiert schon.");
    EXPECT_TRUE(QFile::exists(In("lib/a.qmx")));

    // The preview has unsaved changes when its file is renamed, so the remembered path must move
    // along with the file.
    lib.RotateMakro();
    r = lib.Rename(In("lib/a.qmx"), "c");
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(lib.MakroFile, In("lib/c.qmx"));
    lib.RotateMakro();
    // This write goes to the remembered path; a stale one would bring a.qmx back.
    ASSERT_TRUE(lib.WriteBack());
    EXPECT_FALSE(QFile::exists(In("lib/a.qmx"))) << "no later write re-creates the old name";

    r = lib.Rename(In("lib"), "parts");
    ASSERT_TRUE(r.Ok);
    // Only the folder part of the path changes; the file keeps the name c.qmx.
    EXPECT_EQ(lib.MakroFile, In("parts/c.qmx")) << "a renamed folder above the preview";
    EXPECT_FALSE(lib.Rename(In("parts/c.qmx"), "").Ok);
    // A new name may not be empty or lead into another folder, so renaming cannot move a macro
    // elsewhere.
    EXPECT_FALSE(lib.Rename(In("parts/c.qmx"), "../c").Ok);
}

TEST_F(MakroLibraryTest, DeleteRemovesOnlyWhatIsNamedAndClearsAPreviewThatGoes)
{
    QDir().mkpath(In("folder"));
    WriteComponentMakro(In("kept.qmx"));
    WriteComponentMakro(In("folder/inner.qmx"));
    ASSERT_TRUE(lib.LoadMakro(In("kept.qmx")));
    // Delete returns an error message, so an empty string means success. The folder goes together
    // with the macro inside it.
    EXPECT_TRUE(lib.Delete(In("folder")).isEmpty());
    EXPECT_TRUE(QFile::exists(In("kept.qmx"))) << "the previewed macro stays when a folder goes";
    EXPECT_EQ(lib.MakroFile, In("kept.qmx"));
    EXPECT_FALSE(G.MakroObjekte.Empty());
    EXPECT_TRUE(lib.Delete(In("kept.qmx")).isEmpty());
    EXPECT_TRUE(lib.MakroFile.isEmpty());
    EXPECT_TRUE(G.MakroObjekte.Empty());
    // The file is already gone, so a second delete reports an error.
    EXPECT_FALSE(lib.Delete(In("kept.qmx")).isEmpty());
}

TEST_F(MakroLibraryTest, DroppingShiftsComponentIdsAndGroupsAndSelectsTheCopies)
{
    Open();
    TObjektList list;
    AddSmd(list, 0, 0, 1, 1);
    AddSmd(list, 20000, 0, 1, 2);
    TObjekt* linked = AddSmd(list, 40000, 0, 1, 2);
    // The link joins two objects of the same macro, which shows below whether the copies still
    // refer to the originals.
    list[1]->Links.push_back(linked);
    list[0]->Groups = {1};
    ASSERT_TRUE(SaveMakro(In("two.qmx"), {}, list, {}).Ok);
    ASSERT_TRUE(lib.LoadMakro(In("two.qmx")));

    // The board's highest component id is 7, so the macro's ids move up by 8: 1 becomes 9 and 2
    // becomes 10. Dropped without components, the copies get 0.
    AddSmd(G.Objekte, 0, 0, 1, 7)->Selected = 1;
    struct Case {
        bool asComponent;
        std::vector<int16_t> ids;
    } cases[] = {{true, {9, 10, 10}}, {false, {0, 0, 0}}};
    for (const Case& c : cases) {
        lib.AsComponent = c.asComponent;
        // The result is the index of the first copy; the others follow it in the macro's order.
        const int first = lib.DropMakro(MakeFPoint(100000, -50000), false);
        ASSERT_EQ(G.Objekte.Count() - first, 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(G.Objekte[first + i]->ComponentId, c.ids[size_t(i)]) << i;
            EXPECT_TRUE(G.Objekte[first + i]->Selected);
        }
        EXPECT_FALSE(G.Objekte[0]->Selected) << "the rest of the board is unselected";
        // The first pad lands on the drop point itself, and the others keep their distance from
        // it.
        EXPECT_NEAR(C(G.Objekte[first]).x, 100000, 1);
        EXPECT_NEAR(C(G.Objekte[first]).y, -50000, 1);
        ASSERT_EQ(G.Objekte[first + 1]->Links.size(), 1u);
        EXPECT_EQ(G.Objekte[first + 1]->Links[0], G.Objekte[first + 2]) << "links point at the copies";
        EXPECT_GT(G.Objekte[first]->Groups.front(), 1) << "group ids renumbered";
        // Deleting the copies from the end leaves the board with its single pad for the next case.
        G.Objekte.Delete(G.Objekte.Count() - 1);
        G.Objekte.Delete(G.Objekte.Count() - 1);
        G.Objekte.Delete(G.Objekte.Count() - 1);
    }
}

TEST_F(MakroLibraryTest, SavingTheBoardWritesOnlyTheSelection)
{
    Open();
    // Pads 0, 4 and 8 are selected, which gives the three objects expected below.
    for (int i = 0; i < 10; ++i)
        AddSmd(G.Objekte, i * 20000, 0)->Selected = (i % 4 == 0);
    ASSERT_TRUE(lib.SaveBoardAsMakro(In("sel.qmx")).isEmpty());
    ASSERT_TRUE(lib.LoadMakro(In("sel.qmx")));
    EXPECT_EQ(G.MakroObjekte.Count(), 3);
    for (TObjekt* o : G.Objekte)
        o->Selected = 0;
    // With nothing selected the whole board is saved, so an empty selection does not produce an
    // empty macro.
    ASSERT_TRUE(lib.SaveBoardAsMakro(In("all.qmx")).isEmpty());
    ASSERT_TRUE(lib.LoadMakro(In("all.qmx")));
    EXPECT_EQ(G.MakroObjekte.Count(), 10);
}

TEST_F(MakroLibraryTest, ThePanelListsSelectsRenamesAndDropsOntoTheBoard)
{
    WriteComponentMakro(In("R10.qmx"));
    WriteComponentMakro(In("R2.qmx"), "two", "lines");
    WriteComponentMakro(In("r1.qmx"));
    QDir().mkpath(In("Caps"));
    TForm1& f = Open(1);
    f.Settings().MakroDir = dir_.path();
    // Both settings have to be in place before StartMakroLibrary, which reads the folder and the
    // node to select from them.
    f.Settings().MakroOrdner = In("R2.qmx");
    f.StartMakroLibrary();
    TMakroPanel& p = *f.MakroPanel;
    QStringList names;
    for (int i = 0; i < p.TV_Makros->topLevelItemCount(); ++i)
        names << p.TV_Makros->topLevelItem(i)->text(0);
    EXPECT_EQ(names, (QStringList{"Caps", "r1", "R2", "R10"}));
    EXPECT_EQ(p.Library.MakroFile, In("R2.qmx")) << "the stored node is selected and loaded";
    EXPECT_EQ(p.E_Makrotext1->text(), "two");
    EXPECT_EQ(p.E_Makrotext2->text(), "lines");

    {
        // The responder answers the message box; without it the modal box would wait for a user
        // and stop the test.
        ScopedMsgResponder answer;
        // Changing the item's text takes the same path as editing it in the tree. Row 2 is R2, and
        // r1 is already the name of another macro.
        p.TV_Makros->topLevelItem(2)->setText(0, "r1");
        ASSERT_EQ(answer.requests().size(), 1u);
        EXPECT_EQ(answer.requests()[0].text, "Name \"r1\" already exists.");
        EXPECT_EQ(p.TV_Makros->topLevelItem(2)->text(0), "R2") << "the node keeps its old name";
    }

    // Drop with "as component" (on in a new installation) at a board point.
    EXPECT_TRUE(p.CB_Bauteil->isChecked());
    const int before = G.Objekte.Count();
    QMimeData data;
    // The data is empty because only its format matters: what gets dropped is the macro in the
    // panel's preview.
    data.setData(MakroDragMime, QByteArray());
    QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The handler is called directly, so no real drag with the mouse is needed.
    p.PaintBox1DragDrop(&drop);
    // The macro consists of two pads and an identifier.
    EXPECT_EQ(G.Objekte.Count(), before + 3);
    EXPECT_NE(G.Objekte[before]->ComponentId, 0);
    for (int i = before; i < G.Objekte.Count(); ++i)
        EXPECT_EQ(G.Objekte[i]->ComponentId, G.Objekte[before]->ComponentId) << "one component";
    // All three objects go into one undo step.
    EXPECT_EQ(UndoList().size(), 1u) << "the drop can be undone";

    // The window with the library beside the board, for looking at.
    if (!p.parentWidget()->isVisible())
        f.Action("Makrofenster1")->trigger();
    // Pending layout and paint events are handled first, so that the preview is drawn at its final
    // size.
    QApplication::processEvents();
    p.PB_Makro->repaintNow();
    EXPECT_FALSE(p.PB_Makro->pixels().image().isNull());
    EXPECT_TRUE(f.grab().save(ShotPath("platiq_makro_panel.png")));

    // Every control has an accessible name.
    for (QWidget* w : p.findChildren<QWidget*>()) {
        // Buttons, which include the check boxes, and line edits are checked; labels and plain
        // containers are passed over.
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w);
        if (control) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
        }
    }
}
