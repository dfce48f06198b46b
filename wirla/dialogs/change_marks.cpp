// Change marks of multi-edit dialogs: the sky-blue background and tag of a
// control whose value goes to every element, and taking them off again.
#include "wirla/dialogs/change_marks.h"

#include <QComboBox>
#include <QPalette>
#include <QWidget>

namespace wirla {

void SetChangeMark(QWidget* control, bool marked, bool keepButtonFace)
{
    if (!control)
        return;
    control->setProperty("tag", marked ? 1 : 0);
    // A list draws its face from its style, not from the palette.
    if (qobject_cast<QComboBox*>(control))
        control->setStyleSheet(marked ? QStringLiteral("QComboBox { background-color: %1; border: 1px solid gray; "
                                                       "border-radius: 2px; padding: 1px 4px; }")
                                            .arg(kChangeMarkColour.name())
                                      : QString());
    if (marked) {
        QPalette p = control->palette();
        for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window})
            if (role != QPalette::Button || !keepButtonFace)
                p.setColor(role, kChangeMarkColour);
        control->setPalette(p);
        control->setAutoFillBackground(true);
    } else {
        control->setPalette(QPalette());
        control->setAutoFillBackground(false);
    }
}

bool HasChangeMark(const QWidget* control) { return control && control->property("tag").toInt() == 1; }

}  // namespace wirla
