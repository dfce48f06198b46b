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

QString outputDir()
{
    const QString dir = QStringLiteral(BT_BIN_DIR "/../test-output/dialogs");
    QDir().mkpath(dir);
    return dir;
}

// Widgets drawn by a composite control (the edit inside a spin box, the
// viewport of a list) are that control's business.
bool insideComposite(const QWidget* w, const QWidget* top)
{
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QTabBar*>(p))
            return true;
    return false;
}

bool isControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractScrollArea*>(w);
}

QString describe(const QWidget* w)
{
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(w))
        text = g->title();
    return QStringLiteral("%1 %2 \"%3\"").arg(QString::fromUtf8(w->metaObject()->className()), w->objectName(), text);
}

// A column header narrower than its caption (the last one takes the rest).
void headerFaults(const QHeaderView* header, const QAbstractItemModel* model, QStringList& faults)
{
    if (!header || !model || header->isHidden())
        return;
    for (int i = 0; i + 1 < header->count(); ++i) {
        const QString text = model->headerData(i, Qt::Horizontal).toString();
        if (header->isSectionHidden(i) || text.isEmpty())
            continue;
        const int needed = header->fontMetrics().horizontalAdvance(text) + 8;
        if (needed > header->sectionSize(i))
            faults << QStringLiteral("header cut off (%1 > %2): \"%3\"").arg(needed).arg(header->sectionSize(i)).arg(text);
    }
}

// What a person would find wrong on the dialog as shown.
QStringList layoutFaults(QWidget& top)
{
    QStringList faults;
    std::vector<QWidget*> shown;
    for (QWidget* w : top.findChildren<QWidget*>()) {
        if (!w->isVisible() || insideComposite(w, &top) || w->width() <= 0)
            continue;
        shown.push_back(w);
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
            const int text = b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&'));
            const int needed = qobject_cast<QPushButton*>(b) ? text + 6 : b->sizeHint().width();
            if (needed > b->width())
                faults << QStringLiteral("cut off (%1 > %2): ").arg(needed).arg(b->width()) + describe(w);
        }
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty() && !l->wordWrap() && l->pixmap().isNull()) {
            if (l->sizeHint().width() > l->width())
                faults << QStringLiteral("cut off (%1 > %2): ").arg(l->sizeHint().width()).arg(l->width()) + describe(w);
        }
        if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->title().isEmpty()) {
            if (g->fontMetrics().horizontalAdvance(QString(g->title()).remove(u'&')) + 16 > g->width())
                faults << QStringLiteral("cut off: ") + describe(w);
        }
        // "& " in a caption is taken for a mnemonic: the "&" is not shown.
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && QString(b->text()).remove(QStringLiteral("&&")).contains(QStringLiteral("& ")))
            faults << QStringLiteral("lost ampersand: ") + describe(w);
        if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy() && QString(l->text()).remove(QStringLiteral("&&")).contains(QStringLiteral("& ")))
            faults << QStringLiteral("lost ampersand: ") + describe(w);
        if (auto* v = qobject_cast<QTreeView*>(w))
            headerFaults(v->header(), v->model(), faults);
        if (auto* v = qobject_cast<QTableView*>(w))
            headerFaults(v->horizontalHeader(), v->model(), faults);
        if (isControl(w) && w->accessibleName().isEmpty())
            faults << QStringLiteral("no accessible name: ") + describe(w);
    }
    // Siblings that share pixels; a group box and what lies inside it are no
    // siblings, and a frame around a control belongs to it.
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            QWidget* a = shown[i];
            QWidget* b = shown[j];
            if (a->parentWidget() != b->parentWidget())
                continue;
            if (!(isControl(a) || qobject_cast<QLabel*>(a) || qobject_cast<QGroupBox*>(a)) ||
                !(isControl(b) || qobject_cast<QLabel*>(b) || qobject_cast<QGroupBox*>(b)))
                continue;
            const QRect overlap = a->geometry().adjusted(1, 1, -1, -1) & b->geometry().adjusted(1, 1, -1, -1);
            if (!overlap.isEmpty())
                faults << QStringLiteral("overlap: ") + describe(a) + QStringLiteral(" / ") + describe(b);
        }
    return faults;
}

// Every visible text of the dialog, by the widget's place in the tree.
QStringList visibleTexts(QWidget& top)
{
    QStringList texts;
    for (QWidget* w : top.findChildren<QWidget*>()) {
        if (!w->isVisible() || insideComposite(w, &top))
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            texts << b->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            texts << l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            texts << g->title();
        else
            texts << QString();
    }
    texts << top.windowTitle();
    return texts;
}

struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(int language)> make;
};

class DialogLayout : public ::testing::Test {
public:
    void TearDown() override { ResetState(); }

    // Shows the dialog, saves its picture and returns what is wrong with it.
    QStringList look(QWidget& dlg, const QString& file)
    {
        dlg.show();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        const QImage shot = dlg.grab().toImage();
        EXPECT_TRUE(shot.save(outputDir() + u'/' + file + QStringLiteral(".png")));
        QStringList faults = layoutFaults(dlg);
        // Enter after typing closes with OK, never opens a "..." or "File..." button.
        for (QPushButton* b : dlg.findChildren<QPushButton*>())
            if (b->isVisible() && QString(b->text()).remove(u'&') == QStringLiteral("OK") && !b->isDefault())
                faults << QStringLiteral("OK is not the default button");
        dlg.hide();
        return faults;
    }

};

std::vector<DialogCase> dialogs()
{
    return {
        {"component", [](int l) { return std::make_unique<TBauteilDlg>(l); }},
        {"numbering_pages",
         [](int l) {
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
    const auto texts = lookAtDialogs(*this, QString());
    // Texts the other languages left as the German ones, to look at.
    for (size_t d = 0; d < cases.size(); ++d)
        for (size_t language = 1; language < 3; ++language)
            if (texts[d][language].size() == texts[d][0].size())
                for (qsizetype i = 0; i < texts[d][0].size(); ++i) {
                    const QString& de = texts[d][0][i];
                    if (de == texts[d][language][i] && de.count(QRegularExpression(QStringLiteral("[A-Za-zÄÖÜäöüß]"))) > 3)
                        std::printf("same in language %d: %s \"%s\"\n", int(language), cases[d].name, qPrintable(de));
                }
}

// A third larger system font: what users who need larger print see.
TEST_F(DialogLayout, LargerSystemFont)
{
    struct FontGuard {
        QFont before = QApplication::font();
        ~FontGuard() { QApplication::setFont(before); }
    } guard;
    QFont big = guard.before;
    big.setPointSizeF(guard.before.pointSizeF() * 1.3);
    QApplication::setFont(big);
    lookAtDialogs(*this, QStringLiteral("big_"));
}

std::vector<std::vector<QStringList>> lookAtDialogs(DialogLayout& t, const QString& prefix)
{
    std::vector<std::vector<QStringList>> texts;
    for (const DialogCase& c : dialogs()) {
        texts.emplace_back();
        for (int language = 0; language < 3; ++language) {
            G.Language = language;
            std::unique_ptr<QWidget> dlg = c.make(language);
            const QStringList faults = t.look(*dlg, prefix + QStringLiteral("%1_%2").arg(QString::fromUtf8(c.name)).arg(language));
            EXPECT_TRUE(faults.isEmpty()) << c.name << " language " << language << ":\n  "
                                          << faults.join(QStringLiteral("\n  ")).toStdString();
            dlg->show();
            texts.back().push_back(visibleTexts(*dlg));
            dlg->hide();
        }
    }
    for (int language = 0; language < 3; ++language) {
        G.Language = language;
        TOptionsDlg dlg(language);
        for (int page = 0; page < TOptionsDlg::PageCount; ++page) {
            dlg.SelectPage(page);
            const QStringList faults = t.look(dlg, prefix + QStringLiteral("settings_%1_%2").arg(language).arg(page));
            EXPECT_TRUE(faults.isEmpty()) << "settings page " << page << " language " << language << ":\n  "
                                          << faults.join(QStringLiteral("\n  ")).toStdString();
        }
    }
    return texts;
}

}  // namespace
