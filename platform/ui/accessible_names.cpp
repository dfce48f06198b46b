#include "platform/ui/accessible_names.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QWidget>

namespace pf::ui {

namespace {

// Marks names given here, so that a second call may replace them.
const char* const GivenName = "pfGivenAccessibleName";

QString Caption(QString text)
{
    // "&&" stands for a literal ampersand.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text.trimmed();
}

QString NameOf(QWidget* w, const QHash<QWidget*, QString>& buddies)
{
    // A window is named by its title; one without a title yet (the
    // value-entry dialog takes each question's caption) is read by the title
    // it has when read, and so is a label that has no text yet (a read-out).
    if (w->isWindow())
        return w->windowTitle().trimmed();
    auto* label = qobject_cast<QLabel*>(w);
    if (label && !label->text().isEmpty())
        return Caption(label->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty())
        return Caption(b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->title().isEmpty())
        return Caption(g->title());
    // A field inside a composite control (the edit of a spin box) is named
    // after the control's label.
    for (QWidget* p = w; p; p = p->parentWidget())
        if (const QString buddy = buddies.value(p); !buddy.isEmpty())
            return buddy;
    // The field of a composite control (a spin box's edit) reads as the
    // control, unless that has nothing better than its object name.
    const auto composite = [w]() -> QString {
        QWidget* p = w->parentWidget();
        if (p && !p->isWindow() && !p->accessibleName().isEmpty() && p->accessibleName() != p->objectName())
            return p->accessibleName();
        return {};
    };
    const auto group = [w]() -> QString {
        for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
            if (auto* g = qobject_cast<QGroupBox*>(p); g && !g->title().isEmpty())
                return Caption(g->title());
        return {};
    };
    // A label without text reads as its text once it has one (a read-out);
    // a picture by its hint, else as what its group box holds.
    if (label) {
        if (const QString name = composite(); !name.isEmpty() || label->pixmap().isNull())
            return name;
        return !w->toolTip().isEmpty() ? w->toolTip() : group();
    }
    if (!w->toolTip().isEmpty())
        return w->toolTip();
    if (const QString name = composite(); !name.isEmpty())
        return name;
    // A control alone in its group box (a slider) is named after the group.
    if (const QString name = group(); !name.isEmpty())
        return name;
    return w->objectName();
}

}  // namespace

void NameControls(QWidget* root)
{
    if (!root)
        return;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    QHash<QWidget*, QString> buddies;
    for (QWidget* w : widgets)
        if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            buddies.insert(l->buddy(), Caption(l->text()));
    for (QWidget* w : widgets) {
        const bool given = w->property(GivenName).toBool();
        if (!w->accessibleName().isEmpty() && !given)
            continue;
        const QString name = NameOf(w, buddies);
        if (name.isEmpty()) {
            // A name given before that no longer fits goes.
            if (given) {
                w->setAccessibleName(QString());
                w->setProperty(GivenName, false);
            }
            continue;
        }
        w->setAccessibleName(name);
        w->setProperty(GivenName, true);
    }
}

}  // namespace pf::ui
