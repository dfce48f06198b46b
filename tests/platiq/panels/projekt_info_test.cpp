/*
 * Checks that the project info dialog carries its texts to and from Project.Info, and that only OK
 * changes the project. The fixture fills Project.Info with known texts, and Run opens the dialog
 * through ShowProjectInfo while a timer works it from inside. The tests then compare Project.Info,
 * the returned bool and G.Modified. The limits of the fields are checked on a dialog built
 * directly.
 */
#include "platiq/editor/editor_test_support.h"
#include "platiq/model/platine.h"
#include "platiq/panels/projekt_info_dlg.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace plq;

namespace {

class ProjectInfoTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        ResetProject();
        Project.Info.Title = QStringLiteral("Netzteil");
        Project.Info.Author = QStringLiteral("A. Muster");
        Project.Info.Company = QStringLiteral("Werkstatt");
        // Lines are parted by CR LF as in the stored project, while the memo shows and returns a
        // bare LF; both directions are tested.
        Project.Info.Comment = QStringLiteral("Zeile 1\r\nZeile 2");
    }
    void TearDown() override
    {
        // Project is shared by the tests, so the texts set here must not stay behind.
        ResetProject();
        EditorTest::TearDown();
    }

    // Runs the command; `edit` acts on the shown dialog and closes it.
    bool Run(const std::function<void(TProjektInfoDlg&)>& edit)
    {
        QTimer driver;
        driver.callOnTimeout([&] {
            if (auto* dlg = qobject_cast<TProjektInfoDlg*>(QApplication::activeModalWidget())) {
                driver.stop();
                edit(*dlg);
            }
        });
        // Started before the call below, which blocks until the dialog closes. The timer polls
        // every 10 ms from the dialog's event loop, and stops before `edit` runs so that it acts
        // only once.
        driver.start(10);
        return ShowProjectInfo(nullptr);
    }
};

}  // namespace

TEST_F(ProjectInfoTest, OkKeepsTheEditsAndMarksTheProjectModified)
{
    G.Modified = 0;
    EXPECT_TRUE(Run([](TProjektInfoDlg& dlg) {
        EXPECT_EQ(dlg.E_Titel->text(), QStringLiteral("Netzteil"));
        EXPECT_EQ(dlg.Memo1->toPlainText(), QStringLiteral("Zeile 1\nZeile 2"));
        dlg.E_Titel->setText(QStringLiteral("Netzteil 2"));
        dlg.Memo1->setPlainText(QStringLiteral("a\nb\nc"));
        dlg.Button1->click();
    }));
    EXPECT_EQ(Project.Info.Title, QStringLiteral("Netzteil 2"));
    EXPECT_EQ(Project.Info.Author, QStringLiteral("A. Muster"));
    EXPECT_EQ(Project.Info.Comment, QStringLiteral("a\r\nb\r\nc")) << "lines as the project file keeps them";
    EXPECT_EQ(G.Modified, 1);
}

TEST_F(ProjectInfoTest, TheCloseBoxBringsTheEarlierTextsBack)
{
    G.Modified = 0;
    EXPECT_FALSE(Run([](TProjektInfoDlg& dlg) {
        dlg.E_Titel->setText(QStringLiteral("verworfen"));
        // An emptied field counts as an edit too and must not reach the project.
        dlg.E_Firma->clear();
        dlg.Memo1->setPlainText(QStringLiteral("verworfen"));
        dlg.close();
    }));
    EXPECT_EQ(Project.Info.Title, QStringLiteral("Netzteil"));
    EXPECT_EQ(Project.Info.Company, QStringLiteral("Werkstatt"));
    EXPECT_EQ(Project.Info.Comment, QStringLiteral("Zeile 1\r\nZeile 2"));
    EXPECT_EQ(G.Modified, 0);
}

TEST_F(ProjectInfoTest, FieldsKeepTheirLimits)
{
    for (int language : {0, 1}) {
        G.Language = uint8_t(language);
        TProjektInfoDlg dlg;
        EXPECT_EQ(dlg.windowTitle(), language == 0 ? QStringLiteral("Projektinfo") : QStringLiteral("Project info"));
        for (QLineEdit* e : {dlg.E_Titel, dlg.E_Autor, dlg.E_Firma})
            EXPECT_EQ(e->maxLength(), 100);
        dlg.Memo1->setPlainText(QString(2500, u'x'));
        // The memo cuts text set from code as well: of 2500 characters the first 1900 remain in
        // number.
        EXPECT_EQ(dlg.Memo1->toPlainText().size(), 1900);
        dlg.Memo1->setPlainText(QStringLiteral("Kurz"));
        dlg.show();
        Shot(dlg, QStringLiteral("project_info_%1.png").arg(language == 0 ? "de" : "en"));
    }
}
