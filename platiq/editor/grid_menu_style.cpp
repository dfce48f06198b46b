/*
 * Draws and measures the rows of the grid drop-down itself and leaves other controls to the Fusion
 * style. For each menu row the style first finds the action behind it, since the action's data and
 * submenu decide whether the row is a section title, a grid or a plain entry. Measuring and
 * painting share the same column figures, so a change to one has to be made in the other. The
 * section colour comes from the object names of the menus, which must therefore stay as they are.
 * StyleGridMenu attaches one style object to the popup and its submenus.
 */
#include "platiq/editor/grid_menu_style.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace plq {

namespace {

const QColor StandardStrip(0xFF, 0x28, 0x28);
const QColor MetricStrip(0x28, 0x28, 0xFF);
const QColor UserStrip(0x0A, 0x8C, 0x0A);
const QColor CheckedRow(0xDC, 0xDC, 0xF0);
const QColor OtherUnit(0x80, 0x80, 0x80);

QColor SectionColour(const QString& menuName, const QColor& fallback)
{
    if (menuName == QLatin1String("M_METRISCH"))
        return MetricStrip;
    if (menuName == QLatin1String("USER"))
        return UserStrip;
    if (menuName == QLatin1String("RasterPopup"))
        return StandardStrip;
    // Reached for a menu with another name; grid rows pass the standard colour as fallback, title
    // rows the window colour.
    return fallback;
}

// The action a row stands for: the style option does not carry it.
const QAction* RowAction(const QStyleOptionMenuItem& item, const QWidget* widget)
{
    const auto* menu = qobject_cast<const QMenu*>(widget);
    if (!menu)
        return nullptr;
    // Qt appends the shortcut to the option's text behind a tab, so only the part before it can
    // match the action's own text. The first visible match wins: two rows with the same text in
    // one menu would both resolve to the first.
    const QString text = item.text.section(u'\t', 0, 0);
    for (const QAction* a : menu->actions())
        if (!a->isSeparator() && a->isVisible() && a->text() == text)
            return a;
    return nullptr;
}

// Grid rows are told apart by an action data number above 10. A missing action, or data that is
// not a number, counts as no grid.
bool IsGridRow(const QAction* a) { return a && a->data().toInt() > 10; }

}  // namespace

// A fixed base style keeps the parts not drawn here the same whatever the desktop's native style
// is.
TGridMenuStyle::TGridMenuStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

QSize TGridMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                       const QWidget* widget) const
{
    QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type != CT_MenuItem)
        return s;
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item || item->menuItemType == QStyleOptionMenuItem::Separator)
        return s;
    const QFontMetrics fm(item->font);
    int w = fm.horizontalAdvance(item->text) + 24;
    // Grid rows get at least the width of the longest expected text, so the value column lines up
    // whatever the row holds. The 12 + 16 is the same allowance that drawControl uses for
    // valueRight. If the sample measures 120 pixels and the row's own text 90, w becomes max(114,
    // 148) = 148 and the row at least 168 wide.
    if (IsGridRow(RowAction(*item, widget)))
        w = std::max(w, fm.horizontalAdvance(QStringLiteral("9,99999 mm  (9,99999 mm)")) + 12 + 16);
    s.setWidth(std::max(s.width(), w + 20));
    return s;
}

void TGridMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || !item || item->menuItemType == QStyleOptionMenuItem::Separator) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QAction* action = RowAction(*item, widget);
    const QRect r = item->rect;
    // A disabled row under the pointer is not inverted, so its text keeps the disabled colour on
    // the plain background.
    const bool highlighted = (item->state & State_Selected) && (item->state & State_Enabled);
    const QPalette& pal = item->palette;
    const QString menuName = widget ? widget->objectName() : QString();
    painter->save();
    painter->setFont(item->font);
    painter->fillRect(r, highlighted ? pal.highlight() : pal.window());
    const QColor fontColour = highlighted ? pal.highlightedText().color()
                              : (item->state & State_Enabled) ? pal.text().color()
                                                              : pal.color(QPalette::Disabled, QPalette::Text);
    const int h = r.height() / 2;
    // The triangle is centred on the row and leaves four pixels above and below. A row 20 high
    // gives h = 10 and c = 6: corners at 4 and 16 from the top and the tip 8 from the left, which
    // still lies within the 10 pixel strip.
    const int c = h - 4;
    auto triangle = [&](const QColor& colour) {
        const QPoint pts[3] = {QPoint(r.left() + 2, r.top() + 4), QPoint(r.left() + 2 + c, r.top() + h),
                               QPoint(r.left() + 2, r.top() + h + c)};
        // This replaces the painter's pen and brush, so the triangle is drawn after the row's
        // texts.
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        painter->drawPolygon(pts, 3);
    };
    // Only the two named submenus become titles; another submenu row falls through to the plain
    // branch and still gets its arrow below.
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu && action && action->menu() &&
        (action->menu()->objectName() == QLatin1String("M_METRISCH") ||
         action->menu()->objectName() == QLatin1String("USER"))) {
        // A section title: bold, centred, the section's strip.
        painter->fillRect(QRect(r.left(), r.top(), 10, r.height()),
                          SectionColour(action->menu()->objectName(), pal.window().color()));
        QFont bold = item->font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(fontColour);
        painter->drawText(r.adjusted(10, 2, -14, 0), Qt::AlignHCenter | Qt::AlignTop, item->text);
    } else if (IsGridRow(action)) {
        // Strip and tint are left out under the pointer, as they would cover the highlight filled
        // in above.
        if (!highlighted) {
            painter->fillRect(QRect(r.left(), r.top(), 10, r.height()), SectionColour(menuName, StandardStrip));
            if (item->checked)
                painter->fillRect(r.adjusted(10, 0, 0, 0), CheckedRow);
        }
        const QFontMetrics fm(item->font);
        // The right edge of the value column depends on the font alone and not on the row's text,
        // so the values of a menu end at the same x.
        const int valueRight = r.left() + fm.horizontalAdvance(QStringLiteral("9,99999 mm")) + 12 + 16;
        const QString text = item->text.section(u'\t', 0, 0);
        const int bracket = text.indexOf(u'(');
        // A text such as "1,27 mm  (50 mil)" splits into "1,27 mm" and "(50 mil)". Without a
        // bracket the whole text is the value and the grey part stays empty.
        const QString value = (bracket < 0 ? text : text.left(bracket)).trimmed();
        const QString other = bracket < 0 ? QString() : text.mid(bracket).trimmed();
        painter->setPen(fontColour);
        painter->drawText(QRect(r.left(), r.top(), valueRight - r.left(), r.height()),
                          Qt::AlignRight | Qt::AlignVCenter, value);
        painter->setPen(highlighted ? fontColour : OtherUnit);
        painter->drawText(QRect(valueRight + 10, r.top(), r.right() - valueRight - 10, r.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, other);
        if (item->checked)
            triangle(Qt::white);
    } else {
        painter->setPen(fontColour);
        painter->drawText(r.adjusted(16, 2, -14, 0), Qt::AlignLeft | Qt::AlignTop, item->text.section(u'\t', 0, 0));
        if (item->checked)
            triangle(fontColour);
    }
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // Copying into the plain base option drops the menu item fields but keeps state and
        // palette, which is enough for an arrow. Its 8 by 8 box is centred: in a row 20 high it
        // starts 6 below the top.
        QStyleOption arrow = *option;
        arrow.rect = QRect(r.right() - 12, r.top() + (r.height() - 8) / 2, 8, 8);
        QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
    }
    painter->restore();
}

void StyleGridMenu(QMenu* rasterPopup)
{
    if (!rasterPopup)
        return;
    auto* style = new TGridMenuStyle;
    // QWidget::setStyle does not take ownership, so the popup is made the parent and deletes the
    // style with itself.
    style->setParent(rasterPopup);
    rasterPopup->setStyle(style);
    for (QMenu* sub : rasterPopup->findChildren<QMenu*>())
        sub->setStyle(style);
    // A QMenu added with addMenu is not made a child of this menu, so the search above can miss
    // it; its action still leads to it. A submenu found both ways just gets the same style object
    // again.
    for (QAction* a : rasterPopup->actions())
        if (a->menu())
            a->menu()->setStyle(style);
}

}  // namespace plq
