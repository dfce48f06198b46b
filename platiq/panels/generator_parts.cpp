/*
 * Builds the common controls of the generator dialogs and shows their messages. The dialogs supply
 * the values and a painter; the preview box clears itself and then hands its surface to that
 * painter.
 */
#include "platiq/panels/generator_parts.h"

#include "platform/canvas.h"
#include "platform/surface.h"
#include "platform/ui/message_box.h"
#include "platform/ui/paint_box.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/view_state.h"

#include <QLabel>

namespace plq {

std::function<void(QWidget*, const QString&)> GeneratorMessage = [](QWidget* parent, const QString& text) {
    pf::ui::showMessage(parent, QStringLiteral("Platiq"), text, pf::ui::MsgIcon::Warning);
};

// The limits are set before the value, so the value meets the final range. A length field is made
// 20 pixels wider than its size hint instead of 8.
TPlqSpinEdit* GeneratorSpin(QWidget* parent, const char* name, float min, float max, float step, int decimals,
                            float value, bool length)
{
    auto* e = new TPlqSpinEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetNachkommaStellen(decimals);
    e->SetStep(step);
    e->SetMin(min);
    e->SetMax(max);
    e->SetMitEinheit(length);
    e->SetValue(value);
    e->setFixedSize(e->sizeHint() + QSize(length ? 20 : 8, 0));
    return e;
}

QLabel* GeneratorCaption(QWidget* parent, const QString& text, QWidget* buddy)
{
    auto* l = new QLabel(text, parent);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// Only the pointer to the painter is kept, so the painter must live as long as the box can paint.
// It is read at each paint and may be assigned after the box was made.
pf::ui::PaintBox* MakePreviewBox(QWidget* parent, const TPreviewPainter* painter, int side)
{
    auto* box = new pf::ui::PaintBox(parent);
    box->setObjectName(QStringLiteral("PB_Vorschau"));
    box->setFixedSize(side, side);
    box->onPaint = [box, painter](pf::Surface& pixels) {
        pf::Canvas canvas(pixels);
        pf::Brush background;
        background.color = static_cast<pf::TColor>(G.Colors[0]);
        canvas.setBrush(background);
        canvas.fillRect(0, 0, pixels.width(), pixels.size().height());
        if (*painter)
            (*painter)(box, pixels);
    };
    return box;
}

}  // namespace plq
