#pragma once
// The bitmap export of the board: every visible layer as the board view
// paints it, at the size the export options promised, in colour or black
// and white, written as BMP, GIF or JPG.
#include "platform/image_file.h"

#include <QImage>
#include <QString>

namespace plq {

// 0 BMP, 1 GIF, 2 JPG, as the export commands number them.
pf::ImageFileType BitmapExportType(int kind);
QString BitmapExportSuffix(int kind);

// The picture; in black and white the board's background becomes white and
// everything drawn on it black. Throws pf::Error when the picture does not
// fit into memory.
QImage RenderBitmapExport(int pixelWidth, int pixelHeight, bool colour);

// Renders and writes the file (atomically) with its resolution `dpi` in
// the header where the format has one (BMP, JPEG; GIF has none); throws
// pf::Error.
void WriteBitmapExport(const QString& path, int kind, int pixelWidth, int pixelHeight, bool colour, int dpi);

}  // namespace plq
