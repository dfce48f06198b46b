// Documents through the assembled window (wirla::AttachAll, as main builds
// it): opening and saving against wirla-harness, the undo state after a
// save, texts the code page cannot hold, failures told in plain words,
// autosave beside questions, and the dialogs built only when first opened.
#include "platform/ui/message_box.h"
#include "support/test_support.h"
#include "tools/wirla_text_fixtures.h"
#include "wirla/app/attach_all.h"
#include "wirla/dialogs/settings_transfer.h"
#include "wirla/dialogs/text_dialogs.h"
#include "wirla/elements/document.h"
#include "wirla/elements/rechteck.h"
#include "wirla/page/element_dialogs.h"
#include "wirla/window/form1.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace wirla;

namespace {

class DocumentWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        ResetState();
        form = std::make_unique<TForm1>(dir.filePath(QStringLiteral("data/")), 1);
        AttachAll(*form);
        form->ChooseSaveFile = [this](const QString&, const QString&) { return saveAs; };
    }
    void TearDown() override
    {
        form.reset();
        ResetState();
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    bool enabled(const char* name) const
    {
        QAction* a = form->Act(QLatin1String(name));
        return a && a->isEnabled();
    }

    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;
    QString saveAs;
};

// Two pages: U1 on page 1 is the parent of U1.B on page 2 by id only (the
// file has the parent flag clear, as older files may), and texts whose
// stored display is stale: a page number, a user variable, the file name.
QByteArray parentDocument()
{
    TDocument doc;
    doc.UserVariables = {{"Firma", "Kelmora"}};
    doc.HasOptions = true;
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<TPage>();
        p->PageName = QStringLiteral("Blatt %1").arg(i + 1);
        doc.Pages.push_back(std::move(p));
    }
    auto parent = fixtures::MakeResistor({100, 100}, QStringLiteral("U"), 1, QStringLiteral("LM324"));
    parent->Id = 4711;
    parent->IsParent = false;
    auto child = fixtures::MakeResistor({100, 300}, QStringLiteral("U"), 2, QStringLiteral("x"));
    child->Id = 4712;
    child->ParentId = 4711;
    child->AutoNumbering = false;
    for (TText* l : {child->DesignatorLabel.get(), child->ValueLabel.get()})
        l->SetTextAndFont(l == child->DesignatorLabel.get() ? QStringLiteral("<PARENT_ID>.B")
                                                            : QStringLiteral("<PARENT_VALUE>"),
                          l->Font, 0, 24);
    doc.Pages[0]->Elements.push_back(std::move(parent));
    doc.Pages[1]->Elements.push_back(std::move(child));
    doc.Pages[1]->Elements.push_back(
        fixtures::MakeText(QStringLiteral("<PAGENO>/<PAGECOUNT> <Firma> <FILENAME>"), {100, 600}, 40));
    return WriteDocument(doc, TContainerKind::Document);
}

std::vector<TBauteil*> componentsOf(const TReadResult& r)
{
    std::vector<TBauteil*> out;
    for (const auto& p : r.Document.Pages)
        for (const auto& e : p->Elements)
            if (e->Kind == kBauteil)
                out.push_back(static_cast<TBauteil*>(e.get()));
    return out;
}

}  // namespace

TEST_F(DocumentWindow, HarnessRoundTripWritesWhatOpeningAndSavingWrites)
{
    const QString in = path("family.wry7");
    bt_test::writeAll(in, parentDocument());

    saveAs = path("window.wry7");
    ASSERT_TRUE(form->OpenFile(in));
    ASSERT_TRUE(form->SpeichernunterClick());
    const QByteArray window = bt_test::readAll(saveAs);

    const bt_test::ProcessRun run =
        bt_test::runProgram(QStringLiteral(BT_BIN_DIR "/wirla-harness"), {"roundtrip", in, path("harness.wry7")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray harness = bt_test::readAll(path("harness.wry7"));
    EXPECT_EQ(harness, window);
    EXPECT_NE(harness, bt_test::readAll(in));

    // What both wrote: the parent flag set, the placeholders expanded.
    TReadOptions o;
    o.Kind = TContainerKind::Document;
    const TReadResult r = ReadDocument(harness, o);
    const std::vector<TBauteil*> c = componentsOf(r);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_TRUE(c[0]->IsParent);
    EXPECT_FALSE(c[1]->IsParent);
    EXPECT_EQ(c[1]->DesignatorLabel->DisplayText, QStringLiteral("U1.B"));
    EXPECT_EQ(c[1]->ValueLabel->DisplayText, QStringLiteral("LM324"));
    const auto& text = static_cast<const TText&>(*r.Document.Pages[1]->Elements[1]);
    EXPECT_EQ(text.DisplayText, QStringLiteral("2/2 Kelmora family.wry7"));

    // Every other command runs the same steps: the dump lists the page as
    // the window holds it.
    const bt_test::ProcessRun dump = bt_test::runProgram(QStringLiteral(BT_BIN_DIR "/wirla-harness"), {"dump", in});
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    EXPECT_TRUE(dump.out.contains("variable Firma = Kelmora")) << dump.out.toStdString();
}

TEST_F(DocumentWindow, RedoIsOffAtOnceAfterSaving)
{
    TEditor* page = form->CurrentPage;
    page->PushUndo();
    auto r = std::make_unique<TRechteck>();
    r->SetRect({10, 10, 110, 60});
    page->Elements().push_back(std::move(r));
    form->UpdateEditCommands(page);
    form->Act(QStringLiteral("TB_Undo"))->trigger();
    ASSERT_TRUE(enabled("TB_Redo"));
    ASSERT_TRUE(enabled("Redo"));

    saveAs = path("plan.wry7");
    form->Act(QStringLiteral("TB_Save"))->trigger();
    ASSERT_TRUE(QFile::exists(saveAs));
    // No menu opened, no event processed: both follow the emptied lists.
    EXPECT_FALSE(enabled("TB_Redo"));
    EXPECT_FALSE(enabled("Redo"));
    EXPECT_FALSE(enabled("TB_Undo"));
    EXPECT_FALSE(enabled("Undo"));
}

TEST_F(DocumentWindow, APageWithCountsBelowMinusOneOpensEmpty)
{
    pf::ui::ScopedMsgResponder box;
    ASSERT_TRUE(form->OpenFile(QStringLiteral(BT_FIXTURES "/wirla/negative_counts.wry7")));
    EXPECT_TRUE(box.requests().empty());
    ASSERT_EQ(form->Pages.size(), 2u);
    EXPECT_TRUE(form->Pages[0]->Elements().empty());
    EXPECT_EQ(form->Pages[1]->Elements().size(), 1u);
}

TEST_F(DocumentWindow, PastedTextTellsWhichCharactersTheDocumentCannotKeep)
{
    QApplication::clipboard()->setText(QStringLiteral("5\u00b5F \u03a9 \u2264 \u03a9"));
    QApplication::processEvents();
    pf::ui::ScopedMsgResponder box;
    form->Act(QStringLiteral("TB_Paste"))->trigger();
    ASSERT_EQ(box.requests().size(), 1u);
    EXPECT_EQ(box.requests()[0].text,
              QStringLiteral("The document cannot store these characters: \u03a9 \u2264\rThey are replaced by \"?\"."));
    ASSERT_EQ(form->CurrentPage->Elements().size(), 1u);
    const auto& t = static_cast<const TText&>(*form->CurrentPage->Elements()[0]);
    EXPECT_EQ(t.Text, QStringLiteral("5\u00b5F ? ? ?"));

    saveAs = path("text.wry7");
    ASSERT_TRUE(form->SpeichernunterClick());
    TReadOptions o;
    const TReadResult r = ReadDocument(bt_test::readAll(saveAs), o);
    ASSERT_EQ(r.Document.Pages[0]->Elements.size(), 1u);
    EXPECT_EQ(static_cast<const TText&>(*r.Document.Pages[0]->Elements[0]).Text, QStringLiteral("5\u00b5F ? ? ?"));
    QApplication::clipboard()->clear();
}

TEST_F(DocumentWindow, TheTextDialogTellsOnceWhichCharactersGo)
{
    auto text = fixtures::MakeText(QStringLiteral("R1"), {100, 100}, 40);
    text->Selected = true;
    TText* t = text.get();
    form->CurrentPage->Elements().push_back(std::move(text));
    form->UpdateEditCommands(form->CurrentPage);
    pf::ui::ScopedMsgResponder box;
    int shown = 0;
    // The user types into the dialog the properties command opens, and confirms.
    std::function<void()> play = [&] {
        auto* dlg = qobject_cast<TTextDlg*>(QApplication::activeModalWidget());
        if (!dlg) {
            QTimer::singleShot(10, play);
            return;
        }
        ++shown;
        dlg->E_Text->setText(QStringLiteral("5\u00b5F \u03a9"));
        dlg->E_Link->setText(QStringLiteral("http://example.org/\u03a9\u2126"));
        dlg->B_OK->click();
    };
    QTimer::singleShot(0, play);
    form->Execute(QStringLiteral("Eigenschaften1"));
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(box.requests().size(), 1u);
    EXPECT_TRUE(box.requests()[0].text.contains(QStringLiteral(": \u03a9 \u2126\r"))) << box.requests()[0].text.toStdString();
    EXPECT_EQ(t->Text, QStringLiteral("5\u00b5F ?"));
    EXPECT_EQ(t->ExternalLink, QStringLiteral("http://example.org/??"));
}

TEST_F(DocumentWindow, AFailedSaveNamesTheReasonAndAutosaveTellsItOnce)
{
    QDir(dir.path()).mkpath(QStringLiteral("gone"));
    form->CurrentFileName = path("gone/plan.wry7");
    form->DocumentModified = true;
    QDir(path("gone")).removeRecursively();
    {
        pf::ui::ScopedMsgResponder box;
        EXPECT_FALSE(form->AutoSave());
        EXPECT_FALSE(form->AutoSave());
        EXPECT_FALSE(form->AutoSave());
        ASSERT_EQ(box.requests().size(), 1u);
        const QString text = box.requests()[0].text;
        EXPECT_TRUE(text.startsWith("The file \"" + path("gone/plan.bak") + "\" can not be written.\r")) << text.toStdString();
        EXPECT_TRUE(text.contains("No such file or directory")) << text.toStdString();
    }
    // Saved once in between, a new failure is told again.
    QDir(dir.path()).mkpath(QStringLiteral("gone"));
    {
        pf::ui::ScopedMsgResponder box;
        EXPECT_TRUE(form->AutoSave());
        EXPECT_TRUE(QFile::exists(path("gone/plan.bak")));
        QDir(path("gone")).removeRecursively();
        EXPECT_FALSE(form->AutoSave());
        EXPECT_EQ(box.requests().size(), 1u);
    }
    // The document stays modified: only a save of the document itself clears it.
    EXPECT_TRUE(form->DocumentModified);
}

TEST_F(DocumentWindow, AutosaveWaitsWhileAQuestionIsOpen)
{
    form->CurrentFileName = path("plan.wry7");
    form->DocumentModified = true;
    bool savedDuringQuestion = true;
    pf::ui::ScopedMsgResponder box([&](const pf::ui::MsgRequest&) {
        // The interval ends while the user reads the question.
        savedDuringQuestion = form->AutoSave();
        return pf::ui::Cancel;
    });
    EXPECT_FALSE(form->WillsteNeu());
    EXPECT_FALSE(savedDuringQuestion);
    EXPECT_FALSE(QFile::exists(path("plan.bak")));
    EXPECT_EQ(box.requests().size(), 1u);
    // Once the question is answered the next interval saves.
    EXPECT_TRUE(form->AutoSave());
    EXPECT_TRUE(QFile::exists(path("plan.bak")));
}

// The settings dialog is built when first opened: every way in still opens
// it, at its page, with its name for screen readers.
TEST_F(DocumentWindow, SettingsDialogBuiltWhenFirstOpenedIsReachedEveryWay)
{
    EXPECT_EQ(form->findChild<TOptionsDlg*>(), nullptr);
    TSettingsTransfer& t = SettingsTransfer(*form);
    std::vector<std::pair<int, QString>> seen;
    t.ExecDialog = [&seen](TOptionsDlg& d) {
        seen.push_back({d.CurrentPageIndex(), d.accessibleName()});
        return int(QDialog::Rejected);
    };
    form->Execute(QStringLiteral("Grundeinstellungen1"));
    form->Execute(QStringLiteral("TB_Raster"));
    // A click on the scale in the status bar.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(form->L_Massstab, &release);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].first, 6);
    EXPECT_EQ(seen[2].first, 8);
    for (const auto& [page, name] : seen)
        EXPECT_EQ(name, QStringLiteral("General settings")) << page;
    EXPECT_EQ(form->findChildren<TOptionsDlg*>().size(), 1u);

    // The dimension dialog borrows its style page from it.
    auto dimension = ElementDialogs()[TDialogKind::Dimension](*form->CurrentPage);
    ASSERT_NE(dimension, nullptr);
    EXPECT_EQ(form->findChildren<TOptionsDlg*>().size(), 1u);
}
