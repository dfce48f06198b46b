#pragma once
// The commands that change the geometry or the layer of the selected
// elements of the current board: align to the grid or to a common edge,
// rotate, mirror, other board side, set on a layer, reset the solder mask,
// remove links the copper already makes. Each takes its one undo step
// itself, before it changes anything; repainting the view afterwards is the
// caller's.
#include "platiq/model/objekt.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <vector>

class QFontMetrics;

namespace plq {

// Keeps a component label readable after a rotation: `r` its rotation in
// degrees, `evenMirror` true when the text is mirrored in both or neither
// direction. Returns the new rotation in 0..359.
int32_t ReadableLabelRotation(int32_t r, bool evenMirror);

// The extent of `text` and one blank, as drawn by `metrics` at `rotation`
// (0, 90, 180 or 270 degrees), signed by the direction the text runs from
// its anchor; (0, 0) for any other rotation. For a TrueType text edited in
// place on the board.
QPoint TextExtentByRotation(const QFontMetrics& metrics, const QString& text, int rotation);

void AlignToGrid();
// Mode 1 top, 2 bottom, 3 left, 4 right, 5 horizontal centre, 6 vertical centre.
void AlignSelection(int mode);
// By `angle` degrees (G.RotationAngle when the caller passes it), the other
// way with `reverse` (Shift held); G.RotationAngle is left as it was.
// `readableLabels` is the label-flip setting. Returns whether components
// were touched.
bool RotateSelection(double angle, bool reverse, bool readableLabels);
void MirrorSelection(bool horizontal);
// Layers 1 <-> 3 and 2 <-> 4.
void SwapSelectionSide();
void SetSelectionLayer(uint8_t layer);
void ResetSolderMask();

struct TConnectionCount {
    int Removed = 0;
    int Remaining = 0;
};
TConnectionCount RemoveRoutedConnections();

// Texts of the reset and remove commands.
QString ResetMaskQuestion(int language);
QString ResetMaskDone(int language);
QString ConnectionsRemovedText(const TConnectionCount& count, int language);

}  // namespace plq
