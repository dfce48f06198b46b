#pragma once
// Colours as the documents and settings store them: a 32-bit TColor in the
// Windows layout 0x00BBGGRR (red in the low byte). Values with the high bit
// set name system colours ($80000000 + index) and are resolved by colorToRgb.
#include <QRgb>
#include <cstdint>

namespace pf {

using TColor = std::int32_t;

constexpr TColor rgbColor(int r, int g, int b)
{
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int redOf(TColor c) { return c & 0xFF; }
constexpr int greenOf(TColor c) { return (c >> 8) & 0xFF; }
constexpr int blueOf(TColor c) { return (c >> 16) & 0xFF; }

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

// System colours (a few the programs name); their RGB values are fixed so
// that pictures do not depend on the desktop theme.
constexpr TColor clSystemBase = static_cast<TColor>(0x80000000u);
constexpr TColor clWindowText = clSystemBase | 8;
constexpr TColor clWindow = clSystemBase | 5;
constexpr TColor clBtnFace = clSystemBase | 15;
constexpr TColor clBtnShadow = clSystemBase | 16;
constexpr TColor clGrayText = clSystemBase | 17;
constexpr TColor clBtnText = clSystemBase | 18;
constexpr TColor clHighlight = clSystemBase | 13;
constexpr TColor clHighlightText = clSystemBase | 14;
constexpr TColor clBtnHighlight = clSystemBase | 20;
constexpr TColor clInfoBk = clSystemBase | 24;

constexpr bool isSystemColor(TColor c) { return c < 0; }

// The plain 0x00BBGGRR value of a colour; system colours are looked up.
TColor colorToRgb(TColor c);

// Qt's 0xAARRGGBB, opaque.
QRgb toQRgb(TColor c);
TColor fromQRgb(QRgb rgb);

}  // namespace pf
