#pragma once
// The connectivity search: marks as selected every element electrically
// joined to a given copper element, through overlapping copper on a shared
// copper layer, vias, the automatic ground plane of a layer (thermal spokes
// included) and, in the test tool with the setting on, the rubber bands of
// pads.
//
// The visited mark is the element's `Selected` flag: an element that is
// already selected is neither entered nor followed, so it is a barrier. A
// caller that wants a fresh net clears the selection first.
//
// Ground-plane connections are decided on a one-bit picture of the layer:
// the plane with its clearance cut-outs and thermal spokes and the elements
// in white, the rest black; a flood fill from one element's anchor point
// shows which other anchors the plane reaches.
#include "platform/canvas_mapping.h"
#include "platiq/model/objekt.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace plq {

// A one-bit picture of one copper layer. The pixels live in a QImage of
// format MonoLSB (colour index 0 black, 1 white) so that the element
// painters draw on it through a canvas; beside it a second plane records
// which pixels a flood fill has reached. One bit a pixel keeps a layer of
// 5000 x 5000 pixels at about 3 MB a plane.
class TLayerBitmap {
public:
    // All black; the mapping is the identity until set.
    TLayerBitmap(int width, int height);
    TLayerBitmap(const TLayerBitmap&) = delete;
    TLayerBitmap& operator=(const TLayerBitmap&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The picture to paint on (its pixels are this object's: do not let a
    // copy outlive it).
    QImage& Image() { return image_; }
    const QImage& Image() const { return image_; }

    // Board units to pixels, as the picture was painted.
    const pf::Mapping& BoardMapping() const { return mapping_; }
    void SetBoardMapping(const pf::Mapping& m) { mapping_ = m; }

    // Pixels outside the picture are neither white nor filled.
    bool White(int x, int y) const;
    bool Filled(int x, int y) const;
    // Turns the white area around (x, y) (its four-way neighbours, and
    // theirs) black and records it as filled; nothing happens on a black
    // pixel. Returns the number of pixels filled. Works row span by row span
    // with a work list of its own: no recursion, whatever the area's size.
    int64_t FloodFill(int x, int y);

private:
    size_t Word(int x, int y) const { return size_t(y) * size_t(wordsPerRow_) + size_t(x >> 6); }
    static uint64_t Bit(int x) { return uint64_t(1) << (x & 63); }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // The ends of the white run through (x, y).
    int RunStart(int x, int y) const;
    int RunEnd(int x, int y) const;
    // The first white pixel of row y in [x, last], or -1.
    int NextWhite(int x, int last, int y) const;
    void FillSpan(int x0, int x1, int y);

    int width_ = 0;
    int height_ = 0;
    int wordsPerRow_ = 0;
    std::vector<uint64_t> pixels_;  // what the image shows: a set bit is white
    std::vector<uint64_t> filled_;
    QImage image_;  // over pixels_
    pf::Mapping mapping_;
};

// The ground plane of `layer` as the search sees it, from the elements of
// `Objekte` and the board size: at most 5000 pixels along the longer board
// side. Anti-aliasing is off and `RenderingConnectivity` on for the call;
// keep-out elements cut the plane whether they are selected or not.
std::unique_ptr<TLayerBitmap> RenderLayerBitmap(int layer);

// The anchor point of the element as a pixel of the bitmap; false for an
// element without one.
bool LayerBitmapAnchor(const TLayerBitmap& bitmap, const TObjekt& obj, QPoint& pixel);
// Floods the plane around a's anchor and tells whether the flood of this or
// an earlier call reached b's anchor. The filled area stays filled, so that
// later calls from members of the same area succeed at once.
bool GroundPlaneConnects(TLayerBitmap& bitmap, const TObjekt& a, const TObjekt& b);

// Whether the copper outlines of a and b overlap on a copper layer, with
// `ActiveLayer` set to it for the test (the spokes of a pad depend on it).
// Outlines are kept in the elements' caches, except those of pads with
// thermal relief, which depend on the active layer and the ground planes.
bool OutlinesOverlapOnLayer(TObjekt& a, TObjekt& b, int layer);

// One search over `Objekte`: the layer bitmaps it rendered and what it
// worked out about the elements, all freed when it ends. Callers that start
// the search themselves (the test tool) make one of these around their
// MarkConnected calls. The elements must not change while it lives, and the
// selection may only grow: the flooded plane areas belong to the net found
// so far.
class TConnectivitySearch {
public:
    TConnectivitySearch();
    ~TConnectivitySearch();
    TConnectivitySearch(const TConnectivitySearch&) = delete;
    TConnectivitySearch& operator=(const TConnectivitySearch&) = delete;

    // Selects element `index` and everything reached from it. The elements
    // are visited in the order a depth-first recursion would take, but on a
    // work list of its own, so that a net of any size fits.
    void MarkConnected(int index);
    // Every element the search selects from now on is appended here too
    // (nullptr: none), so that a caller learns a net without scanning the list.
    void LogEntered(std::vector<int>* log) { entered_ = log; }

    // Whether this search has rendered the layer's bitmap, and the bitmap
    // (nullptr when not).
    bool LayerBitmapValid(int layer) const;
    const TLayerBitmap* LayerBitmap(int layer) const;

private:
    struct Frame;
    class RectIndex;

    bool StepLinks(Frame& f);
    bool StepDirect(Frame& f);
    bool ConnectViaGroundPlane(Frame& f);
    void Enter(int index);
    int IndexOf(const TObjekt* obj);
    // Elements of the layer that the plane may join, in list order, with the
    // selected ones skipped.
    struct PlaneCandidates {
        bool built = false;
        std::vector<int> items;
        std::vector<int> next;  // skip links over selected items
    };
    PlaneCandidates& Candidates(int layer);
    int NextUnselected(PlaneCandidates& c, int pos);
    TLayerBitmap& Bitmap(int layer);

    TObjektList& list_;
    std::array<std::unique_ptr<TLayerBitmap>, 7> bitmaps_;
    std::array<PlaneCandidates, 7> candidates_;
    std::unique_ptr<RectIndex> index_;
    std::unordered_map<const TObjekt*, int> positions_;
    std::vector<Frame> stack_;
    std::vector<int>* entered_ = nullptr;
};

// A fresh search from element `index` of `Objekte`: selects what is
// connected to it, then frees what the search rendered.
void FindConnected(int index);

}  // namespace plq
