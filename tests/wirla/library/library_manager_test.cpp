// The library manager over two temporary folders.
#include "library_fixtures.h"

#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
#include "wirla/elements/geometry.h"
#include "wirla/library/library_manager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMainWindow>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

namespace wirla {
namespace {

TEST(LibraryManager, CopyMoveAndDeleteBetweenFolders)
{
    QTemporaryDir dir;
    const QString a = dir.path() + "/A/", b = dir.path() + "/B/";
    QDir().mkpath(a);
    QDir().mkpath(b);
    testlib::WriteLibrary(a, "LIB1.LIB", "Eins", 1);
    testlib::WriteLibrary(a, "Relais.LIB", "Relais", 2);
    testlib::WriteLibrary(b, "LIB1.LIB", "Besetzt", 0);
    TBiboVerwaltenDlg dlg({{"A", a}, {"B", b}}, 1, nullptr);
    EXPECT_EQ(dlg.windowTitle(), "Manage libraries");
    EXPECT_EQ(dlg.FileNames(0), QStringList({"LIB1.LIB", "Relais.LIB"}));
    EXPECT_FALSE(dlg.B_Copy12->isEnabled());

    dlg.SelectFiles(0, {"LIB1.LIB"});
    EXPECT_TRUE(dlg.B_Copy12->isEnabled());
    EXPECT_FALSE(dlg.B_Copy21->isEnabled());
    dlg.Transfer(0, false);
    // The taken name gets the next free one; the file there is untouched.
    EXPECT_EQ(ReadLibraryName(b + "LIB2.LIB"), "Eins");
    EXPECT_EQ(ReadLibraryName(b + "LIB1.LIB"), "Besetzt");
    EXPECT_TRUE(QFileInfo::exists(a + "LIB1.LIB"));

    dlg.SelectFiles(0, {"Relais.LIB"});
    dlg.Transfer(0, true);
    EXPECT_FALSE(QFileInfo::exists(a + "Relais.LIB"));
    EXPECT_EQ(ReadLibraryName(b + "Relais.LIB"), "Relais");
    EXPECT_EQ(dlg.FileNames(1), QStringList({"LIB1.LIB", "LIB2.LIB", "Relais.LIB"}));

    // A move whose copy fails keeps the source and says so.
    dlg.SelectFiles(0, {"LIB1.LIB"});
    QDir(b).removeRecursively();
    {
        pf::ui::ScopedMsgResponder msgs;
        dlg.Transfer(0, true);
        ASSERT_EQ(msgs.requests().size(), 1u);
        EXPECT_TRUE(msgs.requests()[0].text.startsWith("These files could not be transferred:"));
    }
    EXPECT_TRUE(QFileInfo::exists(a + "LIB1.LIB"));

    // Delete asks per file; No keeps it.
    dlg.SelectFiles(0, {"LIB1.LIB"});
    {
        pf::ui::ScopedMsgResponder no(pf::ui::No);
        dlg.DeleteSelected(0);
        EXPECT_EQ(no.requests()[0].text, "Delete file \"" + a + "LIB1.LIB\" ?");
    }
    EXPECT_TRUE(QFileInfo::exists(a + "LIB1.LIB"));
    dlg.SelectFiles(0, {"LIB1.LIB"});
    {
        pf::ui::ScopedMsgResponder yes(pf::ui::Yes);
        dlg.DeleteSelected(0);
    }
    EXPECT_FALSE(QFileInfo::exists(a + "LIB1.LIB"));

    // A file that cannot be removed (a folder took its name meanwhile) is named in a message.
    testlib::WriteLibrary(a, "LIB7.LIB", "Sieben", 0);
    dlg.FillSide(0);
    dlg.SelectFiles(0, {"LIB7.LIB"});
    QFile::remove(a + "LIB7.LIB");
    QDir().mkpath(a + "LIB7.LIB/x");
    {
        pf::ui::ScopedMsgResponder yes(pf::ui::Yes);
        dlg.DeleteSelected(0);
        ASSERT_EQ(yes.requests().size(), 2u);
        EXPECT_TRUE(yes.requests()[1].text.startsWith("These files could not be deleted:"));
        EXPECT_TRUE(yes.requests()[1].text.contains("LIB7.LIB"));
    }
    QDir(a + "LIB7.LIB").removeRecursively();

    // The same folder on both sides: no transfers.
    dlg.CB_Bibo[1]->setCurrentIndex(0);
    testlib::WriteLibrary(a, "LIB5.LIB", "Fünf", 0);
    dlg.FillSide(0);
    dlg.SelectFiles(0, {"LIB5.LIB"});
    EXPECT_FALSE(dlg.B_Copy12->isEnabled());
    EXPECT_TRUE(dlg.B_Delete[0]->isEnabled());
}

// F1 and the frame's help button ask the main window for the manager's topic.
TEST(LibraryManager, HelpAsksTheMainWindowForItsTopic)
{
    struct Main : QMainWindow {
        int topic = -1;
        bool event(QEvent* e) override
        {
            if (e->type() == pf::ui::THelpTopicEvent::EventType) {
                topic = static_cast<pf::ui::THelpTopicEvent*>(e)->Topic;
                return true;
            }
            return QMainWindow::event(e);
        }
    } main;
    QDialog settings(&main);
    TBiboVerwaltenDlg dlg({}, 0, &settings);
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowContextHelpButtonHint);
    dlg.show();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &f1);
    EXPECT_EQ(main.topic, 5200);
}

}  // namespace
}  // namespace wirla
