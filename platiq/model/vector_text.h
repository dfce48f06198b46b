#pragma once
// Vector texts: building a text's stroke tracks from its height, line
// thickness class, style, mirroring and rotation; the values the text dialog
// edits; and the clean-up of texts after a project has been loaded.
#include "platiq/model/objekt.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace plq {

// Horizontal stretch of a style (0 narrow, 1 normal, 2 wide).
double TextStyleFactor(int32_t style);
// Stroke width divisor of a line thickness class (0 thin, 1 normal, 2 thick).
double TextStrokeDivisor(int32_t thickness);
// Letter gap in glyph units of a line thickness class.
int32_t TextLetterGap(int32_t thickness);
// Classes and styles outside 0..2 are built as normal.

// Rebuilds the strokes of a vector text from its fields. With recentre, a
// text that had strokes before is moved so that the centre of its outline
// stays where it was.
void BuildTextStrokes(TObjekt& obj, bool recentre);

// The values of the text-properties dialog.
struct TTextProps {
    QString Text;
    double Height = 2.0;    // mm, as the height field holds it
    int32_t Thickness = 1;  // 0 thin, 1 normal, 2 thick
    int32_t Style = 1;      // 0 narrow, 1 normal, 2 wide
    int32_t Rotation = 0;   // whole degrees
    bool MirrorH = false;
    bool MirrorV = false;
};

// What the height field holds after being given `mm`: within 0.1 .. 50 mm,
// at one decimal.
double TextHeightFieldValue(double mm);

// Copies the values into a vector text; the caller builds the strokes.
void StoreTextProps(const TTextProps& props, TObjekt& obj);
// The values a vector text holds, as the dialog shows them.
TTextProps TextPropsOf(const TObjekt& obj);
// A vector text from the values at pos on the active layer, with its strokes
// and the default clearance.
std::unique_ptr<TObjekt> NewTextFromProps(const TTextProps& props, TFPoint pos);

// Replaces the old TrueType texts of a list by vector texts at the same place.
// The values go through the dialog's fields, which keep them afterwards.
// pixelsPerInch is the main window's. Returns how many were replaced.
int ConvertTrueTypeTexts(TObjektList& list, TTextProps& dialog, double pixelsPerInch);

// Component labels whose component has no other members: hidden ones are
// deleted, visible ones become plain texts. Returns how many were deleted.
int ReleaseOrphanLabels(TObjektList& list);

// The post-load step for one board's elements: both of the above.
void ConvertTextsInList(TObjektList& list, TTextProps& dialog, double pixelsPerInch);

// The post-load step for every board of the project: each board is made
// current in turn, so its own layer settings apply; the board that was
// current is current again afterwards.
void ConvertTextsAllBoards(TTextProps& dialog, double pixelsPerInch);

}  // namespace plq
