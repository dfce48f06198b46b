#pragma once
// Elements built on a list of points: the polyline (wires, with line ends),
// the polygon (a closed area), and the straight line of old documents, which
// becomes a polyline as soon as it has been read.
#include "wirla/elements/element.h"

namespace wirla {

// What every point-list kind does alike: transforms over all points, the
// first point as anchor.
class TPointElement : public TMappedElement {
public:
    std::vector<TFloatPoint> Points;

    void MapPoints(const TPointMap& f) override;
    void GetNodes(std::vector<TFloatPoint*>& list) override;
    // The first point; (0, 0) for an empty list.
    TFloatPoint GetAnchor() override;
    pf::Region AnchorRegion(pf::Canvas& canvas) override;

protected:
    std::vector<QPoint> DevicePoints(size_t count) const;
    // The segment from vertex index to the next (the first after the last),
    // widened by the hit tolerance and half the pen width.
    pf::Region SegmentRegionOf(pf::Canvas& canvas, bool wide, int index) const;
    // The first of `segments` segments under the device point; -1 with
    // fewer than three vertices.
    int SegmentAtOf(pf::Canvas& canvas, QPoint p, int segments) const;
};

// The line kinds (polyline, Bezier curve): two-colour stroke and line ends.
class TLineElement : public TPointElement {
public:
    uint8_t TwoColored = 0;
    TColor SecondColor = pf::clRed;
    uint8_t StartStyle = 0;
    uint8_t EndStyle = 0;
    int32_t EndSize = 1;

    void ApplyDefaults() override;

protected:
    // Strokes the path `build` draws twice: in the second colour under the
    // gaps, then in `penColor` with the pattern.
    void StrokeLine(pf::Canvas& canvas, TColor penColor, const std::function<void()>& build);
    void DrawLineEnds(pf::Canvas& canvas, TColor penColor, TFloatPoint s1, TFloatPoint s0, TFloatPoint e1,
                      TFloatPoint e0);
    void LineEndsToSVG(TSVG& svg) const;
    // The line-end outlines (0.1 mm) of both ends that are set.
    std::vector<std::array<TFloatPoint, 4>> LineEndOutlines() const;
    void WriteLineTail(pf::BinaryWriter& w) const;
};

class TPolyline : public TLineElement {
public:
    TPolyline();

    pf::Region GetRegion(pf::Canvas& canvas, bool wide) override;
    void Draw(pf::Canvas& canvas) override;
    TFloatRect GetBounds(pf::Canvas* canvas) override;
    TIntRect DeviceRect(pf::Canvas& canvas) override;
    bool SnapPoint(TFloatPoint& p) override;
    void GetConnectionPoints(std::vector<TFloatPoint*>& list) override;
    int SegmentAt(pf::Canvas& canvas, QPoint p) override;
    pf::Region SegmentRegion(pf::Canvas& canvas, bool wide, int index) override;
    void SaveToStream(pf::BinaryWriter& w) override;
    void LoadFromStream(pf::BinaryReader& r) override;
    void WriteSVG(TSVG& svg) override;
};

class TPolygon : public TPointElement {
public:
    TPolygon();

    uint8_t TwoColored = 0;
    TColor SecondColor = pf::clRed;
    int32_t OutlinePattern = 0;

    void ApplyDefaults() override;
    pf::Region GetRegion(pf::Canvas& canvas, bool wide) override;
    void Draw(pf::Canvas& canvas) override;
    TFloatRect GetBounds(pf::Canvas* canvas) override;
    TIntRect DeviceRect(pf::Canvas& canvas) override;
    int SegmentAt(pf::Canvas& canvas, QPoint p) override;
    pf::Region SegmentRegion(pf::Canvas& canvas, bool wide, int index) override;
    void SaveToStream(pf::BinaryWriter& w) override;
    void LoadFromStream(pf::BinaryReader& r) override;
    void WriteSVG(TSVG& svg) override;
};

// Straight line of old documents: read only, then replaced by LineToPolyline.
class TLinie : public TElement {
public:
    TLinie();

    TFloatPoint P1, P2;

    pf::Region GetRegion(pf::Canvas&, bool) override { return {}; }
    void Draw(pf::Canvas&) override {}
    void MoveBy(TFloatPoint) override {}
    TFloatRect GetBounds(pf::Canvas*) override { return {}; }
    TIntRect DeviceRect(pf::Canvas&) override { return {}; }
    void GetNodes(std::vector<TFloatPoint*>&) override {}
    void ScaleAbout(TFloatPoint, double, double) override {}
    void ShearAbout(TFloatPoint, double, double) override {}
    void RotateAbout(TFloatPoint, double) override {}
    void MirrorH(TFloatPoint) override {}
    void MirrorV(TFloatPoint) override {}
    void SaveToStream(pf::BinaryWriter&) override {}
    void LoadFromStream(pf::BinaryReader& r) override;
    TFloatPoint GetAnchor() override { return P1; }
    void ApplyDefaults() override {}
};

// The two-point polyline that takes an old line's place.
std::unique_ptr<TPolyline> LineToPolyline(const TLinie& line);

// The region of the segment start..end (logical units) widened by t.
pf::Region SegmentBand(const pf::Canvas& canvas, TFloatPoint start, TFloatPoint end, int t);

}  // namespace wirla
