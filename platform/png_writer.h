#pragma once
// A fast PNG encoder for the board pictures: an indexed picture where the
// colours allow, the fastest deflate otherwise, and the rows compressed in
// bands on several cores. Any PNG reader reads the result; Qt's own writer
// compresses at the default level on one core and takes several times as
// long on a picture of millions of pixels.
#include <QByteArray>

class QImage;

namespace pf {

struct PngOptions {
    // Bands compressed at the same time; 0: as many as the machine has cores
    // (at most 8).
    int Threads = 0;
};

// The picture as a PNG file: colour type 3 (palette) when it holds at most
// 256 colours, else 2 (RGB, 8 bits); alpha is dropped. Empty for a null
// picture.
QByteArray EncodePng(const QImage& image, const PngOptions& options = {});

}  // namespace pf
