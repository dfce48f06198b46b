// Every dialog of the component, parts-list, numbering, search, settings,
// property, dimension and page commands in the three languages: pictures in
// <build>/test-output/dialogs/ to look at, and what can be checked on the
// widgets: no text cut off, no two controls on top of each other, every
// control named for assistive tools.
#include "wirla/dialogs/component_dlg.h"
#include "wirla/dialogs/dimension_dialog.h"
#include "wirla/dialogs/ex_text_dialog.h"
#include "wirla/dialogs/label_fonts_dialog.h"
#include "wirla/dialogs/line_fill_dialogs.h"
#include "wirla/dialogs/pen_width_dialog.h"
#include "wirla/dialogs/settings_dialog.h"
#include "wirla/dialogs/special_form_dialog.h"
#include "wirla/dialogs/text_dialogs.h"
#include "wirla/elements/state.h"
#include "wirla/library/wert_dlg.h"
#include "wirla/output/export_dlg.h"
#include "wirla/output/family_lists.h"
#include "wirla/output/numbering_dlg.h"
#include "wirla/output/page_setup_dlg.h"
#include "wirla/output/parts_list_window.h"
#include "wirla/output/search_window.h"
#include "wirla/window/page_dialogs.h"
#include "support/dialog_layout.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QRegularExpression>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace wirla;

namespace {

// Creates each dialog from a table of named factories, once per language, hands it to the layout
// check and collects the texts it shows. The settings dialog is handled apart from the table,
// because one instance has to be walked through page by page. The same walk runs twice, with the
// normal and with an enlarged system font, and the language travels both as a factory argument and
// in G.Language.
struct DialogCase {
    const char* name;
    // The result is owned by the caller. Several factories ignore the language argument, so
    // G.Language must be set before the call.
    std::function<std::unique_ptr<QWidget>(int language)> make;
};

class DialogLayout : public ::testing::Test {
public:
    // The walk leaves G.Language at 2, the last language, which must not reach the next test.
    void TearDown() override { ResetState(); }

    // Shows the dialog, saves its picture and returns what is wrong with it.
    QStringList look(QWidget& dlg, const QString& file) { return bt_test::LookAtDialog(dlg, file); }
};

// Each call builds a new table in the same order. The order counts: the texts returned by
// lookAtDialogs are matched to the names by index.
std::vector<DialogCase> dialogs()
{
    return {
        {"component", [](int l) { return std::make_unique<TBauteilDlg>(l); }},
        {"numbering_pages",
         [](int l) {
             // Dialogs that list pages get a few made-up names, so that the lists are not empty in
             // the picture.
             return std::make_unique<TAutoNumDlg>(l, QStringList{QStringLiteral("Main"), QStringLiteral("Power")}, 0);
         }},
        {"numbering_order", [](int l) { return std::make_unique<TAutoNum2Dlg>(l, TAutoNumberOrder::Columns, 20); }},
        {"parts_list", [](int l) { return std::make_unique<TSListForm>(l); }},
        {"parts_list_export", [](int l) { return std::make_unique<TSListExportDlg>(l); }},
        {"child_list", [](int l) { return std::make_unique<TChildlisteDlg>(l); }},
        {"contact_list", [](int l) { return std::unique_ptr<QWidget>(NewKontaktListeDlg(l, nullptr)); }},
        {"link_list", [](int l) { return std::unique_ptr<QWidget>(NewLinkListeDlg(l, nullptr)); }},
        {"search", [](int l) { return std::make_unique<TF_Suchen>(l); }},
        {"value", [](int l) { return std::make_unique<TWertDlg>(l, QStringLiteral("10k")); }},
        {"label_fonts", [](int) { return std::make_unique<TBTFontDlg>(); }},
        {"line", [](int) { return std::make_unique<TLineDlg>(); }},
        {"fill", [](int) { return std::make_unique<TLuFDlg>(); }},
        {"text", [](int) { return std::make_unique<TTextDlg>(); }},
        {"text_frame", [](int) { return std::make_unique<TTextRectDlg>(); }},
        {"contact", [](int) { return std::make_unique<TKontaktDlg>(); }},
        {"ex_text", [](int) { return std::make_unique<TExTextDlg>(); }},
        {"dimension", [](int l) { return std::make_unique<TBemassungDlg>(nullptr, l); }},
        {"pen_width", [](int) { return std::make_unique<TStrichstaerkeDlg>(); }},
        {"special_form", [](int) { return std::make_unique<TVieleckDlg>(); }},
        {"page_insert", [](int l) { return std::make_unique<TBlattEinfuegenDlg>(l, 3, 1); }},
        {"page_sort",
         [](int l) {
             return std::make_unique<TBlattSortierenDlg>(l, QStringList{QStringLiteral("Main"), QStringLiteral("IO")});
         }},
        {"page_setup", [](int l) { return std::make_unique<TBlattEinrichten_Dlg>(l); }},
        {"clipboard_picture", [](int l) { return std::make_unique<TClipboardDlg>(l, true); }},
    };
}

// Every dialog in every language; `prefix` names the pictures. Returns the
// visible texts of each dialog, by language.
std::vector<std::vector<QStringList>> lookAtDialogs(DialogLayout& t, const QString& prefix);

TEST_F(DialogLayout, EveryDialogShowsItsTextsWholeWithoutOverlapsAndNamesItsControls)
{
    const std::vector<DialogCase> cases = dialogs();
    // Indexed first by dialog and then by language, with German at 0 as the text to compare
    // against. An empty prefix leaves the picture names plain.
    const auto texts = lookAtDialogs(*this, QString());
    // Texts the other languages left as the German ones, to look at.
    for (size_t d = 0; d < cases.size(); ++d)
        for (size_t language = 1; language < 3; ++language)
            if (texts[d][language].size() == texts[d][0].size())
                for (qsizetype i = 0; i < texts[d][0].size(); ++i) {
                    // Texts are paired by position, which works just where both languages show the
                    // same number of them; dialogs with differing counts are skipped.
                    const QString& de = texts[d][0][i];
                    // More than three letters are required, so OK or 10k is not reported while a
                    // word of four letters is. The match is printed and does not fail the test,
                    // since some words are rightly the same in two languages.
                    if (de == texts[d][language][i] && de.count(QRegularExpression(QStringLiteral("[A-Za-zÄÖÜäöüß]"))) > 3)
                        std::printf("same in language %d: %s \"%s\"\n", int(language), cases[d].name, qPrintable(de));
                }
}

// A third larger system font: what users who need larger print see.
TEST_F(DialogLayout, LargerSystemFont)
{
    // Must be in place before the dialogs are built, so that they are laid out with the larger
    // font, and it lasts until the end of the test.
    const bt_test::ScopedAppFont big(1.3);
    // The prefix keeps these pictures from overwriting those of the normal font.
    lookAtDialogs(*this, QStringLiteral("big_"));
}

std::vector<std::vector<QStringList>> lookAtDialogs(DialogLayout& t, const QString& prefix)
{
    std::vector<std::vector<QStringList>> texts;
    for (const DialogCase& c : dialogs()) {
        // The row is added before the language loop, so each dialog has its place in the result
        // with one entry per language.
        texts.emplace_back();
        for (int language = 0; language < 3; ++language) {
            // Set before the dialog is made, for the constructors that take no language.
            G.Language = language;
            std::unique_ptr<QWidget> dlg = c.make(language);
            // The picture of the component dialog in English is named component_1, or
            // big_component_1 with the larger font. Each combination gets its own file.
            const QStringList faults = t.look(*dlg, prefix + QStringLiteral("%1_%2").arg(QString::fromUtf8(c.name)).arg(language));
            // A fault is reported without stopping, so one run lists the faults of every dialog
            // and still takes the remaining pictures.
            EXPECT_TRUE(faults.isEmpty()) << c.name << " language " << language << ":\n  "
                                          << faults.join(QStringLiteral("\n  ")).toStdString();
            // The texts are gathered while the dialog is on screen, since the list is meant to
            // hold visible texts.
            dlg->show();
            texts.back().push_back(bt_test::DialogVisibleTexts(*dlg));
            dlg->hide();
        }
    }
    for (int language = 0; language < 3; ++language) {
        G.Language = language;
        // One dialog serves all pages of a language; a new one is needed for the next language,
        // which is fixed at construction.
        TOptionsDlg dlg(language);
        for (int page = 0; page < TOptionsDlg::PageCount; ++page) {
            dlg.SelectPage(page);
            // Language comes first and page second, so settings_1_0 is the first page in English.
            const QStringList faults = t.look(dlg, prefix + QStringLiteral("settings_%1_%2").arg(language).arg(page));
            EXPECT_TRUE(faults.isEmpty()) << "settings page " << page << " language " << language << ":\n  "
                                          << faults.join(QStringLiteral("\n  ")).toStdString();
        }
    }
    // The settings pages are checked but leave no row here, which keeps the result in step with
    // dialogs().
    return texts;
}

}  // namespace
