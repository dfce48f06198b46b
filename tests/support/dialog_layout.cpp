/*
 * Looks over a dialog as a user would see it and returns what is wrong as readable lines: captions
 * cut off, lost ampersands, controls without an accessible name, overlapping neighbours.
 * LookAtDialog shows the dialog, saves a picture, gathers the faults and hides it again. The other
 * two entry points work on a widget that the caller has already shown, because hidden widgets are
 * skipped. ScopedAppFont changes the application font for a while, so that the same checks can run
 * with larger text.
 */
#include "support/dialog_layout.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>

#include <gtest/gtest.h>

#include <vector>

namespace bt_test {

namespace {

QString outputDir()
{
    // mkpath also creates missing parents and accepts a folder that is already there.
    const QString dir = QStringLiteral(BT_BIN_DIR "/../test-output/dialogs");
    QDir().mkpath(dir);
    return dir;
}

// Widgets drawn by a composite control (the edit inside a spin box, the
// viewport of a list) are that control's business.
bool insideComposite(const QWidget* w, const QWidget* top)
{
    // The walk ends below the top widget, so a top that is itself such a control does not hide its
    // children.
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QTabBar*>(p))
            return true;
    return false;
}

bool isControl(const QWidget* w)
{
    // Scroll areas include lists, tables and text edits. Labels and group boxes are left out, so
    // they need no accessible name; the overlap check adds them itself.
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
    // The three texts are filled in by one call, so a "%1" inside a caption is not taken for a
    // placeholder.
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
        // The caption must fit with 8 pixels to spare: a text of 60 pixels needs a section of 68.
        const int needed = header->fontMetrics().horizontalAdvance(text) + 8;
        if (needed > header->sectionSize(i))
            faults << QStringLiteral("header cut off (%1 > %2): \"%3\"").arg(needed).arg(header->sectionSize(i)).arg(text);
    }
}

// What a person would find wrong on the dialog as shown.
QStringList layoutFaultsOf(QWidget& top)
{
    QStringList faults;
    std::vector<QWidget*> shown;
    // This finds children at any depth, not just those directly on the dialog.
    for (QWidget* w : top.findChildren<QWidget*>()) {
        if (!w->isVisible() || insideComposite(w, &top) || w->width() <= 0)
            continue;
        shown.push_back(w);
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
            // The "&" that marks a shortcut letter is not drawn, so "&Cancel" is measured as
            // "Cancel".
            const int text = b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&'));
            // A push button's size hint includes the style's padding and would blame buttons whose
            // text still fits, so the text plus 6 pixels is used. For check boxes and radio
            // buttons the hint is needed, as it counts the box beside the text.
            const int needed = qobject_cast<QPushButton*>(b) ? text + 6 : b->sizeHint().width();
            if (needed > b->width())
                faults << QStringLiteral("cut off (%1 > %2): ").arg(needed).arg(b->width()) + describe(w);
        }
        // A label that wraps may be narrower than its hint, and a picture has no caption to cut
        // off.
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty() && !l->wordWrap() && l->pixmap().isNull()) {
            if (l->sizeHint().width() > l->width())
                faults << QStringLiteral("cut off (%1 > %2): ").arg(l->sizeHint().width()).arg(l->width()) + describe(w);
        }
        if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->title().isEmpty()) {
            // The title gets 16 pixels more than its text, for the frame beside it.
            if (g->fontMetrics().horizontalAdvance(QString(g->title()).remove(u'&')) + 16 > g->width())
                faults << QStringLiteral("cut off: ") + describe(w);
        }
        // "& " in a caption is taken for a mnemonic: the "&" is not shown.
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && QString(b->text()).remove(QStringLiteral("&&")).contains(QStringLiteral("& ")))
            faults << QStringLiteral("lost ampersand: ") + describe(w);
        // A label treats "&" as a shortcut mark when it has a buddy; without one it is drawn as it
        // is. "&&" stands for a real ampersand and is removed first: "Cut && Paste" passes, "Cut &
        // Paste" is reported.
        if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy() && QString(l->text()).remove(QStringLiteral("&&")).contains(QStringLiteral("& ")))
            faults << QStringLiteral("lost ampersand: ") + describe(w);
        if (auto* v = qobject_cast<QTreeView*>(w))
            headerFaults(v->header(), v->model(), faults);
        if (auto* v = qobject_cast<QTableView*>(w))
            headerFaults(v->horizontalHeader(), v->model(), faults);
        // Qt returns the name that was set explicitly, so a button's caption does not count as
        // one.
        if (isControl(w) && w->accessibleName().isEmpty())
            faults << QStringLiteral("no accessible name: ") + describe(w);
    }
    // Siblings that share pixels; a group box and what lies inside it are no
    // siblings, and a frame around a control belongs to it.
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            QWidget* a = shown[i];
            QWidget* b = shown[j];
            // Geometry is relative to the parent, so the rectangles can be compared between
            // siblings alone.
            if (a->parentWidget() != b->parentWidget())
                continue;
            if (!(isControl(a) || qobject_cast<QLabel*>(a) || qobject_cast<QGroupBox*>(a)) ||
                !(isControl(b) || qobject_cast<QLabel*>(b) || qobject_cast<QGroupBox*>(b)))
                continue;
            // Both rectangles lose a pixel on each side, so borders may touch or overlap slightly.
            // With columns 0 to 99 on the left, a neighbour starting at 98 passes and one starting
            // at 97 is reported.
            const QRect overlap = a->geometry().adjusted(1, 1, -1, -1) & b->geometry().adjusted(1, 1, -1, -1);
            if (!overlap.isEmpty())
                faults << QStringLiteral("overlap: ") + describe(a) + QStringLiteral(" / ") + describe(b);
        }
    return faults;
}

// A visible widget without a caption of its own still adds an empty entry, and the window title
// comes last. The texts are returned as set, with their "&" marks.
QStringList visibleTextsOf(QWidget& top)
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

}  // namespace

QStringList DialogLayoutFaults(QWidget& top) { return layoutFaultsOf(top); }

QStringList DialogVisibleTexts(QWidget& top) { return visibleTextsOf(top); }

// Must be called from a running test, since a picture that cannot be saved is reported as a test
// failure; the faults are returned for the caller to judge.
QStringList LookAtDialog(QWidget& dlg, const QString& name)
{
    dlg.show();
    // Handling one event can post others, such as a layout after a resize, so several rounds are
    // run before the picture is taken.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QImage shot = dlg.grab().toImage();
    EXPECT_TRUE(shot.save(outputDir() + u'/' + name + QStringLiteral(".png")));
    // Has to come before the hide below: the check passes over widgets that are not visible and
    // would find nothing.
    QStringList faults = layoutFaultsOf(dlg);
    // Enter after typing closes with OK, never opens a "..." or "File..." button.
    for (QPushButton* b : dlg.findChildren<QPushButton*>())
        if (b->isVisible() && QString(b->text()).remove(u'&') == QStringLiteral("OK") && !b->isDefault())
            faults << QStringLiteral("OK is not the default button");
    dlg.hide();
    return faults;
}

struct ScopedAppFont::Saved {
    // The application font from before the change, kept for the destructor.
    QFont font;
};

ScopedAppFont::ScopedAppFont(double scale) : saved_(new Saved{QApplication::font()})
{
    QFont big = saved_->font;
    // Scales from the saved size: 10 points with a scale of 1.5 become 15. The font must have its
    // size in points, since Qt gives -1 for one set in pixels.
    big.setPointSizeF(saved_->font.pointSizeF() * scale);
    QApplication::setFont(big);
}

ScopedAppFont::~ScopedAppFont()
{
    // Puts back the font found at construction, so nested scopes must end in the reverse order of
    // their start.
    QApplication::setFont(saved_->font);
    delete saved_;
}

}  // namespace bt_test
