#pragma once
// The pictures of the main window's toolbar and status-bar buttons, drawn
// here rather than loaded, in the order of the toolbar's image list.
#include <QIcon>

namespace plq {

enum TToolbarGlyph : int {
    GlyphNeu, GlyphOpen, GlyphSave, GlyphPrint, GlyphCut, GlyphCopy, GlyphPaste, GlyphDelete, GlyphDupliz,
    GlyphRotieren, GlyphSpiegH, GlyphSpiegV, GlyphAusrichten, GlyphGrupEin, GlyphGrupAus, GlyphMakro,
    GlyphNeuZeichnen, GlyphZoomPlatine, GlyphZoomObjekte, GlyphVorlage, GlyphClearConnections,
    GlyphZoomMarkierung, GlyphUndo, GlyphRedo, GlyphZoomVorher, GlyphColor, GlyphInfo, GlyphZoom, GlyphAOben,
    GlyphAUnten, GlyphALinks, GlyphARechts, GlyphAHMitte, GlyphAVMitte, GlyphAusrichten2, GlyphDrc,
    GlyphTransparent, GlyphEigenschaften, GlyphBauteile, GlyphSelector, GlyphUpdate, GlyphCount
};

// A 16 x 16 toolbar picture.
QIcon ToolbarGlyph(int index);

// The automatic ground plane button: on, off, or unavailable on this layer.
enum class TAutoMasseGlyph { On, Off, Disabled };
QPixmap AutoMasseGlyph(TAutoMasseGlyph kind);

// The rubber-band button at its level: 0 off, 1 small and 2 large capture area.
QPixmap RubberBandGlyph(int level);

}  // namespace plq
