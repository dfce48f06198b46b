#pragma once
// The built-in stroke font of vector texts.
//
// A glyph string is a row of 6-character groups: "XXXXXX" lifts the pen (the
// next point starts a new stroke), "ZZZZZZ" ends the glyph, anything else is a
// point written as sign and two digits for x, then for y ("+25+80"). Glyph
// units: baseline 0, capital height 80 (umlaut dots and "$" reach 89),
// descenders down to -20; a glyph's advance is its largest x.
#include "platiq/model/objekt.h"

#include <QChar>
#include <QString>

#include <cstdint>

namespace plq {

// What GlyphPoint gives for a pen-up group and for the end of the glyph.
constexpr float GlyphPenUp = -100;
constexpr float GlyphEnd = -200;

// The glyph string of a character, or "UNKNOWN" when the font has none.
QString GlyphString(QChar ch);
bool HasGlyph(QChar ch);

// Point i of the glyph of ch (the full stop's glyph when ch has none):
// (GlyphPenUp, GlyphPenUp) for a pen-up group, (GlyphEnd, GlyphEnd) for the
// end group and for every index past it, otherwise (x, -y).
TFPoint GlyphPoint(QChar ch, int i);

// 1 for the space, otherwise the largest x of the glyph's points (0 when all
// are negative); characters without a glyph measure as the full stop.
int32_t GlyphWidth(QChar ch);

// Appends the strokes of one character to `strokes`: one track per pen-down
// with the current track width, the active layer and the default clearance;
// glyph x is stretched by styleFactor and both axes scaled by scale.
void AddGlyphStrokes(TFPoint origin, QChar ch, TObjektList& strokes, double styleFactor, double scale);

}  // namespace plq
