#pragma once
// The scanned pictures traced in the background of the board view: reading
// a BMP or JPEG file with the resolution its header states, and finding a
// picture that moved along with its project.
#include "platform/image_file.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>

namespace plq {

// Dots per inch from a BMP's file and information headers (the horizontal
// pixels per metre); 0 when the bytes are too short or the value is out of
// 0..6000.
int32_t BmpResolution(const QByteArray& head);
// Dots per inch from a JFIF header within the first 50 bytes (the units
// byte 7 after "JFIF", then the big-endian horizontal density); 0 without
// one or out of 0..6000.
int32_t JpegResolution(const QByteArray& head);
// What the resolution box shows for a file's resolution: 300 for a file
// without a usable one, else the value held to 20..2400.
int32_t TemplateDpiFor(int32_t fileDpi);

// The JPEG decoder both editors share.
using pf::DecodeJpeg;

struct TTemplatePicture {
    QImage Image;       // null on failure
    int32_t Dpi = 0;    // the file's own resolution, 0 when it has none
    QString Path;       // the file actually read
    bool Missing = false;  // the file was found nowhere
};

// Reads the picture at `path`; when there is no such file, the file of that
// name in the folder of `projectFile` (when given) is read instead. ".bmp"
// files (any case) read as Windows bitmaps, anything else as JPEG.
TTemplatePicture ReadTemplatePicture(const QString& path, const QString& projectFile);

// A two-colour picture, which the view draws in the template colour.
bool IsMonochrome(const QImage& image);

}  // namespace plq
