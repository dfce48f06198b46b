#pragma once
// One layer file in the Extended Gerber format RS-274X: metric, format 3.4,
// leading zeros omitted, absolute coordinates. One board unit is 0.0001 mm,
// so a coordinate is written as the board value itself.
//
// The writer collects the command lines in memory and writes the file in one
// piece at the end. It keeps its own aperture table: D codes 10, 11, ... in
// the order of first use.
#include "platiq/model/objekt.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <map>
#include <vector>

namespace plq {

// One aperture. All lengths are board units.
struct TBlende {
    enum : uint8_t { RoundPen = 0, RoundPad = 1, Rectangle = 3 };
    uint8_t Shape = RoundPen;
    int32_t Id = 0;          // D code
    int32_t HoleRadius = 0;  // round pad: drill radius (only tells apertures apart)
    int32_t Size = 0;        // round pen: diameter; round pad: outer radius
    int32_t RectX = 0;       // rectangle: side along x
    int32_t RectY = 0;       // rectangle: side along y
};

class TGerberFile {
public:
    TGerberFile() = default;
    TGerberFile(const TGerberFile&) = delete;
    TGerberFile& operator=(const TGerberFile&) = delete;

    QString OutputPath;
    bool Mirror = false;        // x becomes MirrorWidth - x
    int32_t MirrorWidth = 0;
    int32_t OffsetY = 0;        // added to the y of every element point

    // Starts the layer: resets the D codes, puts the dark polarity at the top
    // of the body and sets the header lines of the file.
    void BeginLayer(std::string_view name);

    // Primitives. The coordinates are final apart from the mirroring.
    void MoveTo(int32_t x, int32_t y);
    void LineTo(int32_t x, int32_t y);
    void Flash();
    void BeginRegion();
    void EndRegion();
    void ClearPolarity();
    void DarkPolarity();
    void BeginPunchLayer();

    // Selects the round pen of diameter d, defining it on first use.
    void SetPenwidth(int32_t d);
    int32_t Penwidth() const { return penwidth_; }
    void SelectAperture(const TBlende& aperture);
    // Exact match of all five values, else nullptr.
    const TBlende* FindAperture(uint8_t shape, int32_t holeRadius, int32_t size, int32_t x, int32_t y) const;
    // Flash a round pad or a rectangle at the current point.
    void FlashPad(int32_t holeRadius, int32_t outerRadius);
    void FlashRect(int32_t sizeX, int32_t sizeY);

    // A counter-clockwise arc (a full circle when start equals end) drawn with
    // the current pen; when filled, the area between the arc and its chord
    // also becomes copper. The points are final apart from the mirroring.
    void WriteArc(TPoint centre, TPoint start, TPoint end, bool filled);

    // One element grown by `offset` on every side (negative shrinks). The
    // element is changed while it is written and restored exactly before the
    // call returns, also when it throws. The clearance pass also writes bare
    // holes, and zones there as solid areas.
    void WriteObjekt(TObjekt& obj, int32_t offset, bool clearancePass);
    void WritePad(const TObjekt& pad, int32_t offset);
    void WriteSmdPad(const TObjekt& pad);
    // Thermal spokes of a pad on `layer`, of an SMD pad on layer 1's bits.
    void WritePadThermals(const TObjekt& pad, int layer);
    void WriteSmdThermals(const TObjekt& pad);
    // A zone's polygon as a solid area (mask-only zones).
    void WriteRegion(const TObjekt& zone);

    // The whole file: header, aperture definitions, body, "M02*"; CRLF line ends.
    QByteArray Contents() const;
    // Writes Contents() to OutputPath through a temporary file; throws
    // pf::IoError naming the file when it cannot be written.
    void SaveFile() const;

    const std::vector<TBlende>& Apertures() const { return apertures_; }
    // The body lines so far, without line ends.
    std::vector<std::string> BodyLines() const;

private:
    void Line(std::string_view text);
    // "X<x>Y<y>" of a final point, as it is.
    void XY(TPoint p);
    void Point(int32_t x, int32_t y, std::string_view op);
    const TBlende& FindOrCreate(uint8_t shape, int32_t holeRadius, int32_t size, int32_t x, int32_t y);
    // y of an element point: rounded first, then shifted.
    int32_t ElementY(double y) const;
    TPoint ElementPoint(TFPoint p) const;
    // Pad and ring centres: the shifted y is rounded as one value.
    TPoint CentrePoint(TFPoint p) const;
    void Polygon(const TFPoint* points, size_t n, bool closed);
    void Polyline(std::span<const TFPoint> points);
    void WriteObjektGrown(TObjekt& obj, int32_t offset, bool clearancePass);
    void WriteZone(const TObjekt& zone, bool clearancePass);
    void WriteRing(const TObjekt& ring);
    void WriteTrack(const TObjekt& track);

    std::string header_;
    std::string body_;
    std::vector<TBlende> apertures_;
    std::map<std::array<int32_t, 5>, size_t> index_;  // the five values -> position in apertures_
    int32_t nextId_ = 10;
    int32_t penwidth_ = 0;
};

// Aperture size in millimetres with exactly three decimals, halves to even
// ("0.002" for 20 units and for 25).
std::string GerberMillimetres(int64_t units);

}  // namespace plq
