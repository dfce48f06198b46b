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
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty())
        return Caption(b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->title().isEmpty())
        return Caption(g->title());
    if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty())
        return Caption(l->text());
    // A field inside a composite control (the edit of a spin box) is named
    // after the control's label.
    for (QWidget* p = w; p; p = p->parentWidget())
        if (const QString buddy = buddies.value(p); !buddy.isEmpty())
            return buddy;
    // A dialog or window is named by its title.
    if (w->isWindow() && !w->windowTitle().isEmpty())
        return w->windowTitle();
    if (!w->toolTip().isEmpty())
        return w->toolTip();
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
        if (!w->accessibleName().isEmpty() && !w->property(GivenName).toBool())
            continue;
        const QString name = NameOf(w, buddies);
        if (name.isEmpty())
            continue;
        w->setAccessibleName(name);
        w->setProperty(GivenName, true);
    }
}

}  // namespace pf::ui
