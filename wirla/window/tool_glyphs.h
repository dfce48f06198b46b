#pragma once
// The pictures of the main window's tool bars and status-bar buttons, drawn
// here (20 x 20 pixels) in the order of the two image lists.
#include <QPixmap>

namespace wirla {

// The tool bar list, indices 0 to 41 ("NEU" ... "SHOWPARENTCHILD").
constexpr int kToolGlyphCount = 42;
QPixmap ToolGlyph(int index);
// The tool-mode list, indices 0 to 18 ("PFEIL" ... "MESSEN").
constexpr int kModeGlyphCount = 19;
QPixmap ModeGlyph(int index);

enum TToolGlyph : int {
    GNeu, GOpen, GSave, GPrint, GCut, GCopy, GPaste, GDelete, GRotieren, GSpiegH, GSpiegV, GGrupEin, GGrupAus,
    GNeuNum, GSList, GRaster, GNachVorn, GNachHint, GRueckgng, GDupliz, GCancel2, GOk, GZoomBlatt, GZoomElemente,
    GZoomMarkierte, GSuchen, GAntiRueck, GRasterFang, GRasterFangAus, GAOben, GAUnten, GALinks, GARechts, GAHMitte,
    GAVMitte, GAusrichten, GGummiEin, GGummiAus, GAnschlussEin, GAnschlussAus, GKontaktliste, GShowParentChild
};

enum TModeGlyph : int {
    MPfeil, MLine, MRect, MCircle, MPolygon, MPolyline, MText, MZoom, MLPunkt, MPixelBitmap, MTextRect, MVieleck,
    MKontakt, MBezier, MBemassung, MBemRadial, MBemDurchmesser, MBemWinkel, MMessen
};

}  // namespace wirla
