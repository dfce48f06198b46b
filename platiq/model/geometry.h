#pragma once
// Geometric operations on single elements: move, rotate, mirror, bounds,
// edit handles, centre, seed and snap points, pad shapes and SMD corners;
// plus the grip point and bounds of element lists and the grid snap.
//
// Angles are degrees unless stated; ring angles (`Spokes` start, `Width`
// stop) are thousandths of a degree.
#include "platiq/model/objekt.h"

#include <array>
#include <cstdint>
#include <vector>

namespace plq {

void MoveObjekt(TObjekt& obj, double dx, double dy);
// Turns clockwise by the program-wide `RotationAngle` about the centre.
void RotateObjekt(TObjekt& obj, TFPoint centre);
// About the vertical line x = centre.x.
void MirrorObjektH(TObjekt& obj, TFPoint centre);
// About the horizontal line y = centre.y.
void MirrorObjektV(TObjekt& obj, TFPoint centre);

// Bounding rectangle including the clearance area (for repainting); zero for
// kinds without one.
TRect ObjektRect(const TObjekt& obj);

// Edit handle under the board point at `zoom` pixels per unit: a vertex index,
// 10000 + a segment index for a segment midpoint, 0/1 for a ring's start/stop
// end, or -1.
int HitObjektHandle(const TObjekt& obj, TPoint p, double zoom);

// Each returns false and leaves `out` alone for kinds it does not cover.
bool ObjektCentre(const TObjekt& obj, TFPoint& out);
bool ObjektSeedPoint(const TObjekt& obj, TPoint& out);
// The point of the element that the cursor at p snaps to; (-1, -1) when the
// element has none.
TFPoint NearestSnapPoint(const TObjekt& obj, TFPoint p);
// Midpoint of segment i (from point i to point i+1, the last closing to point 0).
TFPoint SegmentMidpoint(const TObjekt& obj, int i);
// Point at `angle` degrees on a ring's centre line.
TFPoint RingPointAt(const TObjekt& obj, double angle);
// Direction of p seen from a ring's centre in whole degrees 0..359,
// counter-clockwise from +x; 0 for other kinds.
int CircleAngleOfPoint(const TObjekt& obj, TFPoint p);

// Shape points of a through-hole pad (none for unknown codes). Records
// `extra` as the program-wide `PadShapeExtra`.
std::vector<TFPoint> PadShapePoints(TFPoint centre, int32_t extra, double radius, int shape);
// Upper left, upper right, lower right, lower left.
std::array<TFPoint, 4> SmdCorners(TFPoint centre, int32_t sizeX, int32_t sizeY);
// The shape code that looks like the pad's code once turned by `angle`.
uint8_t PadShapeForAngle(const TObjekt& pad, double angle);
// New shape points at the current rotation; a negative code keeps the shape.
void RebuildPadShape(TObjekt& pad, int code, int32_t extra);
double PadRotation(const TObjekt& obj);
double SmdRotation(const TObjekt& obj);
// Negative lengths keep the current edge length.
void ResizeSmdPad(TObjekt& pad, double side1, double side2);

// --- Lists and grid ---

void NormalizeRect(TRect& r);
bool IsEmptyRect(const TRect& r);
// Rectangles that share an area (touching edges do not count).
bool RectsOverlap(const TRect& a, const TRect& b);
// The middle of a normalised rectangle.
TFPoint CentreOfRect(const TRect& r);
// Union where an empty rectangle counts for nothing; an empty result is (0,0,0,0).
TRect UnionRect(const TRect& a, const TRect& b);
// Outline bounds of the list's elements, of the selected ones only while
// `SelectedOnly` is set.
TRect ListBounds(const TObjektList& list);
TRect ListBounds(const std::vector<TObjekt*>& list);
// The same, with the selection filter given rather than read from `SelectedOnly`.
TRect ListBounds(const TObjektList& list, bool selectedOnly);
// The nearest grid point; the grid passes through the zero point.
TFPoint SnapToGrid(TFPoint p);
// The point that follows the cursor when the list is placed.
TFPoint GripPoint(const TObjektList& list);

}  // namespace plq
