// Pieces the property dialogs share: change marks, the colour field, element
// previews at unit zoom, picture menu items, OK/Cancel rows and dialog help.
#include "wirla/dialogs/property_dialog_parts.h"

#include "platform/canvas.h"
#include "platform/scoped_value.h"
#include "platform/ui/help.h"
#include "wirla/dialogs/change_marks.h"
#include "wirla/elements/element.h"
#include "wirla/page/colour_store.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QWidgetAction>

namespace wirla::propdlg {

// Supplies the building blocks that the property dialogs have in common. A change mark is state on
// the control itself: the table functions set, clear or collect it for a whole dialog, and
// TColorField looks at its own mark while painting. The other helpers wrap a single job each, such
// as drawing an element with the global page mapping replaced for a moment, or wiring a menu
// picture or button row to its action.
void MarkControl(QWidget* w) { SetChangeMark(w, true, qobject_cast<TColorField*>(w) != nullptr); }

void ClearMark(QWidget* w) { SetChangeMark(w, false); }

bool IsMarked(const QWidget* w) { return HasChangeMark(w); }

// The bits of the marked controls are combined with OR: marks on fields 1 and 4 give 5, and two
// controls sharing one bit count once.
unsigned MarkedFields(const TMarkTable& table)
{
    unsigned f = 0;
    for (const TMarkField& m : table)
        if (IsMarked(m.Control))
            f |= m.Field;
    return f;
}

void ClearMarks(const TMarkTable& table)
{
    for (const TMarkField& m : table)
        ClearMark(m.Control);
}

void MarkAll(const TMarkTable& table)
{
    for (const TMarkField& m : table)
        MarkControl(m.Control);
}

// The change may alter the area the element covers, so the first call takes in the old area and
// the second the new one.
void RepaintAround(TElement& e, const std::function<void()>& change)
{
    e.Invalidate();
    change();
    e.Invalidate();
}

void DrawAtUnitZoom(QImage& image, TElement& e)
{
    // Drawing reads the mapping from the globals, so they are replaced for this scope. The canvas
    // is declared last and is therefore destroyed before the old values return.
    pf::ScopedValue zx(G.ZoomX, 1.0), zy(G.ZoomY, 1.0);
    pf::ScopedValue origin(G.ScreenOrigin, QPoint(0, 0));
    pf::ScopedValue noInvalidate(G.NoInvalidate, uint8_t(1));
    pf::Canvas canvas(image);
    e.Draw(canvas);
}

TColorField::TColorField(QWidget* parent) : QPushButton(parent)
{
    setMinimumSize(40, 21);
    connect(this, &QPushButton::clicked, this, [this] { pick(); });
}

void TColorField::SetColor(pf::TColor c)
{
    color_ = c;
    update();
}

void TColorField::pick()
{
    // The chooser works on a copy, so Cancel leaves the field's colour alone. OnPicked comes after
    // SetColor and sees the new colour; SetColor by itself never calls it, so loading a colour
    // does not count as a pick.
    pf::TColor c = color_;
    const bool chosen = ChooseColor(this, c);
    if (chosen)
        SetColor(c);
    if (OnPicked)
        OnPicked(chosen);
}

void TColorField::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A one-pixel outline reaches one pixel beyond the given width and height, so a 40 by 21 field
    // needs a rectangle of 39 by 20.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(r, isEnabled() ? QColor(pf::toQRgb(color_)) : palette().color(QPalette::Window));
    p.setPen(isEnabled() ? Qt::black : Qt::gray);
    p.drawRect(r);
    // The fill shows the chosen colour, so the mark is a frame here. Its pen covers pixels 1 to 3
    // from the edge, between the outline at 0 and the focus line at 4.
    if (IsMarked(this)) {
        p.setPen(QPen(QColor(pf::toQRgb(kMarkColor)), 3));
        p.drawRect(r.adjusted(2, 2, -2, -2));
    }
    if (hasFocus()) {
        p.setPen(Qt::DotLine);
        p.drawRect(r.adjusted(4, 4, -4, -4));
    }
}

namespace {

class TPictureItem : public QWidget {
public:
    TPictureItem(const QPixmap& picture, QWidget* parent) : QWidget(parent), picture_(picture)
    {
        // Two spare pixels on each side keep the hover frame off the picture: 100 by 50 becomes
        // 104 by 54.
        setFixedSize(picture.size() + QSize(4, 4));
        setMouseTracking(true);
    }
    std::function<void()> OnPick;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawPixmap(2, 2, picture_);
        if (underMouse()) {
            p.setPen(QColor(0, 0, 128));
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (OnPick)
            OnPick();
    }

private:
    QPixmap picture_;
};

}  // namespace

QAction* AddPictureItem(QMenu* menu, const QPixmap& picture, std::function<void()> pick)
{
    auto* action = new QWidgetAction(menu);
    auto* item = new TPictureItem(picture, menu);
    action->setDefaultWidget(item);
    QObject::connect(action, &QAction::triggered, menu, [pick] {
        if (pick)
            pick();
    });
    // A click goes through the action, so `pick` is reached by the same path as when the action is
    // triggered in code. The picture widget handles the mouse itself, hence the explicit close.
    item->OnPick = [action, menu] {
        action->trigger();
        menu->close();
    };
    menu->addAction(action);
    return action;
}

QHBoxLayout* OkCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel)
{
    ok = new QPushButton(QStringLiteral("&OK"), dialog);
    ok->setDefault(true);
    cancel = new QPushButton(dialog);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The row has no parent yet; the caller must add it to a layout.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

std::function<void(int)>& DialogHelpHandler()
{
    static std::function<void(int)> handler = [](int topic) {
        pf::ui::ShowHelpPage(nullptr, QStringLiteral("Wirla"), QString::number(topic), G.Language);
    };
    return handler;
}

void InstallDialogHelp(QDialog* dialog, int topic)
{
    pf::ui::InstallHelpButton(dialog, [topic] {
        // The handler is looked up at each request, so one assigned later also serves dialogs
        // installed before. An empty handler ignores the request.
        if (DialogHelpHandler())
            DialogHelpHandler()(topic);
    });
}

}  // namespace wirla::propdlg
