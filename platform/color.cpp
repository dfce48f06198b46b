#include "platform/color.h"

namespace pf {

TColor colorToRgb(TColor c)
{
    if (!isSystemColor(c))
        return c & 0xFFFFFF;
    switch (c & 0xFF) {
    case 5: return clWhite;              // window
    case 8: return clBlack;              // window text
    case 13: return rgbColor(0, 120, 215);  // highlight
    case 14: return clWhite;             // highlight text
    case 15: return rgbColor(240, 240, 240);  // button face
    case 16: return rgbColor(160, 160, 160);  // button shadow
    case 17: return rgbColor(109, 109, 109);  // grey text
    case 18: return clBlack;             // button text
    case 20: return clWhite;             // button highlight
    case 24: return rgbColor(255, 255, 225);  // tool-tip background
    default: return clBlack;
    }
}

QRgb toQRgb(TColor c)
{
    const TColor v = colorToRgb(c);
    return qRgb(redOf(v), greenOf(v), blueOf(v));
}

TColor fromQRgb(QRgb rgb) { return rgbColor(qRed(rgb), qGreen(rgb), qBlue(rgb)); }

}  // namespace pf
