#pragma once
// Independent checks of Gerber files: the gerbv viewer renders them and
// reports what it cannot read, and a small reader of our own checks what
// gerbv lets pass (regions that do not end where they start, undefined
// apertures, stray commands).
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable failure messages for Qt strings and string lists.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace gc {

struct Rendering {
    bool ran = false;     // gerbv started and finished
    QString messages;     // everything gerbv said on stderr (warnings, errors)
    QImage image;         // white copper on black, 1 pixel = 25.4 / dpi mm
};

// Renders `file` with `gerbv -x png` at `dpi`. The picture covers the
// rectangle from (x0, y0) mm (lower left, file coordinates) on, `width` x
// `height` mm, without border, so that file point (x, y) mm lies at pixel
// ((x - x0) dpi / 25.4, (y0 + height - y) dpi / 25.4).
Rendering RenderWithGerbv(const QString& file, double dpi, double x0, double y0, double width, double height);

// Lit pixels (any channel above half).
qint64 CountLit(const QImage& image);
bool IsLit(const QImage& image, int x, int y);

// What is wrong with the file; empty when nothing.
QStringList CheckGerber(const QByteArray& content);

}  // namespace gc
