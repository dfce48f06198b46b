// Wirla's main window: start without settings, the settings file written at
// close, pages and tabs, Open, Save, Save As, recent files, templates, and
// files that cannot be read or written.
#include "platform/read_file.h"
#include "platform/ui/message_box.h"
#include "tools/wirla_fixtures.h"
#include "platform/ui/input_guard.h"
#include "wirla/window/form1.h"
#include "wirla/elements/polyline.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

using namespace wirla;
using pf::ui::MsgButton;

namespace {

// Drives real main windows through their commands and checks the outcome in three places: the
// window's own state, the files on disk and the message boxes requested. The fixture's saveName,
// openName and insertAt stand in for the user's answers in dialogs, so a test sets them before the
// command that asks. A restart is played by building a second window on the same data folder,
// which makes the settings file the link between the two. Message boxes are answered and recorded
// by a ScopedMsgResponder for as long as it lives, so where it is created decides which messages
// it counts.
class Form1Test : public ::testing::Test {
protected:
    // Only the path of the data folder is set, the folder itself is not created: a first window
    // therefore starts with no settings file. The path keeps its trailing slash because file names
    // are appended to it directly.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        data = dir.filePath(QStringLiteral("data/"));
    }

    // The language number selects the texts: 0 is German, 1 English, 2 French. The callbacks
    // capture the fixture and read its members when called, so an answer may still be changed
    // after the window exists. The window must not outlive the fixture.
    std::unique_ptr<TForm1> make(int language = 1)
    {
        auto f = std::make_unique<TForm1>(data, language);
        f->ChooseSaveFile = [this](const QString&, const QString&) { return saveName; };
        f->ChooseOpenFile = [this](const QString&, const QString&) { return openName; };
        // An empty insertAt is handed on as no position chosen; 0 means before page 1, 1 means
        // after it.
        f->ChooseInsertIndex = [this](int, int) -> std::optional<int> { return insertAt; };
        return f;
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // Pushes the element straight into the page's list, which takes ownership, without going
    // through a drawing tool. With y = 200 the points are (100,200), (1500,200) and (1500,500).
    static void addLine(TEditor& ed, float y)
    {
        auto p = std::make_unique<TPolyline>();
        p->Points = {{100, y}, {1500, y}, {1500, y + 300}};
        p->Style.PenWidth = 5;
        ed.Elements().push_back(std::move(p));
    }

    // Reads the settings with an external INI tool rather than the program's own reader, so a
    // mistake shared by writer and reader cannot hide. The crudini command has to be installed:
    // without it the result is an empty string and the comparisons fail. Trimming removes the
    // newline the tool prints.
    QString crudini(const QString& section, const QString& key)
    {
        QProcess p;
        p.start(QStringLiteral("crudini"), {QStringLiteral("--get"), data + QStringLiteral("WIRLA70.INI"), section, key});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    QTemporaryDir dir;
    QString data;
    QString saveName, openName;
    std::optional<int> insertAt;
};

// Runs an event loop for the given time. A plain sleep would block the timers and paint events the
// caller is waiting for.
void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QStringList tabTexts(const TForm1& f)
{
    QStringList out;
    for (int i = 0; i < f.Blatt_Tabs->count(); ++i)
        out << f.Blatt_Tabs->tabText(i);
    return out;
}

}  // namespace

TEST_F(Form1Test, StartsWithoutSettingsAndWritesThemAtClose)
{
    auto f = make(1);
    EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
    // An assertion that stops the test, because the next line indexes the list.
    ASSERT_EQ(f->Pages.size(), 1u);
    EXPECT_EQ(f->Pages[0]->Page().PageName, "New page");
    EXPECT_EQ(tabTexts(*f), QStringList{"1: New page "});
    EXPECT_EQ(f->windowTitle(), "Wirla 7.0");
    EXPECT_EQ(G.AngleSnap, 450);
    EXPECT_EQ(G.RotateAngleSnap, 150);
    EXPECT_EQ(G.ParentChildColouring, 0);
    EXPECT_EQ(G.GridSnapOn, 1);
    EXPECT_EQ(G.RubberBandMode, 1);
    EXPECT_EQ(G.ConnectionSnapOn, 1);
    EXPECT_FALSE(f->AutoSaveTimer->isActive());
    EXPECT_EQ(f->Settings.LibraryFolders.size(), 2u);
    EXPECT_EQ(G.DimensionStyle.ArrowLength, 28);

    // Both values differ from the defaults, so the file can only match if the current state is
    // written at close.
    G.AngleSnap = 300;
    f->Settings.RecentFiles = QStringList{"/a/b.wry7", "/c/d.wry7"};
    ASSERT_TRUE(f->close());
    EXPECT_EQ(crudini("General", "WindowMax"), "1");
    EXPECT_EQ(crudini("General", "WinkelFang"), "300");
    EXPECT_EQ(crudini("General", "DrehWinkelFang"), "150");
    EXPECT_EQ(crudini("General", "ShowParentChild"), "0");
    EXPECT_EQ(crudini("General", "Kontrast"), "2");
    // List entries are numbered from zero, in list order.
    EXPECT_EQ(crudini("MRU", "MRU0"), "/a/b.wry7");
    EXPECT_EQ(crudini("MRU", "MRU1"), "/c/d.wry7");
    EXPECT_EQ(crudini("BIBO", "BIBONAME1"), "User");
    EXPECT_EQ(crudini("BIBO", "BiboW"), "190");
    EXPECT_EQ(crudini("Default", "FD_NoFill"), "1");
    EXPECT_EQ(crudini("Bemassung", "Fontname"), "ARIAL");

    // The next start reads them back.
    auto g = make(1);
    EXPECT_EQ(G.AngleSnap, 300);
    EXPECT_EQ(g->Settings.RecentFiles, (QStringList{"/a/b.wry7", "/c/d.wry7"}));
}

TEST_F(Form1Test, AStoredPlacementOutsideTheScreenIsBroughtBack)
{
    // A settings file from a larger monitor, or edited by hand, must not put
    // the window out of sight or beyond what the screen can map.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Two windows far too large at the origin, then two small ones wholly off the screen, one to
    // the lower right and one to the upper left. 2147483647 is the largest 32-bit int, so adding
    // even 1 to that width would overflow.
    for (const char* window : {"WindowX=0\nWindowY=0\nWindowW=2147483647\nWindowH=2147483647\n",
                               "WindowX=0\nWindowY=0\nWindowW=100000\nWindowH=100000\n",
                               "WindowX=5000\nWindowY=3000\nWindowW=400\nWindowH=300\n",
                               "WindowX=-90000\nWindowY=-70000\nWindowW=400\nWindowH=300\n"}) {
        // Needed on the first pass, when no window has been built yet; on a folder that already
        // exists mkpath simply succeeds.
        QDir().mkpath(data);
        QFile ini(data + QStringLiteral("WIRLA70.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // WindowMax=0 makes the stored rectangle count. The case's lines follow directly and so
        // belong to the same section.
        ini.write(QByteArray("[General]\nWindowMax=0\n") + window);
        ini.close();
        auto f = make(1);
        EXPECT_FALSE(f->windowState() & Qt::WindowMaximized) << window;
        // The whole client rectangle must lie within the available area, not just a corner of it.
        EXPECT_TRUE(area.contains(f->geometry())) << window;
        f->DocumentModified = false;
    }
}

TEST_F(Form1Test, QtsOwnButtonsFollowTheLanguage)
{
    // The standard buttons and file dialogs speak the program's language.
    const char* yes[] = {"&Ja", "&Yes", "&Oui"};
    // The language number is also the index into yes. Translators apply to the whole application,
    // so a later window has to displace the earlier language. English comes after German because
    // "&Yes" is the untranslated source text and shows that no German is left.
    for (int language : {2, 0, 1}) {
        auto f = make(language);
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), yes[language]) << language;
        f->DocumentModified = false;
    }
}

TEST_F(Form1Test, SettingsFileThatCannotBeWrittenKeepsItsOldContents)
{
    auto f = make(0);
    f->Settings.RecentFiles = QStringList{"/x.wry7"};
    // A first successful write creates the folder and the file, so the failure below comes from
    // the blocked target alone.
    ASSERT_TRUE(f->WriteSettings());
    // A folder in place of the temporary file's target makes the commit fail.
    const QString ini = data + QStringLiteral("WIRLA70.INI");
    // The file has to go first, as a folder cannot be created under a name a file still holds.
    QFile::remove(ini);
    ASSERT_TRUE(QDir().mkpath(ini));
    // Created after the good write, so the single request counted below belongs to the failing
    // one.
    pf::ui::ScopedMsgResponder box;
    EXPECT_FALSE(f->WriteSettings());
    ASSERT_EQ(box.requests().size(), 1u);
    EXPECT_TRUE(box.requests()[0].text.contains("kann nicht geschrieben werden")) << box.requests()[0].text.toStdString();
}

TEST_F(Form1Test, SaveAndReopenThreePagesWithUserVariables)
{
    auto f = make(0);
    f->Pages[0]->Page().PageName = "Eins";
    // Both new pages use this same position: the second goes in after page 1 too and pushes the
    // first one to place 3.
    insertAt = 1;
    f->NewPageCommand();
    f->NewPageCommand();
    ASSERT_EQ(f->Pages.size(), 3u);
    EXPECT_EQ(tabTexts(*f), (QStringList{"1: Eins ", "2: Neues Blatt ", "3: Neues Blatt "}));
    addLine(*f->Pages[1], 200);
    f->Pages[1]->Page().PageName = "Zwei";
    // The name was assigned straight to the page record, so the tab texts are refreshed
    // explicitly.
    f->UpdateTabCaptions();
    // The selected page is part of what is stored: the reopened document must come up on index 1.
    f->Blatt_Tabs->setCurrentIndex(1);
    f->UserVars.Add({"Projekt", "Netzteil"});
    // A pending undo step counts as a change, and the save must leave IsChanged false again.
    f->Pages[0]->UndoStack.push_back("x");
    EXPECT_TRUE(f->IsChanged());

    saveName = path("plan.wry7");
    // The document has no name yet, so Save takes it from ChooseSaveFile. The later save of the
    // reopened document already has one.
    ASSERT_TRUE(f->SpeichernClick());
    EXPECT_EQ(f->CurrentFileName, saveName);
    EXPECT_FALSE(f->IsChanged());
    EXPECT_EQ(f->windowTitle(), "Wirla 7.0 - [" + saveName + "]");
    EXPECT_EQ(f->Settings.RecentFiles.value(0), saveName);

    auto g = make(0);
    openName = saveName;
    g->OeffnenClick();
    EXPECT_EQ(g->CurrentFileName, saveName);
    ASSERT_EQ(g->Pages.size(), 3u);
    EXPECT_EQ(g->CurrentIndex(), 1);
    EXPECT_EQ(g->Blatt_Tabs->currentIndex(), 1);
    EXPECT_EQ(g->Pages[1]->Elements().size(), 1u);
    EXPECT_EQ(g->UserVars.Variables(), (std::vector<TUserVariable>{{"Projekt", "Netzteil"}}));
    EXPECT_FALSE(g->DocumentModified);

    // Saved again: the same bytes.
    QByteArray first, second;
    QString error;
    ASSERT_TRUE(pf::readWholeFile(saveName, first, error));
    // Marks the document changed so there is something to save. Equal bytes then show that loading
    // lost nothing the format stores and that nothing in the file varies from one save to the
    // next.
    g->DocumentModified = true;
    ASSERT_TRUE(g->SpeichernClick());
    ASSERT_TRUE(pf::readWholeFile(saveName, second, error));
    EXPECT_EQ(first, second);

    // Recent files: choosing the entry opens it.
    ASSERT_TRUE(g->WriteSettings());
    auto h = make(0);
    ASSERT_EQ(h->Settings.RecentFiles.value(0), saveName);
    h->MRUListClick(0);
    EXPECT_EQ(h->Pages.size(), 3u);
    EXPECT_EQ(h->CurrentFileName, saveName);
}

TEST_F(Form1Test, FilesThatCannotBeReadLeaveTheDocumentAndItsName)
{
    auto f = make(1);
    addLine(*f->CurrentPage, 100);
    f->CurrentFileName = path("mine.wry7");
    f->DocumentModified = false;
    // One window takes all the failures in turn, so damage left by an earlier attempt would show
    // up in a later pass.
    for (const char* name : {"foreign.wry7", "v80.wry7", "negative_pages.wry7", "digits.wry7", "missing.wry7"}) {
        // A new responder per pass starts with an empty list, which lets the count be checked as
        // exactly one message per file.
        pf::ui::ScopedMsgResponder box;
        EXPECT_FALSE(f->OpenFile(QStringLiteral(BT_FIXTURES "/wirla/") + name)) << name;
        ASSERT_EQ(box.requests().size(), 1u) << name;
        EXPECT_EQ(f->CurrentFileName, path("mine.wry7"));
        ASSERT_EQ(f->Pages.size(), 1u);
        EXPECT_EQ(f->Pages[0]->Elements().size(), 1u);
        if (QLatin1String(name) == QLatin1String("foreign.wry7")) {
            EXPECT_EQ(box.requests()[0].text,
                      QStringLiteral(BT_FIXTURES "/wirla/foreign.wry7 has not the Wirla file format."));
        }
        if (QLatin1String(name) == QLatin1String("missing.wry7")) {
            EXPECT_TRUE(box.requests()[0].text.startsWith("The file \"" BT_FIXTURES "/wirla/missing.wry7\" cannot be "
                                                           "read.\r"))
                << box.requests()[0].text.toStdString();
        }
        // The offset is where the bad value was met, so the text pins both the value read and the
        // position reported.
        if (QLatin1String(name) == QLatin1String("negative_pages.wry7")) {
            // A plain sentence first, where reading stopped after it.
            const QString text = box.requests()[0].text;
            EXPECT_TRUE(text.startsWith("The file \"" BT_FIXTURES "/wirla/negative_pages.wry7\" is damaged and "
                                        "cannot be opened.\r\r"))
                << text.toStdString();
            EXPECT_TRUE(text.contains("page count -4 (at byte 21)")) << text.toStdString();
        }
        if (QLatin1String(name) == QLatin1String("v80.wry7")) {
            EXPECT_EQ(box.requests()[0].caption, "Open");
            EXPECT_EQ(box.requests()[0].text, "\"v80.wry7\"\rwas created with a newer version of Wirla (Version 8).\r\r"
                                              "Your version of Wirla is not able to open this file.");
        }
    }
}

TEST_F(Form1Test, FailedSaveReportsAndKeepsFlags)
{
    auto f = make(2);
    f->DocumentModified = true;
    // The parent folders do not exist, so the file cannot be created.
    f->CurrentFileName = path("missing/folder/plan.wry7");
    pf::ui::ScopedMsgResponder box;
    EXPECT_FALSE(f->SpeichernClick());
    ASSERT_EQ(box.requests().size(), 1u);
    // The sentence, then the system's reason.
    const QString sentence = "Le fichier \"" + path("missing/folder/plan.wry7") + "\" n´a pas pu être sauvé.\r";
    EXPECT_TRUE(box.requests()[0].text.startsWith(sentence)) << box.requests()[0].text.toStdString();
    // (The reason comes in the user's language where Qt has it: "Aucun fichier ou dossier".)
    EXPECT_GT(box.requests()[0].text.size(), sentence.size() + 5) << box.requests()[0].text.toStdString();
    EXPECT_TRUE(f->DocumentModified);
    // Closing asks; Yes with a failing save keeps the window open.
    pf::ui::ScopedMsgResponder yes(MsgButton::Yes);
    // False means the caller must not go on to replace or close the document: the answer was Yes,
    // but the save it asked for failed.
    EXPECT_FALSE(f->WillsteNeu());
    EXPECT_TRUE(f->DocumentModified);
}

TEST_F(Form1Test, OldExtensionBecomesNewOnSaveAndAsksBeforeReplacing)
{
    const QString old = path("alt.wry");
    // Works on a copy because saving under the new extension removes the old file, and the fixture
    // has to survive.
    ASSERT_TRUE(QFile::copy(QStringLiteral(BT_FIXTURES "/wirla/v55.wry"), old));
    auto f = make(0);
    ASSERT_TRUE(f->OpenFile(old));
    EXPECT_EQ(f->Pages.size(), 2u);
    // No responder is active here: alt.wry7 does not exist yet, so there is nothing to ask about.
    // The save writes alt.wry7, deletes alt.wry and swaps the entry in the recent list.
    ASSERT_TRUE(f->SpeichernClick());
    EXPECT_EQ(f->CurrentFileName, old + "7");
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(QFile::exists(old + "7"));
    EXPECT_EQ(f->Settings.RecentFiles.value(0), old + "7");
    EXPECT_FALSE(f->Settings.RecentFiles.contains(old));

    // Another X.wry beside an existing X.wry7: No keeps the existing file and saves under a chosen name.
    ASSERT_TRUE(QFile::copy(QStringLiteral(BT_FIXTURES "/wirla/v40.wry"), old));
    QByteArray before;
    QString error;
    ASSERT_TRUE(pf::readWholeFile(old + "7", before, error));
    auto g = make(0);
    ASSERT_TRUE(g->OpenFile(old));
    // Must be set before the save, as answering No leads on to the file choice.
    saveName = path("anders.wry7");
    pf::ui::ScopedMsgResponder no(MsgButton::No);
    ASSERT_TRUE(g->SpeichernClick());
    ASSERT_EQ(no.requests().size(), 1u);
    EXPECT_TRUE(no.requests()[0].text.contains("existiert bereits"));
    EXPECT_EQ(g->CurrentFileName, saveName);
    QByteArray after;
    ASSERT_TRUE(pf::readWholeFile(old + "7", after, error));
    EXPECT_EQ(before, after);
}

TEST_F(Form1Test, SavingAsTemplateLeavesTheDocumentAsItWas)
{
    auto f = make(0);
    f->CurrentFileName = path("doc.wry7");
    f->DocumentModified = true;
    // An ordinary save clears the changed state; a template save must leave both the flag and this
    // undo step alone.
    f->Pages[0]->UndoStack.push_back("step");
    saveName = f->TemplatesFolder + "Schaltplan.wry7";
    f->AlsVorlageSpeichernClick();
    EXPECT_TRUE(QFile::exists(saveName));
    EXPECT_TRUE(f->DocumentModified);
    EXPECT_EQ(f->Pages[0]->UndoStack.size(), 1u);
    EXPECT_EQ(f->CurrentFileName, path("doc.wry7"));

    // A new document from it is untitled.
    pf::ui::ScopedMsgResponder no(MsgButton::No);
    f->TemplateItemClick(saveName);
    EXPECT_TRUE(f->CurrentFileName.isEmpty());
    EXPECT_EQ(f->windowTitle(), "Wirla 7.0");
}

TEST_F(Form1Test, AutoSaveWritesBakAndKeepsTheModifiedFlag)
{
    auto f = make(0);
    f->CurrentFileName = path("plan.wry7");
    f->DocumentModified = true;
    {
        // A long run (numbering) is under way: its data is half done.
        pf::ui::TInputGuard busy;
        // While the guard lives, autosave must decline and write nothing, so a half-finished state
        // never reaches the backup.
        EXPECT_FALSE(f->AutoSave());
        EXPECT_FALSE(QFile::exists(path("plan.bak")));
    }
    ASSERT_TRUE(f->AutoSave());
    // The backup lies beside the document with its extension replaced: plan.wry7 gives plan.bak.
    // It is no substitute for a save, hence the flag stays set.
    EXPECT_TRUE(QFile::exists(path("plan.bak")));
    EXPECT_TRUE(f->DocumentModified);
}

TEST_F(Form1Test, PageCommands)
{
    auto f = make(0);
    f->Pages[0]->Page().PageName = "Verstärker";
    insertAt = 0;  // before page 1
    f->CopyPageCommand();
    ASSERT_EQ(f->Pages.size(), 2u);
    EXPECT_EQ(f->Pages[0]->Page().PageName, "Kopie von Verstärker");
    EXPECT_EQ(f->CurrentIndex(), 0);
    // "Kopie von " has 10 characters, so the copy's name would reach 40; it is cut to 30. insertAt
    // is still 0, which is why the copy is found at Pages[0].
    f->Pages[1]->Page().PageName = QString(30, 'x');
    f->Blatt_Tabs->setCurrentIndex(1);
    f->CopyPageCommand();
    EXPECT_EQ(f->Pages[0]->Page().PageName.size(), 30);

    // Paging wraps at both ends.
    f->Blatt_Tabs->setCurrentIndex(2);
    // The argument true pages backwards and false forwards: from index 2 of three pages forward
    // gives 0, and back from there gives 2.
    f->NextPage(false);
    EXPECT_EQ(f->CurrentIndex(), 0);
    f->NextPage(true);
    EXPECT_EQ(f->CurrentIndex(), 2);

    // Sorting with two pages of the same name keeps both.
    f->Pages[0]->Page().PageName = "B";
    f->Pages[1]->Page().PageName = "A";
    f->Pages[2]->Page().PageName = "B";
    // Remembers the editor object itself. Sorting must move the existing pages, not build new
    // ones, so the same address is expected at the front.
    TEditor* second = f->Pages[1].get();
    // The order comes back as names only, so the two "B" entries must be matched to two different
    // pages; taking the first match twice would lose one.
    f->ChoosePageOrder = [](const QStringList&) -> std::optional<QStringList> { return QStringList{"A", "B", "B"}; };
    f->SortPagesCommand();
    EXPECT_EQ(f->Pages[0].get(), second);
    EXPECT_EQ(tabTexts(*f), (QStringList{"1: A ", "2: B ", "3: B "}));

    // Deleting: asked per page; the last page stays.
    {
        pf::ui::ScopedMsgResponder yes(MsgButton::Yes);
        // Three pages and two confirmed deletions leave one. The third attempt also produces a
        // box, but it is a refusal, so the Yes answer has no effect on the page count.
        f->DeletePageCommand();
        f->DeletePageCommand();
        ASSERT_EQ(yes.requests().size(), 2u);
        EXPECT_EQ(f->Pages.size(), 1u);
        f->DeletePageCommand();
        ASSERT_EQ(yes.requests().size(), 3u);
        EXPECT_EQ(yes.requests()[2].text, "Das letzte Blatt kann nicht gelöscht werden.");
        EXPECT_EQ(f->Pages.size(), 1u);
    }
    // Without page numbers the tabs carry the name only.
    G.TabPageNumbers = 0;
    f->UpdateTabCaptions();
    EXPECT_EQ(tabTexts(*f).value(0), f->Pages[0]->Page().PageName + " ");
    // The setting is shared beyond this window, so it is put back for the tests that follow.
    G.TabPageNumbers = 1;
}

TEST_F(Form1Test, UserVariableAlreadyDefinedAsksOncePerRow)
{
    auto f = make(1);
    f->UserVars.Add({"Firma", "Alt"});
    pf::ui::ScopedMsgResponder no(MsgButton::No);
    // Names are compared without regard to case: "FIRMA" meets the stored "Firma". The question
    // shows the spelling passed in, and No returns false with the old value kept.
    EXPECT_FALSE(f->CheckUserVariable("FIRMA", "Neu"));
    ASSERT_EQ(no.requests().size(), 1u);
    EXPECT_EQ(no.requests()[0].text,
              "The variable \"FIRMA\" is already defined.\rReplace with the new content \"Neu\" ?");
    EXPECT_EQ(f->UserVars.Variables()[0].Value, "Alt");
    EXPECT_TRUE(f->CheckUserVariable("Other", "x"));
}

TEST_F(Form1Test, Screenshots)
{
    // Pictures to look at: an empty page and a drawing, in German and English.
    const QString out = QStringLiteral(BT_BIN_DIR "/../screenshots/");
    QDir().mkpath(out);
    for (int language : {0, 1}) {
        auto f = make(language);
        // Leaves the maximized state of a first start so that the size set next takes effect and
        // the pictures have a fixed size.
        f->setWindowState(Qt::WindowNoState);
        f->resize(1100, 750);
        f->show();
        // The page shows once the start-up delay has passed.
        waitMs(1100);
        // Painting is held back while this is above zero, so a picture taken earlier could miss
        // the page.
        EXPECT_EQ(f->CurrentPage->PaintLocked, 0);
        const QImage empty = f->RenderWindow();
        EXPECT_FALSE(empty.isNull());
        empty.save(out + QStringLiteral("wirla_empty_%1.png").arg(language));

        TElementList showcase = fixtures::Showcase();
        // The elements are moved out one by one, leaving showcase with empty pointers; it is not
        // used again.
        for (auto& e : showcase)
            f->CurrentPage->Elements().push_back(std::move(e));
        // A second page gives the tab row something to show; the first tab is then selected again
        // because the drawing is on it.
        insertAt = 1;
        f->NewPageCommand();
        f->Blatt_Tabs->setCurrentIndex(0);
        f->ZoomWholePage();
        QApplication::processEvents();
        const QImage drawing = f->RenderWindow();
        drawing.save(out + QStringLiteral("wirla_drawing_%1.png").arg(language));
        f->DocumentModified = false;
        f->hide();
    }
}

TEST_F(Form1Test, SinglePagesAndFormSheetsGoInAndOut)
{
    auto f = make(0);
    addLine(*f->CurrentPage, 100);
    // Only the first of the two lines is marked as form sheet, which lets the form sheet file be
    // told apart from the page file by its element count.
    f->CurrentPage->Elements()[0]->SetFormSheet(true);
    addLine(*f->CurrentPage, 500);
    f->CurrentPage->Page().PageName = "Einzeln";
    f->UserVars.Add({"Blatt", "A"});
    ASSERT_TRUE(f->SaveDocument(path("page.blt"), false, true, false));
    // The last argument restricts the save to form sheet elements: one line goes into form.sbk,
    // where page.blt received both.
    ASSERT_TRUE(f->SaveDocument(path("form.sbk"), false, true, true));
    EXPECT_EQ(f->Settings.FormSheetFolder, dir.path() + "/");

    auto g = make(0);
    // Loading a single page adds it after the current one and selects it, instead of replacing the
    // document. That changes the document, so it is marked modified, and the user variables come
    // along.
    ASSERT_TRUE(g->LoadDocument(path("page.blt"), false, true, false));
    ASSERT_EQ(g->Pages.size(), 2u);
    EXPECT_EQ(g->CurrentIndex(), 1);
    EXPECT_EQ(g->Pages[1]->Page().PageName, "Einzeln");
    EXPECT_EQ(g->Pages[1]->Elements().size(), 2u);
    EXPECT_TRUE(g->DocumentModified);
    EXPECT_EQ(g->UserVars.Variables(), (std::vector<TUserVariable>{{"Blatt", "A"}}));

    // Back to the empty first page, since a form sheet is read into the current page rather than
    // into a new one.
    g->Blatt_Tabs->setCurrentIndex(0);
    ASSERT_TRUE(g->LoadDocument(path("form.sbk"), false, true, true));
    ASSERT_EQ(g->Pages[0]->Elements().size(), 1u);
    EXPECT_TRUE(g->Pages[0]->Elements()[0]->FormSheet);
    // The elements read belong to the page they went to.
    g->Pages[0]->Page().Scale = 3;
    EXPECT_EQ(g->Pages[0]->Elements()[0]->OnGetScale(), 3);
}
