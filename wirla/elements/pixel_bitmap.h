#pragma once
// TPixelBitmap: a raster picture inside a four-corner parallelogram, from a
// BMP or JPEG file or the clipboard. Documents store it as a zlib stream of
// a complete BMP file; undo snapshots leave the picture out and find it
// again through Id in the page editor's picture cache.
#include "wirla/elements/element.h"

#include <QByteArray>
#include <QImage>

#include <array>

namespace wirla {

class TPixelBitmap : public TMappedElement {
public:
    TPixelBitmap();

    QImage Picture;
    // 0 the picture's top-left pixel corner, 1 top-right, 2 bottom-right, 3 bottom-left.
    std::array<TFloatPoint, 4> Corners{};
    int32_t Id = 0;

    void SetRect(const TFloatRect& r);
    // Reads a ".bmp" file (any case) at the resolution of its header, any
    // other file as JPEG at 100 dpi, and places it with its top-left corner
    // at p. On failure the element is unchanged, `error` (when given) gets
    // the message for the user, and the result is false.
    bool LoadFromFile(const QString& fileName, TFloatPoint p, QString* error = nullptr);
    // One pixel per unit (0.1 mm) from (0, 0); the identifier stays. False
    // (with the message) for a null picture.
    bool PasteImage(const QImage& image, QString* error = nullptr);
    bool PasteFromClipboard(QString* error = nullptr);
    // Whether Draw takes the stretch path (else the parallelogram blit).
    bool IsAxisParallel() const;

    void MapPoints(const TPointMap& f) override;
    void RotateAbout(TFloatPoint centre, double radians) override;
    pf::Region GetRegion(pf::Canvas& canvas, bool wide) override;
    void Draw(pf::Canvas& canvas) override;
    TFloatRect GetBounds(pf::Canvas* canvas) override;
    TIntRect DeviceRect(pf::Canvas& canvas) override;
    void GetNodes(std::vector<TFloatPoint*>&) override {}
    void SaveToStream(pf::BinaryWriter& w) override;
    void LoadFromStream(pf::BinaryReader& r) override;
    TFloatPoint GetAnchor() override { return Corners[0]; }
    void ApplyDefaults() override {}
};

// Dots per inch from the pixels per metre of a BMP info header; below 2 it
// counts as 72.
int32_t BmpDpi(int32_t pixelsPerMeter);
// The message shown when a picture cannot be read, in the interface language.
QString BitmapLoadErrorText();

// The picture payload of a document: a zlib stream (level fastest, or stored
// blocks) of an Int32 byte count and the BMP file. A null picture stores a
// count of 0.
QByteArray CompressPicture(const QImage& picture, bool compress);
// Inflates the zlib stream at the reader's position, leaves the reader right
// after its end and returns the picture. The byte count is checked against
// a bound before the picture bytes are inflated. Throws pf::FormatError.
QImage InflatePicture(pf::BinaryReader& r);
// A BMP file as the old records hold it: its size from the file header.
QImage ReadBmpFile(pf::BinaryReader& r);

}  // namespace wirla
