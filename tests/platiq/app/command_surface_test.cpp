// The whole command surface of the main window as the program attaches it:
// every menu item, toolbar button and pop-up item has its code, its shortcut
// and its text in German, English and French; menus and toolbar keep their
// order; pictures of the menus in the three languages for looking at.
#include "platiq/editor/form1_test_support.h"

#include "platiq/app/attach_all.h"
#include "platiq/editor/form1_texts.h"
#include "platiq/editor/board_tools.h"
#include "platiq/editor/toolbar_glyphs.h"
#include "platform/ui/message_box.h"
#include "platiq/model/view_state.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSet>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QDialog>

#include <cstring>

using namespace plq;

namespace {

// Commands whose code comes with work under way elsewhere; empty this list as
// it lands (the test fails for a name here that has code by now).
const QMap<QString, const char*> Waiting = {
};

// The shortcuts of the window; every other command has none.
const QMap<QString, QKeySequence> Shortcuts = {
    {"ffnen1", QKeySequence(Qt::CTRL | Qt::Key_O)},      {"Speichern1", QKeySequence(Qt::CTRL | Qt::Key_S)},
    {"Drucken1", QKeySequence(Qt::CTRL | Qt::Key_P)},    {"Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
    {"Redo", QKeySequence(Qt::CTRL | Qt::Key_Y)},        {"Kopieren1", QKeySequence(Qt::CTRL | Qt::Key_C)},
    {"Ausschneiden1", QKeySequence(Qt::CTRL | Qt::Key_X)}, {"Einfgen1", QKeySequence(Qt::CTRL | Qt::Key_V)},
    {"Duplizieren1", QKeySequence(Qt::CTRL | Qt::Key_D)}, {"Allesmarkieren1", QKeySequence(Qt::CTRL | Qt::Key_A)},
    {"Rotieren1", QKeySequence(Qt::CTRL | Qt::Key_R)},   {"Horizontalspiegeln2", QKeySequence(Qt::CTRL | Qt::Key_H)},
    {"Vertikalspiegeln2", QKeySequence(Qt::CTRL | Qt::Key_T)}, {"Gruppieren1", QKeySequence(Qt::CTRL | Qt::Key_G)},
    {"Gruppierungaufheben1", QKeySequence(Qt::CTRL | Qt::Key_U)},
    {"Layerwechseln1", QKeySequence(Qt::CTRL | Qt::Key_W)}, {"Index1", QKeySequence(Qt::Key_F1)},
    {"Durchkontaktierung1", QKeySequence(Qt::Key_F12)},
};

// The main menu, item by item in order (separators and recent files left out).
const std::pair<const char*, std::vector<const char*>> MainMenu[] = {
    {"Datei1", {"Neu1", "ffnen1", "Speichern1", "Speichernals1", "Makrospeichern1", "Autospeichern1",
                "GerberImportieren1", "Exportieren1", "Arbeitsverzeichnisse1", "Druckereinrichten1", "Drucken1",
                "Beenden1"}},
    {"Exportieren1", {"GerberFormat1", "BohrDatenExcellon1", "UmrissHPGLplt1", "N1", "JPGjpg1", "GIFExport1"}},
    {"Bearbeiten1",
     {"Undo", "Redo", "Kopieren1", "Ausschneiden1", "Einfgen1", "Duplizieren1", "Lschen1", "Allesmarkieren1"}},
    {"Platine1", {"NeuePlatine1", "Platinengrsse1", "Platinekopieren1", "Platinelschen1", "Platinenachrechts1",
                  "Platinenachlinks1", "Platineeinsnachrechts1", "Platineeinsnachlinks1", "Platinennachladen1"}},
    {"Funktionen1", {"Rotieren1", "Horizontalspiegeln2", "Vertikalspiegeln2", "Gruppieren1", "Gruppierungaufheben1",
                     "Layerwechseln1", "SetzeaufLayer1", "amRasterausrichten1", "Kacheln2"}},
    {"SetzeaufLayer1", {"K12", "B12", "K22", "B22", "I12", "I22", "U2"}},
    {"Extras1", {"Projektinfo1", "BohrungenAuflisten1", "Vorlage1", "BauteilAssistent1", "LS_Reset",
                 "Luftlinienentfernen1", "LscheElementeausserhalb1", "Export_TextIO", "Import_TextIO"}},
    {"Optionen1", {"Grundeinstellungen1", "Makrofenster1", "Eigenschaften2", "DRCCheck1", "Bauteile1", "Selector1",
                   "ZoomPlatine1", "ZoomObjekte1", "ZoomMarkierung1", "Zoomvorher1"}},
    {"Info1", {"Index1", "InternetUpdate1", "Info2"}},
};

// The toolbar in order with the picture of each button.
const std::pair<const char*, int> Toolbar[] = {
    {"TB_Neu", 0},          {"TB_Open", 1},        {"TB_Save", 2},          {"TB_Print", 3},
    {"TB_Undo", 22},        {"TB_Redo", 23},       {"TB_Cut", 4},           {"TB_Copy", 5},
    {"TB_Paste", 6},        {"TB_Delete", 7},      {"TB_Duplizieren", 8},   {"TB_Rotieren", 9},
    {"TB_HSpiegeln", 10},   {"TB_VSpiegeln", 11},  {"TB_Ausrichten", 34},   {"TB_AmRasterAusrichten", 12},
    {"TB_ClearConnections", 20}, {"TB_Gruppieren", 13}, {"TB_GruppeAufloesen", 14}, {"TB_Zoom", 27},
    {"TB_Transparent", 36}, {"TB_Info", 26},       {"TB_Vorlage", 19},      {"TB_Update", 40},
    {"TB_Selector", 39},    {"TB_Bauteile", 38},   {"TB_Eigenschaften", 37}, {"TB_DRC", 35},
    {"TB_Makro", 15},
};

// Gives object names, not captions, so the result is the same in every language. An item that
// opens a submenu counts as one entry: "Exportieren1" stands in the list of "Datei1", and its own
// items are listed only when its menu is passed in. Hidden items are kept as well.
QStringList ItemNames(const QMenu* menu)
{
    QStringList names;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator() && !a->objectName().startsWith(QStringLiteral("MRU")))
            names << a->objectName();
    return names;
}

// Scans the text table from the front and returns the first row with this name and property, or
// null when there is none. The pointer goes into the table itself, so MainWindowTexts() has to
// hand out storage that outlives the call. Null is a normal answer: the walk over the commands
// uses it to fall back from caption to hint.
const TMainText* Row(const QString& name, TTextProp prop)
{
    for (const TMainText& t : MainWindowTexts())
        if (t.Prop == prop && name == QLatin1String(t.Name))
            return &t;
    return nullptr;
}

}  // namespace

// Holds one window with its commands attached. The attachment is made for the window of f(), so
// attached_ has to be dropped before that window is closed or replaced; OpenAll, TearDown and the
// language loops all keep this order.
class CommandSurface : public FormTest {
protected:
    // Language 0 is German, 1 English and 2 French. The returned reference is good only until
    // form_ is reset or OpenAll is called again.
    TForm1& OpenAll(int language)
    {
        // Open puts a new window in place, so the commands attached to the former one go first.
        attached_.reset();
        Open(language, QSize(1200, 800), false);
        attached_ = AttachAll(f());
        return f();
    }
    // Members of the fixture are destroyed only after TearDown has finished. Without this reset
    // the attachment would still be there while the base class clears up.
    void TearDown() override
    {
        attached_.reset();
        FormTest::TearDown();
    }
    // Items whose captions the window builds from values: grids and grid marks.
    static bool ValueCaption(const QAction* a)
    {
        const QString name = a->objectName();
        // An item without data reads as 0 and so has a fixed caption. A checkable item with data
        // 10 still counts as fixed, one with 11 as built from its value. The names listed here
        // count as values whatever their data.
        return (a->isCheckable() && a->data().toInt() > 10) || name.startsWith(QStringLiteral("USER_")) ||
               QStringList{"RM_2", "RM_4", "RM_5", "RM_10"}.contains(name);
    }

    // Empty before the first OpenAll and again after each language round.
    std::unique_ptr<TAttachedCommands> attached_;
};

// Goes from the window to the tables: each visible command is looked up in Shortcuts and in the
// text table. EveryControlOfTheTableShowsItsText goes the other way.
TEST_F(CommandSurface, EveryCommandHasItsCodeShortcutAndTexts)
{
    for (int language = 0; language < 3; ++language) {
        TForm1& f = OpenAll(language);
        QSet<QString> toolbar;
        // Being in the toolbar decides two things below: a button with a drop-down still needs
        // code of its own, and its text is looked for in the hint.
        for (QAction* a : f.ToolBar1->actions())
            toolbar << a->objectName();
        int walked = 0;
        for (const QString& name : f.CommandNames()) {
            if (name.startsWith(QStringLiteral("MRU")))
                continue;
            const QAction* a = f.Action(name);
            ASSERT_NE(a, nullptr) << name.toStdString();
            // Titles and items that are never shown are no commands.
            if (!a->isVisible())
                continue;
            // Counts only what got past the filters, so that a nearly empty command list cannot
            // let the test succeed unnoticed.
            ++walked;
            const std::string n = name.toStdString();
            // Menus that only open their items need no code of their own.
            const bool opener = a->menu() && !toolbar.contains(name);
            // TB_Zoom has a menu but sits in the toolbar, so it is no opener and must have code.
            // Whether code is there is asked in the German round only. With Waiting empty, each
            // command takes the second branch.
            if (!opener && language == 0) {
                if (Waiting.contains(name)) {
                    EXPECT_FALSE(f.HasCommand(name)) << n << " has its code now: take it off the waiting list";
                } else {
                    EXPECT_TRUE(f.HasCommand(name)) << n << " has no code";
                }
            }
            // Runs in all three rounds, so a command on the waiting list would still have to be
            // greyed out.
            if (!f.HasCommand(name) && !opener) {
                EXPECT_FALSE(a->isEnabled()) << n << " is offered without code";
            }
            // For a name that is not in the map, value() gives an empty key sequence. A command
            // that gains a shortcut without an entry in Shortcuts therefore fails here.
            EXPECT_EQ(a->shortcut(), Shortcuts.value(name)) << n;
            // Leaves only after the checks of code and shortcut, which apply to these items too.
            if (ValueCaption(a))
                continue;
            // Buttons without a caption speak through their hints.
            const bool byHint = toolbar.contains(name) || !Row(name, TTextProp::Caption);
            // A menu item with no caption row is looked up by its hint instead. Only when that row
            // is missing too does the null check end the test.
            const TMainText* row = Row(name, byHint ? TTextProp::Hint : TTextProp::Caption);
            ASSERT_NE(row, nullptr) << n << " has no texts";
            EXPECT_TRUE(row->De && *row->De) << n;
            const QString expected = MainText(*row, language);
            // A hint may have two parts divided by a bar, and the tooltip shows the first:
            // "Open|Opens a file" would be expected as "Open". A hint without a bar is expected
            // whole.
            if (byHint) {
                EXPECT_EQ(a->toolTip(), expected.section(u'|', 0, 0)) << n << " in language " << language;
            } else {
                EXPECT_EQ(a->text(), expected) << n << " in language " << language;
            }
        }
        EXPECT_GT(walked, 200) << "the whole surface was walked";
        for (const QString& name : Waiting.keys())
            EXPECT_NE(f.Action(name), nullptr) << name.toStdString() << " is waited for but not in the window";
        // OpenAll drops attached_ too, but not before the next round, when form_ would already be
        // gone. Hence the reset here, ahead of the window.
        attached_.reset();
        form_.reset();
        ResetProject();
    }
}

// Checks the table by itself, without opening a window.
TEST_F(CommandSurface, TheTableSpeaksEveryLanguageOnce)
{
    QSet<QString> seen;
    int captions = 0;
    int hints = 0;
    for (const TMainText& t : MainWindowTexts()) {
        // The property is part of the key, so one control may have both a caption and a hint. Two
        // rows with the same key are an error because Row returns the first and the second would
        // never be seen.
        const QString key = QString::fromLatin1(t.Name) + u'/' + QString::number(int(t.Prop));
        EXPECT_FALSE(seen.contains(key)) << t.Name << " twice";
        seen << key;
        // The comparison adds 1 or 0, so each row raises at most one of the two counters.
        captions += t.Prop == TTextProp::Caption;
        hints += t.Prop == TTextProp::Hint;
        // Every text that is not the German one is given explicitly or on purpose
        // left to the German text (names and words that read the same).
        if (t.Prop != TTextProp::BrowseTitle)
            {
            // Browse titles are exempt because an empty German title is allowed there, as the
            // check of MakroBrowseDlg below shows.
            EXPECT_TRUE(t.De && *t.De) << t.Name;
        }
        EXPECT_TRUE(t.Fr && *t.Fr) << t.Name << ": every control has a French text";
        // The layer letters follow one rule: K, B, U become C, S, O.
        const QString de = QString::fromUtf8(t.De);
        // Three captions stand as samples for the rule. If the English text were left out, it
        // would read as empty, pass the first check and then fail against the French one, which
        // has to be there.
        if (de == QLatin1String("K1") || de == QLatin1String("B2") || de == QLatin1String("U")) {
            EXPECT_NE(QString::fromUtf8(t.En), de) << t.Name;
            EXPECT_EQ(QString::fromUtf8(t.En), QString::fromUtf8(t.Fr)) << t.Name;
        }
    }
    // Lower bounds: the table may grow freely, but lost rows are noticed.
    EXPECT_GE(captions, 182);
    EXPECT_GE(hints, 93);
    EXPECT_EQ(MainText("MakroBrowseDlg", TTextProp::BrowseTitle, 0), QString()) << "German has no title";
    EXPECT_EQ(MainText("MakroBrowseDlg", TTextProp::BrowseTitle, 1), "Select macro root-directory.");
    EXPECT_EQ(QtFileFilter(MainText("SaveDrillDlg", TTextProp::Filter, 1)), "Drill files (*.drl)");
    EXPECT_EQ(MainText("NeuePlatine2", TTextProp::Caption, 2), "Ajouter nouvelle carte");
    EXPECT_EQ(MainText("Quadrat1", TTextProp::Caption, 0), "Quadratisch");
}

// Compares object names, which do not depend on the language, so one German window is enough.
TEST_F(CommandSurface, MenusAndToolbarKeepTheirOrder)
{
    TForm1& f = OpenAll(0);
    QStringList bar;
    for (const QAction* a : f.menuBar()->actions())
        bar << a->objectName();
    EXPECT_EQ(bar, (QStringList{"Datei1", "Bearbeiten1", "Platine1", "Funktionen1", "Extras1", "Optionen1", "Info1"}));
    for (const auto& [menu, items] : MainMenu) {
        const QAction* opener = f.Action(QString::fromLatin1(menu));
        ASSERT_TRUE(opener && opener->menu()) << menu;
        QStringList expected;
        for (const char* item : items)
            expected << QString::fromLatin1(item);
        EXPECT_EQ(ItemNames(opener->menu()), expected) << menu;
    }

    QStringList buttons;
    // Actions without a name are passed over, so a widget placed in the bar does not upset the
    // comparison with Toolbar.
    for (const QAction* a : f.ToolBar1->actions())
        if (!a->isSeparator() && !a->objectName().isEmpty())
            buttons << a->objectName();
    QStringList expected;
    for (const auto& [name, glyph] : Toolbar) {
        expected << QString::fromLatin1(name);
        const QAction* a = f.Action(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        // Compares the drawn pixels at 16 by 16. The number in Toolbar is that of the picture and
        // not the place in the bar: TB_Undo is the fifth button but has picture 22.
        EXPECT_EQ(a->icon().pixmap(16, 16).toImage(), ToolbarGlyph(glyph).pixmap(16, 16).toImage()) << name;
    }
    EXPECT_EQ(buttons, expected);
    // The panel buttons sit after the stretching separator.
    const QList<QAction*> all = f.ToolBar1->actions();
    // Positions count all actions of the bar, separators included, and -1 means not found.
    const auto at = [&](const char* name) {
        for (int i = 0; i < all.size(); ++i)
            if (all[i]->objectName() == QLatin1String(name))
                return i;
        return -1;
    };
    // This name belongs to the widget in the bar, so each action is asked for its widget first.
    const int separator = [&] {
        for (int i = 0; i < all.size(); ++i)
            if (auto* w = f.ToolBar1->widgetForAction(all[i]); w && w->objectName() == "P_Separator")
                return i;
        return -1;
    }();
    // A missing separator gives -1, which is not greater than any position, so this check fails
    // then as well.
    EXPECT_GT(separator, at("TB_Update"));
    EXPECT_LT(separator, at("TB_Selector"));

    // The drop-downs of the toolbar and the tools.
    EXPECT_EQ(qobject_cast<QToolButton*>(f.ToolBar1->widgetForAction(f.Action("TB_Rotieren")))->menu(),
              f.findChild<QMenu*>("WinkelPopup"));
    // Here the menu belongs to the action itself, while for TB_Rotieren it is read from the tool
    // button.
    EXPECT_EQ(f.Action("TB_Ausrichten")->menu(), f.findChild<QMenu*>("AusrichtenPopup"));
    EXPECT_EQ(f.Action("TB_Zoom")->menu(), f.Zoom_Popup);
    EXPECT_EQ(f.findChild<QToolButton*>("SB_Circle")->menu(), f.findChild<QMenu*>("LAForm_Popup"));
    EXPECT_EQ(f.findChild<QToolButton*>("SB_Rechteck")->menu(), f.findChild<QMenu*>("Popup_Rechteck"));
    // The comparisons above would also hold between two null pointers. This loop makes sure that
    // the pop-ups they look up by name exist.
    for (const char* popup : {"PopupMenu", "KnotenPopup", "LinienPopup", "LA_Popup", "LAForm_Popup", "SMD_Popup",
                              "PlatinenPopup", "Zoom_Popup", "MakroPopup", "AusrichtenPopup", "WinkelPopup",
                              "Popup_Rechteck", "RasterPopup"})
        EXPECT_NE(f.findChild<QMenu*>(popup), nullptr) << popup;
    // The walk over all commands skips hidden items, so this one has to be checked by name.
    EXPECT_FALSE(f.Action("NeuerKnoten1")->isVisible()) << "present but never shown";
    EXPECT_EQ(f.Action("Durchkontaktierung1")->shortcut(), QKeySequence(Qt::Key_F12));
}

TEST_F(CommandSurface, ADisabledCommandIsOneThatCannotActNow)
{
    // In a fresh, empty project the commands with nothing to act on are off,
    // however much code stands behind them.
    TForm1& f = OpenAll(0);
    // Undo and TB_Undo are separate actions, as are Redo and TB_Redo, so the menu item and the
    // button are each asked for their state.
    for (const char* name : {"Undo", "Redo", "TB_Undo", "TB_Redo", "Allesmarkieren1", "ZoomMarkierung1",
                             "Platinelschen1", "Kacheln2"})
        EXPECT_FALSE(f.Action(name)->isEnabled()) << name;
    // Commands with their code and something to act on are on.
    for (const char* name : {"Drucken1", "TB_Print", "GerberFormat1", "Grundeinstellungen1", "Projektinfo1",
                             "NeuePlatine1", "Platinengrsse1", "N1", "Info2", "InternetUpdate1",
                             "BauteilAssistent1", "Vorlage1", "Makrofenster1", "DRCCheck1", "Selector1"})
        EXPECT_TRUE(f.Action(name)->isEnabled()) << name;
    // F1 reaches the help contents; Ctrl+Z and Ctrl+Y undo and redo.
    EXPECT_EQ(f.Action("Index1")->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(f.Action("Undo")->shortcut(), QKeySequence::fromString("Ctrl+Z"));
    EXPECT_EQ(f.Action("Redo")->shortcut(), QKeySequence::fromString("Ctrl+Y"));
}

namespace {

// The menu bar above every main menu opened below it, in one picture.
QImage MenuPicture(TForm1& f)
{
    QMenuBar* bar = f.menuBar();
    bar->adjustSize();
    const QImage barImage = bar->grab().toImage();
    std::vector<QImage> menus;
    int width = barImage.width();
    int height = 0;
    // The menus have never been opened, so they are styled and given their full size before they
    // are drawn into a picture.
    const auto add = [&](QMenu* m) {
        m->ensurePolished();
        m->adjustSize();
        menus.push_back(m->grab().toImage());
        width = std::max(width, 0);
        height = std::max(height, menus.back().height());
    };
    for (QAction* a : bar->actions())
        add(a->menu());
    // A grabbed menu does not include its submenus, so these two are added as pictures of their
    // own to the right of the others.
    for (const char* sub : {"Exportieren1", "SetzeaufLayer1"})
        add(f.Action(sub)->menu());
    // Each menu takes its width plus a gap of 4: widths of 100 and 150 make 104 + 154 = 258, with
    // the last gap at the right edge.
    int menusWidth = 0;
    for (const QImage& m : menus)
        menusWidth += m.width() + 4;
    // Wide enough for the bar or the row of menus, whichever is wider, and as high as the bar, a
    // gap of 4 and the tallest menu. A bar of 22 and a tallest menu of 300 give 326.
    QImage out(std::max(width, menusWidth), barImage.height() + 4 + height, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and the space under the shorter menus is never painted
    // over.
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, barImage);
    int x = 0;
    for (const QImage& m : menus) {
        p.drawImage(x, barImage.height() + 4, m);
        x += m.width() + 4;
    }
    return out;
}

}  // namespace

TEST_F(CommandSurface, PicturesOfTheMenusInEveryLanguage)
{
    // Both arrays are indexed by the language number. The ampersand in the expected texts marks
    // the access key and is part of text().
    const char* files[3] = {"platiq_menus_de.png", "platiq_menus_en.png", "platiq_menus_fr.png"};
    const char* first[3] = {"&Neu...", "&New...", "&Nouveau..."};
    for (int language = 0; language < 3; ++language) {
        TForm1& f = OpenAll(language);
        f.show();
        QApplication::processEvents();
        const QImage picture = MenuPicture(f);
        EXPECT_TRUE(picture.save(ShotPath(QString::fromLatin1(files[language]))));
        // A bar or menus that collapsed to nothing would still save without an error, hence the
        // check of the width.
        EXPECT_GT(picture.width(), 600);
        EXPECT_EQ(f.Action("Neu1")->text(), first[language]);
        // The pop-ups too: the board view's context menu and the grid menu.
        for (const char* popup : {"PopupMenu", "RasterPopup", "LAForm_Popup", "KnotenPopup"}) {
            auto* m = f.findChild<QMenu*>(popup);
            m->adjustSize();
            // The pop-up and the language number make up the name, for example
            // platiq_RasterPopup_2.png for French, so no round overwrites another's pictures.
            EXPECT_TRUE(m->grab().toImage().save(
                ShotPath(QStringLiteral("platiq_%1_%2.png").arg(QLatin1String(popup), QString::number(language)))));
        }
        attached_.reset();
        form_.reset();
        ResetProject();
    }
}

// The steps build on each other: the import reads the file the export wrote, and the later cases
// need the tool mode and the message count left by the earlier ones.
TEST_F(CommandSurface, TextRecordsGoOutAndComeBackToBePlaced)
{
    TForm1& f = OpenAll(1);
    AddRoundPad(100000, -100000, 1);
    AddRoundPad(200000, -150000, 3);
    QTemporaryDir dir;
    const QString path = dir.path() + "/pads.txt";
    // The path is queued first because the command asks for its file while trigger() is still
    // running.
    chooser.answers << path;
    f.Action("Export_TextIO")->trigger();
    ASSERT_TRUE(QFile::exists(path));
    ASSERT_EQ(chooser.requests.size(), 1u);
    // The filter is in English because the window was opened with language 1.
    EXPECT_EQ(chooser.requests[0].Filter, "Textfiles (*.txt);;All files (*.*)");
    EXPECT_EQ(chooser.requests[0].DefaultSuffix, "txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count("PAD,"), 2) << "one record per element";

    chooser.answers << path;
    f.Action("Import_TextIO")->trigger();
    // The records land in the clipboard objects and wait there to be placed.
    EXPECT_EQ(G.ClipboardObjekte.Count(), 2);
    EXPECT_EQ(G.ToolMode, ModePlaceGroup) << "placed like a paste";
    EXPECT_EQ(chooser.requests.back().Folder, dir.path()) << "the folder of the last exchange";
    // Ends the placing, so that the later check for "not ModePlaceGroup" speaks about the empty
    // file and not about this import.
    f.SelectStandardTool();

    // A file without records says so and places nothing.
    const QString empty = dir.path() + "/empty.txt";
    QFile e(empty);
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.write("nothing here\n");
    // Closing writes the buffered text to disk before the import opens the file.
    e.close();
    // Stays in force to the end of the test and collects each message, so the count of 1 after the
    // empty file must still be 1 after the cancelled export.
    pf::ui::ScopedMsgResponder answer;
    chooser.answers << empty;
    f.Action("Import_TextIO")->trigger();
    ASSERT_EQ(answer.requests().size(), 1u);
    EXPECT_EQ(answer.requests()[0].text, "No valid data found.");
    EXPECT_NE(G.ToolMode, ModePlaceGroup);
    // Cancelled: nothing happens.
    f.Action("Export_TextIO")->trigger();
    EXPECT_EQ(answer.requests().size(), 1u);
}

namespace {

// Controls of the table that the window does not have yet: their tools come
// with work under way elsewhere (take a name off when its control stands).
const QSet<QString> NotYetInTheWindow = {
};

}  // namespace

// Goes from the table to the window and so finds rows whose control has been renamed or removed,
// which the walk over the commands cannot see.
TEST_F(CommandSurface, EveryControlOfTheTableShowsItsText)
{
    for (int language = 0; language < 3; ++language) {
        TForm1& f = OpenAll(language);
        for (const TMainText& row : MainWindowTexts()) {
            if (row.Prop != TTextProp::Caption && row.Prop != TTextProp::Hint)
                continue;
            const QString name = QString::fromLatin1(row.Name);
            const std::string n = name.toStdString() + (row.Prop == TTextProp::Hint ? " hint" : " caption");
            // The window's own command lookup comes first, then a search among its children for
            // actions that are not found that way. Where both an action and a widget have the
            // name, the action's text counts.
            QAction* action = f.Action(name);
            if (!action)
                action = f.findChild<QAction*>(name);
            QWidget* widget = f.findChild<QWidget*>(name);
            if (NotYetInTheWindow.contains(name)) {
                EXPECT_TRUE(!action && !widget) << n << " stands now: take it off the list";
                continue;
            }
            ASSERT_TRUE(action || widget) << n << " is not in the window";
            const QString text = MainText(row, language);
            if (row.Prop == TTextProp::Caption) {
                // Stays empty for a widget of any other kind, so a caption row for such a control
                // fails the comparison instead of being passed over.
                QString shown;
                if (action)
                    shown = action->text();
                else if (auto* b = qobject_cast<QAbstractButton*>(widget))
                    shown = b->text();
                else if (auto* l = qobject_cast<QLabel*>(widget))
                    shown = l->text();
                else if (auto* m = qobject_cast<QMenu*>(widget))
                    shown = m->title();
                // Grid and mark items show their values.
                if (action && action->isCheckable() && action->data().toInt() > 10)
                    continue;
                // The names that ValueCaption lists are not exempt here: a row for one of them is
                // compared unless the item is checkable with data above 10.
                EXPECT_EQ(shown.toStdString(), text.toStdString()) << n << " in language " << language;
            } else {
                const QString tip = action ? action->toolTip() : widget->toolTip();
                if (text.endsWith(QLatin1String("PLQSPINEDIT")))
                    continue;  // the spin edits speak through their own help
                EXPECT_EQ(tip.toStdString(), text.section(u'|', 0, 0).toStdString()) << n << " in language " << language;
            }
        }
        attached_.reset();
        form_.reset();
        ResetProject();
    }
}

// Asks only that each command returns and leaves a board behind; what the commands do is not
// checked here.
TEST_F(CommandSurface, EveryAttachedCommandRunsAndComesBack)
{
    // Each command is started once on a board with a selected pad; every
    // dialog, message or menu it opens is closed unanswered.
    TForm1& f = OpenAll(0);
    f.show();
    AddRoundPad(100000, -100000, 1)->Selected = 1;
    // Selected was set directly on the pad, so the window has to be told to work out its command
    // states again. Commands still disabled would be skipped by the loop.
    f.UpdateCommandStates();
    // A modal dialog keeps trigger() from returning but runs an event loop of its own, in which
    // this timer goes on firing. It repeats, so a dialog that opens after another is closed too.
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [] {
        // A pop-up may lie over a dialog, so it is closed first; the dialog is rejected in the
        // same tick.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    closer.start();
    // Message boxes that go through this responder are answered with Cancel.
    pf::ui::ScopedMsgResponder answer(pf::ui::Cancel);
    // Leaving, starting afresh and help pages have their own tests.
    const QSet<QString> skipped = {"Beenden1", "Neu1", "Index1"};
    int run = 0;
    for (const QString& name : f.CommandNames()) {
        QAction* a = f.Action(name);
        // The state is read just before each start, because the commands run earlier may have
        // switched others on or off.
        if (!a || skipped.contains(name) || !f.HasCommand(name) || !a->isEnabled() || !a->isVisible())
            continue;
        // Adds the name of the command to any failure reported while it runs.
        SCOPED_TRACE(name.toStdString());
        a->trigger();
        QApplication::processEvents();
        // Placing tools wait for a click: back to the standard tool.
        f.SelectStandardTool();
        ++run;
    }
    // Disabled and hidden commands are passed over silently, so this bound makes sure that enough
    // of them were really started.
    EXPECT_GT(run, 100);
    // Whatever the commands did, the project must still have at least one board.
    EXPECT_EQ(Project.Platinen.empty(), false);
}
