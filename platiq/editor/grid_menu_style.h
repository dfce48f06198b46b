#pragma once
// The look of the grid drop-down: every grid row carries a coloured strip
// for its section (standard red, metric blue, own grids green), the checked
// grid a tinted row and a small triangle, and the value in the display unit
// right-aligned with the other unit greyed behind it; the two submenu rows
// of the top level are drawn as section titles.
#include <QProxyStyle>

class QMenu;

namespace plq {

class TGridMenuStyle : public QProxyStyle {
public:
    TGridMenuStyle();
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
};

// Gives the grid menu and its submenus ("M_METRISCH", "USER") that look.
void StyleGridMenu(QMenu* rasterPopup);

}  // namespace plq
