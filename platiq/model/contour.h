#pragma once
// The contour engine: closed outline polygons of integer points around the
// copper of each element. Arcs are flattened into straight edges, strokes get
// round or square caps, and thin tracks, zone borders and rings are widened to
// 100 units so that their outlines enclose an area.
//
// Coordinates are board units; angles counter-clockwise from +x in radians.
#include "platiq/model/objekt.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plq {

// One vertex. In the milling graph `Next` holds the candidate successors
// and `Prev` the vertex before it on its own path (the graph builder keeps
// the crossing points of each edge aside while it works).
struct TContourNode {
    uint8_t Used = 0;
    int32_t X = 0;
    int32_t Y = 0;
    std::vector<TContourNode*> Next;  // not owned
    TContourNode* Prev = nullptr;     // not owned
    // Milling graph: the node's place in the path being walked, -1 outside
    // a walk.
    int32_t WalkIndex = -1;
};

// A closed polygon: the last vertex joins the first, which is not repeated.
using TContour = std::vector<std::unique_ptr<TContourNode>>;
using TContourSet = std::vector<TContour>;
// The same polygon as plain points, for callers that need no graph.
using TContourPoints = std::vector<TPoint>;

// The progress window of a long computation, as the contour engine reports to it.
class IStepProgress {
public:
    virtual ~IStepProgress() = default;
    virtual void SetStep(int step) = 0;
    virtual void SetBar(int maximum, int position) = 0;
    virtual void SetProgress(int position) = 0;
    // Lets the window show what changed.
    virtual void Update() = 0;
};

std::unique_ptr<TContourNode> NewContourNode(TPoint p);
TContour ToContour(const TContourPoints& points);

// Angle of the vector p->q in [0, 2 pi); 0 for equal points.
double PointAngle(TPoint p, TPoint q);

// Appends `steps` points of the arc around `centre` from `start` to `end`
// (the start itself is not appended; the last point is the end up to
// rounding). Equal start and end angles give a full circle.
void AddArcPoints(TContourPoints& contour, TPoint centre, TPoint start, bool clockwise, int32_t steps,
                  int32_t diameter, TPoint end);

// Outline of one straight stroke from a to b, round or square at each end.
TContourPoints SegmentContour(TPoint a, TPoint b, int32_t width, bool flatAtB, bool flatAtA);

// The four corners of the element (`Points`) with cut corners of length
// `ChamferLength`: eight vertices.
void ChamferedCorners(const TObjekt& obj, TContourPoints& contour);

// The closed outlines of one element, appended in the engine's order. The
// element is only read.
void ObjektContourPoints(const TObjekt& obj, std::vector<TContourPoints>& out);
void ObjektContours(const TObjekt& obj, TContourSet& set);

// The contours of every element of the list, reported as progress step 1
// against the size of the current board.
TContourSet ContourObjects(const TObjektList& list, IStepProgress* progress = nullptr);

// Crossing of the edges p1-p2 and p3-p4 at integer precision. Touching boxes
// count; the crossing must lie within both edges' boxes (enlarged by one unit,
// right and upper borders open).
bool EdgeCrossing(TPoint p1, TPoint p2, TPoint p3, TPoint p4, TPoint& crossing);

}  // namespace plq
