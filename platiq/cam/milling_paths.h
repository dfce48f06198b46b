#pragma once
// Isolation-milling paths: every copper element of one side is grown by a
// clearance and outlined, the outlines are joined into one planar graph, the
// outer boundaries of the united copper are walked, and only the boundaries
// between copper and free board are kept. Several passes with growing
// clearance give several rings of paths.
//
// Coordinates are board units. The computation is headless: elements in,
// paths out, progress reported to a sink.
#include "platiq/model/contour.h"
#include "platiq/model/objekt.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace plq {

using TMillingPath = std::vector<TContourNode*>;  // closed: the last node joins the first

// The results of one computation or of several joined ones. Owns the nodes
// (in blocks, one a pass); the paths refer to them.
struct TMillingPaths {
    std::vector<std::unique_ptr<TContourNode[]>> NodeBlocks;
    std::vector<TContourNode*> Nodes;  // in the blocks, in graph order
    std::vector<TMillingPath> Paths;

    // Moves the other's nodes and paths behind this one's.
    void Append(TMillingPaths&& other);
};

// The progress window as the computation drives it: six named steps, a bar,
// and a caption that the passes number.
class IMillingProgress : public IStepProgress {
public:
    virtual void ResetSteps() = 0;
    virtual QString Caption() const = 0;
    virtual void SetCaption(const QString& caption) = 0;
    // Shown around each computation, hidden afterwards.
    virtual void ShowWindow(bool /*on*/) {}
};

// The displayed results (none: null) and the pen width of their display: the
// growth of the running pass, afterwards the tool width.
extern std::unique_ptr<TMillingPaths> MillingPaths;
extern int32_t ContourOffset;
// Told when results are released, so that the board view repaints.
extern std::function<void()> MillingPathsReleased;
// Threads the computation uses where its work splits (0: as many as the
// processor has, at most 8, when there is enough work). The results do not
// depend on it.
extern int MillingThreads;

// Computes the paths of `elements` (which must be elements of the current
// board) for a tool of width `toolWidth` units, `passes` rings with `overlap`
// percent overlap. The elements are grown meanwhile and exactly as before
// afterwards; ContourOffset ends as the tool width.
std::unique_ptr<TMillingPaths> MillIsolationPaths(const std::vector<TObjekt*>& elements, int32_t toolWidth,
                                                  int32_t overlap, int32_t passes, IMillingProgress* progress = nullptr);

// Releases MillingPaths; repaints when there were any.
void FreeMillingPaths();

// The growth of pass `pass` (from 0).
int32_t PassOffset(int32_t toolWidth, int32_t overlap, int32_t pass);

// Geometric helpers of the path walk.
// pi going straight, pi + x for a left turn by x, pi - x for a right turn, 0 for a reversal.
double TurnAngle(TPoint p, TPoint q, TPoint r);
// Even-odd rule with a ray towards +x.
bool PointInContour(const TMillingPath& path, TPoint p);
TRect ContourBounds(const TMillingPath& path);

}  // namespace plq
