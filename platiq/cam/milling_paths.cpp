/*
 * Computes closed isolation contours around a set of elements, one group of loops for each pass.
 * In a pass MillIsolationPaths grows the elements by the pass offset, collects their contours,
 * turns them clockwise and joins them into a graph whose vertices include the crossings. Walks
 * through that graph take the leftmost turn at each node and so follow the outside of overlapping
 * shapes; a filter then drops slivers and loops nested in a loop of their own kind. The order is
 * fixed: the walk relies on the orientation, and the filter must run while the elements are still
 * grown. Paths are lists of pointers into node blocks owned by the same TMillingPaths, so the two
 * have to live and move together. ContourOffset is global state rewritten for each pass.
 */
#include "platiq/cam/milling_paths.h"

#include "platform/numeric.h"
#include "platform/parallel.h"
#include "platform/polygon32.h"
#include "platiq/model/outline.h"
#include "platiq/model/view_state.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <span>

namespace plq {

// Null while there are no paths. Resetting it also frees the nodes that its paths point to.
std::unique_ptr<TMillingPaths> MillingPaths;
// Holds the current pass's offset while paths are computed and the plain tool width once
// MillIsolationPaths has returned.
int32_t ContourOffset = 0;
// May be empty. FreeMillingPaths calls it after the reset, so the callee already finds
// MillingPaths null.
std::function<void()> MillingPathsReleased;
// A positive value caps the workers; zero or less leaves the choice to pf::ThreadsFor.
int MillingThreads = 0;

namespace {

constexpr double Pi = std::numbers::pi;
// A walk ends after this many steps even without closing.
constexpr int MaxWalk = 50001;

// Threads for the parts of a pass that split into independent pieces; few
// pieces are not worth a thread.
int WorkerCount(size_t pieces)
{
    // The lower bound of 1 holds even for no pieces, because callers size their per-worker lists
    // with this result.
    if (MillingThreads > 0)
        return int(std::clamp<size_t>(pieces, 1, size_t(MillingThreads)));
    return pf::ThreadsFor(pieces, 0, 256);
}

using pf::ParallelChunks;

struct Box {
    int32_t Left, Top, Right, Bottom;  // Top <= Bottom (y up: Top is the lower edge)
};

// No points give an inverted box, Left at the largest integer and Right at the smallest, so
// callers needing a real extent must pass at least one point.
Box BoundsOf(const std::vector<TPoint>& points)
{
    Box b{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
          std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()};
    for (const TPoint& p : points) {
        b.Left = std::min(b.Left, p.x);
        b.Right = std::max(b.Right, p.x);
        b.Top = std::min(b.Top, p.y);
        b.Bottom = std::max(b.Bottom, p.y);
    }
    return b;
}

// Boxes that meet once the second is enlarged by one unit on every side;
// touching counts.
bool BoxesMeet(const Box& a, const Box& b)
{
    // The sums are 64-bit because the one-unit margin could overflow at the ends of the 32-bit
    // range.
    return int64_t(a.Left) <= int64_t(b.Right) + 1 && int64_t(b.Left) - 1 <= int64_t(a.Right) &&
           int64_t(a.Top) <= int64_t(b.Bottom) + 1 && int64_t(b.Top) - 1 <= int64_t(a.Bottom);
}

bool InClosedEdgeBox(TPoint x, TPoint a, TPoint b)
{
    return std::min(a.x, b.x) <= x.x && x.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= x.y &&
           x.y <= std::max(a.y, b.y);
}

// Along one straight edge this distance grows steadily from the start point, so it orders
// crossings as the true length would, without a square root or rounding.
int64_t Manhattan(TPoint a, TPoint b) { return std::llabs(int64_t(a.x) - b.x) + std::llabs(int64_t(a.y) - b.y); }

// Rounds to a multiple of 10: 1234 becomes 123.4, then 123, then 1230, while 1236 becomes 1240.
int32_t Snap(int32_t v) { return num::rndClamp(v / 10.0) * 10; }

using Contour = std::vector<TPoint>;

// Each contour made to run clockwise (y up): reversed, and back again when
// its turns sum to a left-turning loop.
void OrientContours(std::vector<Contour>& contours)
{
    pf::ParallelFor(contours.size(), WorkerCount(contours.size()), 64, [&contours](size_t k) {
        Contour& c = contours[k];
        std::reverse(c.begin(), c.end());
        const size_t n = c.size();
        if (n == 0)
            return;
        // The sums compare each turn with its complement to a full circle. A counterclockwise
        // square has four turns of 270 degrees, so s is 1080 and t is 360 and it is reversed; a
        // clockwise one gives 360 against 1080 and stays. Straight vertices add 180 to both and do
        // not sway the result.
        double s = 0, t = 0;
        for (size_t i = 0; i < n; ++i) {
            const double turn = TurnAngle(c[i], c[(i + 1) % n], c[(i + 2) % n]);
            s += turn;
            t += 2 * Pi - turn;
        }
        if (s > t)
            std::reverse(c.begin(), c.end());
    });
}

// Pairs (i < j) of contours whose boxes meet, in the order a loop over i and
// then j would visit them.
std::vector<std::pair<int, int>> MeetingPairs(const std::vector<Box>& boxes)
{
    std::vector<int> order(boxes.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Sorting by left edge lets the inner loop stop early instead of comparing each box with all
    // the others.
    std::sort(order.begin(), order.end(), [&boxes](int a, int b) { return boxes[size_t(a)].Left < boxes[size_t(b)].Left; });
    std::vector<std::pair<int, int>> pairs;
    for (size_t k = 0; k < order.size(); ++k) {
        const Box& a = boxes[size_t(order[k])];
        for (size_t m = k + 1; m < order.size(); ++m) {
            const Box& b = boxes[size_t(order[m])];
            // Later boxes in this order start at least as far right, so none of them can meet a
            // either.
            if (int64_t(b.Left) - 1 > int64_t(a.Right))
                break;
            if (BoxesMeet(a, b) || BoxesMeet(b, a))
                pairs.emplace_back(std::min(order[k], order[m]), std::max(order[k], order[m]));
        }
    }
    // The sweep finds pairs in left-edge order; sorting restores contour order, on which the order
    // of crossings at equal distance depends.
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

// The planar graph of the contours: crossings become vertices of both
// contours, coincident vertices know each other's successors.
void BuildContourGraph(std::vector<Contour>& contours, TMillingPaths& graph, IStepProgress* progress)
{
    const int count = int(contours.size());
    if (progress) {
        progress->SetStep(2);
        progress->SetBar(count - 1, 0);
        progress->Update();
    }
    // Vertices count as coincident below only when exactly equal, so corners a few units apart are
    // first pulled onto one grid point: 1231 and 1234 both become 1230.
    for (Contour& c : contours)
        for (TPoint& p : c)
            p = {Snap(p.x), Snap(p.y)};

    // Crossings, kept on the start vertex of each edge, farthest first.
    std::vector<Box> boxes;
    boxes.reserve(contours.size());
    for (const Contour& c : contours)
        boxes.push_back(BoundsOf(c));
    std::vector<std::vector<std::vector<TPoint>>> crossings(contours.size());
    for (size_t i = 0; i < contours.size(); ++i)
        crossings[i].resize(contours[i].size());
    // Keeps the list in falling distance from the edge's start: with 70 and 30 stored, 50 goes
    // between them. A point at an equal distance goes behind the earlier ones, so the result
    // depends on the order of the calls.
    auto store = [&](int c, size_t v, TPoint x) {
        std::vector<TPoint>& list = crossings[size_t(c)][v];
        const TPoint from = contours[size_t(c)][v];
        const int64_t d = Manhattan(from, x);
        auto it = std::find_if(list.begin(), list.end(), [&](TPoint p) { return Manhattan(from, p) < d; });
        list.insert(it, x);
    };
    // The crossings of the pairs are found in parallel and recorded in the
    // order a single loop over the pairs would record them.
    struct Found {
        int I, J;
        size_t K, M;
        TPoint X;
    };
    // A pair holds two different contours, so a contour's crossings with itself are not looked
    // for.
    const std::vector<std::pair<int, int>> pairs = MeetingPairs(boxes);
    // One list per chunk lets the workers append without locking; reading the lists in chunk order
    // afterwards gives back the pair order. Without pairs there are no lists.
    std::vector<std::vector<Found>> found(pairs.size() ? size_t(WorkerCount(pairs.size())) : 0);
    ParallelChunks(pairs.size(), found.size(), [&](size_t chunk, size_t begin, size_t end) {
        std::vector<Found>& out = found[chunk];
        for (size_t q = begin; q < end; ++q) {
            const auto [i, j] = pairs[q];
            const Contour& a = contours[size_t(i)];
            const Contour& b = contours[size_t(j)];
            for (size_t k = 0; k < a.size(); ++k) {
                const TPoint p1 = a[k], p2 = a[(k + 1) % a.size()];
                // The edge's box grown by one unit rejects most distant edges before the costlier
                // crossing computation; the closed box tests below decide exactly.
                const int32_t l = std::min(p1.x, p2.x) - 1, r = std::max(p1.x, p2.x) + 1;
                const int32_t t = std::min(p1.y, p2.y) - 1, u = std::max(p1.y, p2.y) + 1;
                for (size_t m = 0; m < b.size(); ++m) {
                    const TPoint p3 = b[m], p4 = b[(m + 1) % b.size()];
                    if (std::max(p3.x, p4.x) < l || std::min(p3.x, p4.x) > r || std::max(p3.y, p4.y) < t ||
                        std::min(p3.y, p4.y) > u)
                        continue;
                    TPoint x;
                    // The box tests include the end points, so a crossing at a corner is accepted
                    // too. Where that repeats the corner, the splice below removes the duplicate.
                    if (EdgeCrossing(p1, p2, p3, p4, x) && InClosedEdgeBox(x, p1, p2) && InClosedEdgeBox(x, p3, p4))
                        out.push_back({i, j, k, m, x});
                }
            }
        }
    });
    int reported = -1;
    for (const std::vector<Found>& chunk : found)
        for (const Found& f : chunk) {
            if (progress && f.I != reported) {
                progress->SetProgress(f.I);
                reported = f.I;
            }
            store(f.I, f.K, f.X);
            store(f.J, f.M, f.X);
        }
    found.clear();

    // Splice the crossings in, nearest first after their vertex, then drop
    // repeated points.
    for (size_t c = 0; c < contours.size(); ++c) {
        Contour spliced;
        spliced.reserve(contours[c].size());
        for (size_t v = 0; v < contours[c].size(); ++v) {
            spliced.push_back(contours[c][v]);
            const std::vector<TPoint>& list = crossings[c][v];
            spliced.insert(spliced.end(), list.rbegin(), list.rend());
        }
        Contour& out = contours[c];
        out.clear();
        // Only neighbouring repeats go. A contour that comes back to a point later keeps both
        // vertices, which the grouping below then links.
        for (const TPoint& p : spliced)
            if (out.empty() || !(out.back() == p))
                out.push_back(p);
        // The contour is closed implicitly, so a last point equal to the first would form an edge
        // of no length. The size test leaves one vertex of a contour that shrank to a single
        // point.
        while (out.size() > 1 && out.back() == out.front())
            out.pop_back();
    }
    crossings.clear();

    // Coincident vertices of all contours.
    if (progress) {
        progress->SetStep(3);
        progress->SetBar(count - 1, 0);
        progress->Update();
    }
    // Running totals give each vertex one global index: contours of 4, 3 and 5 vertices start at
    // 0, 4 and 7, and the extra last entry, 12, is the total.
    std::vector<int> first(contours.size() + 1, 0);
    for (size_t c = 0; c < contours.size(); ++c)
        first[c + 1] = first[c] + int(contours[c].size());
    const int total = first.back();
    std::vector<int> contourOf(size_t(total), 0);
    std::vector<TPoint> points(static_cast<size_t>(total));
    for (size_t c = 0; c < contours.size(); ++c)
        for (size_t v = 0; v < contours[c].size(); ++v) {
            contourOf[size_t(first[c]) + v] = int(c);
            points[size_t(first[c]) + v] = contours[c][v];
        }
    // Vertices at one point, in global order: sorted by point, then index.
    // One 64-bit key a vertex (x, y, both biased to unsigned) beside its
    // index sorts without looking the points up.
    std::vector<std::pair<uint64_t, int>> keyed(static_cast<size_t>(total));
    for (int g = 0; g < total; ++g) {
        const TPoint p = points[size_t(g)];
        // Flipping the sign bit makes unsigned order match signed order: -1 becomes 0x7FFFFFFF and
        // 0 becomes 0x80000000, so negative coordinates sort first.
        keyed[size_t(g)] = {(uint64_t(uint32_t(p.x) ^ 0x80000000u) << 32) | (uint32_t(p.y) ^ 0x80000000u), g};
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<int> byPoint(static_cast<size_t>(total));
    for (int g = 0; g < total; ++g)
        byPoint[size_t(g)] = keyed[size_t(g)].second;
    keyed.clear();
    std::vector<std::pair<int, int>> groupOf(static_cast<size_t>(total));  // [begin, end) in byPoint
    // Equal points are adjacent after the sort, so each run is one group. A vertex alone at its
    // point gets a range of length 1.
    for (int k = 0; k < total;) {
        int e = k + 1;
        while (e < total && points[size_t(byPoint[size_t(e)])] == points[size_t(byPoint[size_t(k)])])
            ++e;
        for (int m = k; m < e; ++m)
            groupOf[size_t(byPoint[size_t(m)])] = {k, e};
        k = e;
    }

    // One block for the whole graph: a large board has a million nodes.
    graph.NodeBlocks.push_back(std::make_unique<TContourNode[]>(size_t(total)));
    // The nodes link to each other by address, so the block must not be resized or copied; its
    // owning pointer may move to another TMillingPaths.
    TContourNode* const block = graph.NodeBlocks.back().get();
    std::vector<TContourNode*>& nodes = graph.Nodes;
    nodes.resize(size_t(total));
    for (int g = 0; g < total; ++g) {
        nodes[size_t(g)] = block + g;
        block[g].X = points[size_t(g)].x;
        block[g].Y = points[size_t(g)].y;
    }
    // Wraps within the contour: with vertices 4 to 6, the successor of 6 is 4, and below, the
    // predecessor of 4 is 6. A contour of one vertex is its own neighbour both ways.
    auto successor = [&](int g) {
        const int c = contourOf[size_t(g)];
        return g + 1 < first[size_t(c) + 1] ? g + 1 : first[size_t(c)];
    };
    auto predecessor = [&](int g) {
        const int c = contourOf[size_t(g)];
        return g > first[size_t(c)] ? g - 1 : first[size_t(c) + 1] - 1;
    };
    int lastReported = -1;
    for (int g = 0; g < total; ++g) {
        TContourNode& node = *nodes[size_t(g)];
        const int c = contourOf[size_t(g)];
        if (progress && c != lastReported) {
            progress->SetProgress(c);
            lastReported = c;
        }
        node.Prev = nodes[size_t(predecessor(g))];
        const auto [from, to] = groupOf[size_t(g)];
        node.Next.reserve(size_t(to - from));
        // The node's own successor comes first, so Next is never empty and NextPathNode may start
        // from Next[0].
        node.Next.push_back(nodes[size_t(successor(g))]);
        if (to - from < 2)
            continue;
        // This order matters because NextPathNode lets the last of several equal turns win.
        const std::span<const int> group(byPoint.data() + from, size_t(to - from));
        // The order in which a loop over pairs of contours and their vertices
        // would record them: earlier contours, the own contour, later ones.
        auto add = [&](int other) { node.Next.push_back(nodes[size_t(successor(other))]); };
        for (int o : group)
            if (contourOf[size_t(o)] < c)
                add(o);
        // Other vertices of the own contour at this point are entered twice, once at m == g and
        // once at their own turn. The repeat leads to the same node, so it adds no new way out.
        for (int m : group) {
            if (contourOf[size_t(m)] != c)
                continue;
            if (m == g) {
                for (int o : group)
                    if (contourOf[size_t(o)] == c && o != g)
                        add(o);
            } else {
                add(m);
            }
        }
        for (int o : group)
            if (contourOf[size_t(o)] > c)
                add(o);
    }
}

// Picks the successor with the largest turn, the leftmost one. On clockwise contours this keeps
// the walk on the outside of merged shapes. Prev serves as the point the walk came from: a step
// onto another contour lands on that contour's next vertex, whose Prev lies where the walk just
// stood.
TContourNode* NextPathNode(const TContourNode& v)
{
    const TPoint u{v.Prev->X, v.Prev->Y};
    const TPoint here{v.X, v.Y};
    TContourNode* choice = v.Next[0];
    double best = TurnAngle(u, here, {choice->X, choice->Y});
    for (size_t k = 1; k < v.Next.size(); ++k) {
        TContourNode* c = v.Next[k];
        double t = TurnAngle(u, here, {c->X, c->Y});
        // A turn near 0 doubles back on the incoming edge. It is counted as a full circle and so
        // ranks as the sharpest left turn rather than the weakest.
        if (t < 0.001)
            t = 2 * Pi;
        if (t >= best) {
            best = t;
            choice = c;
        }
    }
    return choice;
}

// The closed loop reached from node `start`, or nothing when the walk runs
// into a node an earlier path took. The nodes of the walk know their place
// in it while it lasts.
bool TraceMillingPath(TContourNode* start, TMillingPath& path)
{
    path.assign(1, start);
    start->WalkIndex = 0;
    start->Used = 1;
    // Clears the place marks on both ways out. Used stays set, so nodes of an abandoned walk do
    // not start another one.
    struct Unmark {
        TMillingPath& p;
        ~Unmark()
        {
            for (TContourNode* n : p)
                n->WalkIndex = -1;
        }
    } unmark{path};
    TContourNode* current = start;
    int closedAt = -1;
    for (int step = 0; step < MaxWalk; ++step) {
        TContourNode* p = NextPathNode(*current);
        if (p->WalkIndex >= 0) {
            closedAt = p->WalkIndex;
            break;
        }
        // The node joins the path before the Used test so that Unmark also clears its mark when
        // the walk is given up.
        p->WalkIndex = int32_t(path.size());
        path.push_back(p);
        if (p->Used)
            return false;
        p->Used = 1;
        current = p;
    }
    // The walk may close on a later node than its start. For a, b, c, d, e and then c again,
    // closedAt is 2, so a and b are cut off and c, d, e remain. The marks of the cut nodes are
    // cleared here because Unmark sees only what is left in the path.
    if (closedAt > 0) {
        for (int k = 0; k < closedAt; ++k)
            path[size_t(k)]->WalkIndex = -1;
        path.erase(path.begin(), path.begin() + closedAt);
    }
    return true;
}

// Scales 10000 units to 65536, which is 1.0 in 16.16 fixed point; 5000 units become 32768.
pf::TFixedPoint Fixed(TPoint p)
{
    return {num::rndClamp(p.x / 10000.0 * 65536.0), num::rndClamp(p.y / 10000.0 * 65536.0)};
}

struct PathRecord {
    // -2 is not classified, -1 has no room for a test point, 0 lies outside the elements and 1
    // inside one. Paths of fewer than two nodes also get 0, without a test point.
    int Class = -2;
    std::vector<int> Containers;
    bool HasTestPoint = false;
    TPoint TestPoint;
    Box Bounds{};
};

// The path boxes in a uniform grid of about as many cells as paths.
class BoxGrid {
public:
    explicit BoxGrid(const std::vector<PathRecord>& records)
    {
        if (records.empty())
            return;
        Box all = records[0].Bounds;
        for (const PathRecord& r : records) {
            all.Left = std::min(all.Left, r.Bounds.Left);
            all.Top = std::min(all.Top, r.Bounds.Top);
            all.Right = std::max(all.Right, r.Bounds.Right);
            all.Bottom = std::max(all.Bottom, r.Bounds.Bottom);
        }
        origin_ = {all.Left, all.Top};
        // Ten paths give a grid of 4 by 4, since the square root 3.16 is rounded up.
        side_ = std::max(1, int(std::ceil(std::sqrt(double(records.size())))));
        // The added 1 keeps the rightmost coordinate below side_ after the division, and the width
        // above zero when the boxes share one x.
        cellW_ = (double(all.Right) - all.Left + 1) / side_;
        cellH_ = (double(all.Bottom) - all.Top + 1) / side_;
        cells_.resize(size_t(side_) * size_t(side_));
        for (size_t i = 0; i < records.size(); ++i) {
            const Box& b = records[i].Bounds;
            // A path is entered in each cell its box touches, which is why a lookup needs just one
            // cell. Adding the paths by rising index keeps the cell lists ascending.
            const int x0 = Column(b.Left), x1 = Column(b.Right), y0 = Row(b.Top), y1 = Row(b.Bottom);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    cells_[size_t(y) * size_t(side_) + size_t(x)].push_back(int(i));
        }
    }
    // Every path whose box may hold the point, ascending.
    void Candidates(int32_t x, int32_t y, std::vector<int>& out) const
    {
        out.clear();
        if (cells_.empty())
            return;
        out = cells_[size_t(Row(y)) * size_t(side_) + size_t(Column(x))];
    }

private:
    int Column(int32_t x) const { return std::clamp(int((double(x) - origin_.x) / cellW_), 0, side_ - 1); }
    int Row(int32_t y) const { return std::clamp(int((double(y) - origin_.y) / cellH_), 0, side_ - 1); }

    TPoint origin_{};
    int side_ = 0;
    double cellW_ = 1, cellH_ = 1;
    std::vector<std::vector<int>> cells_;
};

struct ElementShape {
    // Points into the outline cache, so the shapes must not be used after FreeOutlineCaches.
    const pf::TPolygon32* Outline;
    pf::TFixedRect Bounds;
};

// Finds a point well inside the path, then asks whether it lies in an element. The nodes are tried
// at distances of 100 to 500, nearest first, so the point tends to lie close to the contour and
// tells which side of the copper edge the loop encloses.
int ClassifyMillingPath(const TMillingPath& path, const std::vector<ElementShape>& shapes, PathRecord& rec)
{
    if (path.size() < 2)
        return 0;
    pf::TPolygon32 poly;
    for (const TContourNode* n : path)
        poly.Add(Fixed({n->X, n->Y}));
    auto inside = [&poly](int32_t x, int32_t y) { return poly.PtInPolygon(Fixed({x, y})); };
    for (int32_t r = 100; r <= 500; r += 100) {
        for (const TContourNode* n : path) {
            const int32_t x0 = n->X, y0 = n->Y;
            const TPoint candidates[8] = {{x0 + r, y0 + r}, {x0 - r, y0 + r}, {x0 + r, y0 - r}, {x0 - r, y0 - r},
                                          {x0 + r, y0},     {x0 - r, y0},     {x0, y0 + r},     {x0, y0 - r}};
            for (const TPoint& c : candidates) {
                // The four corners of a 100-unit square around the candidate must be inside, so a
                // point in a very narrow strip is not taken.
                if (inside(c.x - 50, c.y + 50) && inside(c.x + 50, c.y + 50) && inside(c.x - 50, c.y - 50) &&
                    inside(c.x + 50, c.y - 50)) {
                    rec.HasTestPoint = true;
                    rec.TestPoint = c;
                    const pf::TFixedPoint f = Fixed(c);
                    for (const ElementShape& s : shapes)
                        if (f.X >= s.Bounds.Left && f.X <= s.Bounds.Right && f.Y >= s.Bounds.Top &&
                            f.Y <= s.Bounds.Bottom && s.Outline->PtInPolygon(f))
                            return 1;
                    return 0;
                }
            }
        }
    }
    return -1;
}

void FilterMillingPaths(std::vector<TMillingPath>& paths, const std::vector<TObjekt*>& elements,
                        IStepProgress* progress)
{
    const int count = int(paths.size());
    if (progress) {
        progress->SetStep(5);
        progress->SetBar(count, 0);
        progress->Update();
    }
    // Outlines cached earlier would not include this pass's growth, so the cache is emptied before
    // they are read.
    FreeOutlineCaches(G.Objekte);
    std::vector<ElementShape> shapes;
    // A single path has nothing to be nested in. No shapes are built for it, its class stays -2
    // and it is kept.
    if (count > 1) {
        // Each outline reads its own element only.
        const TThreadGeometry geometry;
        pf::ParallelFor(elements.size(), WorkerCount(elements.size()), 32, [&elements, &geometry](size_t k) {
            const TThreadGeometry::Applied same(geometry);
            CachedObjektOutline(*elements[k]);
        });
        for (TObjekt* e : elements) {
            const pf::TPolygon32& outline = CachedObjektOutline(*e);
            pf::TFixedRect b{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
                             std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()};
            for (const auto& o : outline.Points())
                for (const pf::TFixedPoint& p : o) {
                    b.Left = std::min(b.Left, p.X);
                    b.Right = std::max(b.Right, p.X);
                    b.Top = std::min(b.Top, p.Y);
                    b.Bottom = std::max(b.Bottom, p.Y);
                }
            shapes.push_back({&outline, b});
        }
    }
    std::vector<PathRecord> records(static_cast<size_t>(count));
    for (int a = 0; a < count; ++a) {
        std::vector<TPoint> pts;
        for (const TContourNode* n : paths[size_t(a)])
            pts.push_back({n->X, n->Y});
        records[size_t(a)].Bounds = BoundsOf(pts);
    }
    // Classifying reads the paths and the outlines only: in parallel.
    if (count > 1)
        ParallelChunks(size_t(count), size_t(WorkerCount(size_t(count))), [&](size_t, size_t begin, size_t end) {
            // Each path writes only its own record, so the workers share no written data.
            for (size_t a = begin; a < end; ++a)
                records[a].Class = ClassifyMillingPath(paths[a], shapes, records[a]);
        });
    // A container's box holds the lower left corner of the contained path's
    // box: a grid of the boxes answers which paths may contain a path, and
    // the candidates are tried in path order as a loop over all would.
    const BoxGrid grid(records);
    std::vector<int> candidates;
    for (int a = 0; a < count; ++a) {
        if (progress)
            progress->SetProgress(a + 1);
        PathRecord& ra = records[size_t(a)];
        if (!ra.HasTestPoint)
            continue;
        grid.Candidates(ra.Bounds.Left, ra.Bounds.Top, candidates);
        for (int b : candidates) {
            if (b == a)
                continue;
            const Box& ba = ra.Bounds;
            const Box& bb = records[size_t(b)].Bounds;
            // Touching sides pass, so two paths with equal boxes are both tested further.
            if (ba.Left < bb.Left || ba.Right > bb.Right || ba.Top < bb.Top || ba.Bottom > bb.Bottom)
                continue;
            if (!PointInContour(paths[size_t(b)], ra.TestPoint))
                continue;
            const std::vector<int>& cb = records[size_t(b)].Containers;
            // If b already counts a as its container, the reverse is not added. Otherwise two
            // nearly equal loops would contain each other and both could be dropped.
            if (std::find(cb.begin(), cb.end(), a) == cb.end())
                ra.Containers.push_back(b);
        }
    }
    std::vector<char> drop(size_t(count), 0);
    for (int a = 0; a < count; ++a) {
        const PathRecord& ra = records[size_t(a)];
        // The innermost container is the one that itself lies in the most others. With a in b and
        // b in c, b has one container and c none, so b is chosen; on a tie the first listed stays.
        int immediate = -1;
        size_t most = 0;
        for (int b : ra.Containers) {
            const size_t n = records[size_t(b)].Containers.size();
            if (immediate < 0 || n > most) {
                immediate = b;
                most = n;
            }
        }
        // Proper nesting alternates: copper (1), a gap in it (0), an island in the gap (1), and
        // these all stay. A loop of the same class as its innermost container bounds nothing new.
        // The drops are only noted here, so nesting is judged against the full set.
        if (immediate >= 0 && (ra.Class == 0 || ra.Class == 1) && ra.Class == records[size_t(immediate)].Class)
            drop[size_t(a)] = 1;
    }
    for (int a = 0; a < count; ++a)
        if (records[size_t(a)].Class == -1)
            drop[size_t(a)] = 1;
    std::vector<TMillingPath> kept;
    for (int a = 0; a < count; ++a)
        if (!drop[size_t(a)])
            kept.push_back(std::move(paths[size_t(a)]));
    paths = std::move(kept);
    // The cached outlines belong to the grown elements and must not outlast the pass. The pointers
    // in shapes end here.
    FreeOutlineCaches(G.Objekte);
}

}  // namespace

// Blocks change owner without moving their nodes, so the pointers in the appended paths stay
// valid. The other object ends empty.
void TMillingPaths::Append(TMillingPaths&& other)
{
    for (auto& b : other.NodeBlocks)
        NodeBlocks.push_back(std::move(b));
    Nodes.insert(Nodes.end(), other.Nodes.begin(), other.Nodes.end());
    other.NodeBlocks.clear();
    for (auto& p : other.Paths)
        Paths.push_back(std::move(p));
    other.Nodes.clear();
    other.Paths.clear();
}

// Returns the angle from 0 up to a full circle: straight on gives 180 degrees and doubling back 0.
// Directions 90 then 0, a right turn, give 90; 0 then 90, a left turn, gives d = 270 and 180 - 270
// = -90, which becomes 270.
double TurnAngle(TPoint p, TPoint q, TPoint r)
{
    const double a1 = PointAngle(p, q);
    const double a2 = PointAngle(q, r);
    double d = a1 - a2;
    if (d < 0)
        d += 2 * Pi;
    double t = Pi - d;
    if (t < 0)
        t += 2 * Pi;
    return t;
}

// Counts the edges crossed by a ray to the right; an odd count means inside. An empty path
// contains nothing.
bool PointInContour(const TMillingPath& path, TPoint p)
{
    bool in = false;
    const size_t n = path.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const int64_t xi = path[i]->X, yi = path[i]->Y, xj = path[j]->X, yj = path[j]->Y;
        const int64_t lo = std::min(yi, yj), hi = std::max(yi, yj);
        // The lower end is excluded and the upper included, so a vertex at y 10 between edges
        // spanning 0 to 10 and 10 to 20 counts once. Level edges fail the test as well, which
        // keeps the division below from dividing by zero.
        if (!(p.y > lo && p.y <= hi))
            continue;
        const double x = double(xi) + double((xj - xi) * (int64_t(p.y) - yi)) / double(yj - yi);
        if (p.x < x)
            in = !in;
    }
    return in;
}

// Top receives the smaller y, as in Box. An empty path yields an inverted rectangle.
TRect ContourBounds(const TMillingPath& path)
{
    std::vector<TPoint> pts;
    for (const TContourNode* n : path)
        pts.push_back({n->X, n->Y});
    const Box b = BoundsOf(pts);
    return {b.Left, b.Top, b.Right, b.Bottom};
}

// With width 2000 and overlap 25, pass 0 gives 0 + 2000 - 10 = 1990 and pass 1 gives 75 * 2000 * 2
// / 100 = 3000 more, 4990. Passes count from 0, and an overlap of 100 would put them all at one
// offset.
int32_t PassOffset(int32_t toolWidth, int32_t overlap, int32_t pass)
{
    const int32_t product = (100 - overlap) * (toolWidth * pass) * 2;
    return num::rndClamp(product / 100.0) + toolWidth - 10;
}

// Runs the passes one after the other and collects their paths in pass order. No passes give an
// empty result, not null; progress may be null.
std::unique_ptr<TMillingPaths> MillIsolationPaths(const std::vector<TObjekt*>& elements, int32_t toolWidth,
                                                  int32_t overlap, int32_t passes, IMillingProgress* progress)
{
    const QString caption = progress ? progress->Caption() : QString();
    auto result = std::make_unique<TMillingPaths>();
    for (int32_t i = 0; i < passes; ++i) {
        if (progress) {
            progress->ResetSteps();
            if (passes > 1)
                progress->SetCaption(caption + QStringLiteral(" (%1/%2)").arg(i + 1).arg(passes));
            progress->Update();
        }
        // Set before the elements are grown, which use the same value.
        ContourOffset = PassOffset(toolWidth, overlap, i);
        TMillingPaths pass;
        {
            // Grown for the pass, exactly as before afterwards (undone in
            // reverse order, so that the last restore leaves the pad-shape
            // extra as it was).
            std::vector<std::unique_ptr<ScopedGrowth>> grown;
            grown.reserve(elements.size());
            struct Undo {
                std::vector<std::unique_ptr<ScopedGrowth>>& g;
                ~Undo()
                {
                    while (!g.empty())
                        g.pop_back();
                }
            } undo{grown};
            for (TObjekt* e : elements)
                grown.push_back(std::make_unique<ScopedGrowth>(*e, ContourOffset));

            if (progress) {
                progress->SetStep(1);
                progress->SetBar(G.Objekte.Count(), 0);
                progress->Update();
            }
            // The elements' contours side by side (each reads its own
            // element only), joined in element order.
            std::vector<std::vector<Contour>> parts(size_t(WorkerCount(elements.size())));
            const TThreadGeometry geometry;
            ParallelChunks(elements.size(), parts.size(), [&](size_t chunk, size_t begin, size_t end) {
                const TThreadGeometry::Applied same(geometry);
                for (size_t k = begin; k < end; ++k) {
                    // Only the first chunk reports, scaled up as if the others kept pace: its
                    // element 10 with 4 chunks shows as 40.
                    if (progress && chunk == 0)
                        progress->SetProgress(int(k * parts.size()));
                    ObjektContourPoints(*elements[k], parts[chunk]);
                }
            });
            std::vector<Contour> contours;
            for (std::vector<Contour>& part : parts)
                for (Contour& c : part)
                    if (!c.empty())
                        contours.push_back(std::move(c));
            parts.clear();
            // Orientation comes before the graph because successors follow the vertex order and
            // the leftmost-turn rule assumes clockwise contours.
            OrientContours(contours);
            BuildContourGraph(contours, pass, progress);

            if (progress) {
                progress->SetStep(4);
                progress->SetBar(int(pass.Nodes.size()), 0);
                progress->Update();
            }
            // Each round marks at least its start node as used, so the index moves on and the loop
            // ends. A walk that fails is discarded, yet its nodes are skipped as later starts.
            size_t start = 0;
            while (start < pass.Nodes.size()) {
                if (progress)
                    progress->SetProgress(int(start));
                TMillingPath path;
                if (TraceMillingPath(pass.Nodes[start], path))
                    pass.Paths.push_back(std::move(path));
                while (start < pass.Nodes.size() && pass.Nodes[start]->Used)
                    ++start;
            }
            FilterMillingPaths(pass.Paths, elements, progress);
            G.Busy = 0;
        }
        result->Append(std::move(pass));
    }
    // Leaves the plain tool width behind rather than the last pass's offset, even when no pass
    // ran.
    ContourOffset = toolWidth;
    if (progress && passes > 1)
        progress->SetCaption(caption);
    return result;
}

// Does nothing without paths, so repeated calls notify once.
void FreeMillingPaths()
{
    if (!MillingPaths)
        return;
    MillingPaths.reset();
    if (MillingPathsReleased)
        MillingPathsReleased();
}

}  // namespace plq
