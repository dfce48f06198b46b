#pragma once
// Picture files written by the export commands of both editors: BMP, GIF
// (through giflib) and JPEG (through libjpeg), and PNG for the pictures of
// the test harnesses. Every writer builds the whole file in memory and saves
// it atomically, so a failed export leaves an older file of the same name as
// it was.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace pf {

enum class ImageFileType { Bmp, Gif, Jpeg, Png };

// The file images. A GIF holds at most 256 colours: pictures with more are
// reduced to a fixed colour cube. BMP and JPEG state the picture's dots per
// metre (JPEG rounded to dots per inch); GIF has no place for it. Throw
// pf::Error when the encoder fails.
QByteArray EncodeBmp(const QImage& image);
QByteArray EncodeGif(const QImage& image);
QByteArray EncodeJpeg(const QImage& image, int quality = 90);

// Decodes a JPEG with libjpeg; a null image for anything it cannot read.
QImage DecodeJpeg(const QByteArray& data);

// Encodes and saves; throws pf::Error (with a message for the user) on failure.
void SaveImageFile(const QString& path, const QImage& image, ImageFileType type);

}  // namespace pf
