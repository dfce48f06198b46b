#include "vistel/cell_font.h"

#include "vistel/codepage.h"
#include "vistel/pcf_font.h"

#include <QFontMetrics>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <map>

namespace vistel {

namespace {

QString& folderSlot()
{
    static QString folder = QStringLiteral("/usr/share/fonts/X11/misc");
    return folder;
}

struct RasterSize {
    int points;
    int width;
    int height;
    const char* file;  // Terminus in its code-page-437 encoding
};

constexpr RasterSize kRasterSizes[] = {
    {9, 8, 12, "ter-u12"},
    {12, 12, 16, "ter-u16"},
    {14, 10, 18, "ter-u18"},
};

const RasterSize& rasterSizeFor(int points)
{
    const RasterSize* best = &kRasterSizes[0];
    for (const RasterSize& r : kRasterSizes)
        if (std::abs(r.points - points) < std::abs(best->points - points))
            best = &r;
    return *best;
}

// A glyph at the font's own width, before it is placed into a cell.
struct Glyph {
    int width = 0;
    std::vector<uint8_t> cov;  // width x height
};

// The glyph centred in `width` columns of `height` rows, `width` x `height`
// coverage values; a wider glyph is cut at its edges.
std::vector<uint8_t> centred(const Glyph& g, int width, int height)
{
    std::vector<uint8_t> out(size_t(width * height), 0);
    const int off = (width - g.width) / 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int sx = x - off;
            if (sx >= 0 && sx < g.width)
                out[size_t(y * width + x)] = g.cov[size_t(y * g.width + sx)];
        }
    return out;
}

// Box drawing and block characters must touch their neighbours: the columns
// added around a narrower raster glyph repeat its edge columns (shades repeat
// their pattern) so that lines stay unbroken.
Glyph padRasterGlyph(const PcfGlyph& g, int fontAscent, int cellW, int cellH, uint8_t code)
{
    Glyph out;
    out.width = cellW;
    out.cov.assign(size_t(cellW * cellH), 0);
    const int gw = g.advance;
    const int off = (cellW - gw) / 2;
    // The glyph at its own advance width.
    std::vector<uint8_t> own(size_t(std::max(gw, 1) * cellH), 0);
    for (int y = 0; y < g.height(); ++y) {
        const int cy = fontAscent - g.ascent + y;
        if (cy < 0 || cy >= cellH)
            continue;
        for (int x = 0; x < g.width(); ++x) {
            const int cx = g.leftBearing + x;
            if (cx >= 0 && cx < gw && g.pixels[size_t(y * g.width() + x)])
                own[size_t(cy * gw + cx)] = 255;
        }
    }
    const bool shade = code >= 0xB0 && code <= 0xB2;
    const bool line = code >= 0xB3 && code <= 0xDF;
    for (int y = 0; y < cellH; ++y)
        for (int x = 0; x < cellW; ++x) {
            int sx = x - off;
            if (sx < 0 || sx >= gw) {
                if (shade && gw > 0)
                    sx = ((sx % gw) + gw) % gw;
                else if (line && gw > 0)
                    sx = std::clamp(sx, 0, gw - 1);
                else
                    continue;
            }
            out.cov[size_t(y * cellW + x)] = own[size_t(y * gw + sx)];
        }
    return out;
}

QFont systemFontFor(const CellFontSpec& spec, int pixelHeight)
{
    QFont f;
    if (spec.isBuiltIn()) {
        f = QFont(QStringLiteral("DejaVu Sans Mono"));
        f.setStyleHint(QFont::Monospace);
        f.setPixelSize(std::max(6, pixelHeight - 2));
    } else {
        f = QFont(spec.name);
        f.setPointSize(std::max(1, spec.pointSize));
    }
    f.setStyleStrategy(QFont::PreferMatch);
    return f;
}

Glyph renderSystemGlyph(const QFont& font, QChar c, int cellH, int ascent)
{
    const QFontMetrics fm(font);
    Glyph out;
    out.width = std::max(1, fm.horizontalAdvance(c));
    QImage img(out.width, cellH, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(0, ascent, QString(c));
    }
    out.cov.resize(size_t(out.width * cellH));
    for (int y = 0; y < cellH; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < out.width; ++x)
            out.cov[size_t(y * out.width + x)] = uint8_t(qGray(line[x]));
    }
    return out;
}

// Every stroke one pixel wider to the right, except where that pixel is all
// that parts two strokes: the five-pixel "m" and "w" would otherwise turn into
// solid blocks. Gaps of two pixels and more narrow by one and stay open.
void embolden(Glyph& g, int height)
{
    const std::vector<uint8_t> regular = g.cov;
    const auto at = [&](int x, int y) -> uint8_t { return x >= 0 && x < g.width ? regular[size_t(y * g.width + x)] : 0; };
    for (int y = 0; y < height; ++y)
        for (int x = 1; x < g.width; ++x)
            if (!at(x, y) && at(x - 1, y) && !at(x + 1, y))
                g.cov[size_t(y * g.width + x)] = at(x - 1, y);
}

// Glyphs of both weights at their own widths, with the font's cell height.
struct GlyphSet {
    int height = 0;
    int underlineRow = 0;
    int underscoreWidth = 0;
    bool raster = false;
    std::vector<Glyph> glyphs;  // 512: regular then bold
};

GlyphSet loadRaster(const RasterSize& size)
{
    GlyphSet set;
    const QString folder = rasterFontFolder();
    const PcfFont regular = loadPcf(QStringLiteral("%1/%2n_ibm437.pcf.gz").arg(folder, QLatin1String(size.file)));
    PcfFont bold;
    try {
        bold = loadPcf(QStringLiteral("%1/%2b_ibm437.pcf.gz").arg(folder, QLatin1String(size.file)));
    } catch (const std::exception&) {
        bold = regular;
    }
    set.height = size.height;
    set.underlineRow = std::min(size.height - 1, regular.fontAscent + 1);
    set.underscoreWidth = size.width;
    set.raster = true;
    set.glyphs.resize(512);
    for (int weight = 0; weight < 2; ++weight) {
        const PcfFont& font = weight ? bold : regular;
        for (int code = 0; code < 256; ++code) {
            Glyph& g = set.glyphs[size_t(weight * 256 + code)];
            if (font.hasGlyph(code))
                g = padRasterGlyph(font.glyphs[size_t(code)], font.fontAscent, size.width, size.height, uint8_t(code));
            else
                g = Glyph{size.width, std::vector<uint8_t>(size_t(size.width * size.height), 0)};
        }
    }
    // Some bold files (Terminus at 12 pixels) hold the regular bitmaps; bold
    // text would not stand out at all. Such a face is emboldened here.
    if (std::equal(set.glyphs.begin(), set.glyphs.begin() + 256, set.glyphs.begin() + 256,
                   [](const Glyph& a, const Glyph& b) { return a.width == b.width && a.cov == b.cov; })) {
        for (int code = 0; code < 256; ++code)
            embolden(set.glyphs[size_t(256 + code)], size.height);
    }
    return set;
}

GlyphSet loadSystem(const CellFontSpec& spec, int pixelHeight, int forcedWidth)
{
    GlyphSet set;
    QFont font = systemFontFor(spec, pixelHeight);
    const QFontMetrics fm(font);
    set.height = spec.isBuiltIn() ? pixelHeight : std::max(1, fm.height());
    const int ascent = spec.isBuiltIn() ? std::min(set.height - 1, fm.ascent() + (pixelHeight - fm.height()) / 2) : fm.ascent();
    set.underlineRow = std::clamp(ascent + std::max(1, fm.underlinePos()), 0, set.height - 1);
    set.underscoreWidth = forcedWidth > 0 ? forcedWidth : std::max(1, fm.horizontalAdvance(QLatin1Char('_')));
    set.glyphs.resize(512);
    QFont boldFont = font;
    boldFont.setBold(true);
    for (int weight = 0; weight < 2; ++weight)
        for (int code = 0; code < 256; ++code) {
            const QChar c = code < 32 ? QChar(u' ') : byteToUnicode(uint8_t(code), spec.charset);
            Glyph g = renderSystemGlyph(weight ? boldFont : font, c, set.height, ascent);
            // The stand-in for the raster font keeps its cell width.
            if (forcedWidth > 0 && g.width != forcedWidth)
                g = Glyph{forcedWidth, centred(g, forcedWidth, set.height)};
            set.glyphs[size_t(weight * 256 + code)] = std::move(g);
        }
    return set;
}

GlyphSet glyphSetFor(const CellFontSpec& spec)
{
    if (spec.isBuiltIn()) {
        const RasterSize& size = rasterSizeFor(spec.pointSize);
        try {
            return loadRaster(size);
        } catch (const std::exception&) {
            return loadSystem(spec, size.height, size.width);
        }
    }
    return loadSystem(spec, 0, 0);
}

}  // namespace

QString rasterFontFolder()
{
    return folderSlot();
}

void setRasterFontFolder(const QString& folder)
{
    folderSlot() = folder;
}

CellFont CellFont::create(const CellFontSpec& spec)
{
    // Fonts are rebuilt on every font change and at start; keep the few in use.
    static QMutex lock;
    static std::vector<std::pair<std::pair<CellFontSpec, QString>, std::shared_ptr<const Data>>> cache;
    QMutexLocker guard(&lock);
    for (const auto& entry : cache)
        if (entry.first.first == spec && entry.first.second == rasterFontFolder())
            return CellFont(entry.second);

    const GlyphSet set = glyphSetFor(spec);
    auto d = std::make_shared<Data>();
    d->spec = spec;
    d->raster = set.raster;
    d->height = set.height;
    d->width = spec.autoSize ? set.underscoreWidth : std::clamp(spec.cellWidth, 1, 256);
    d->underlineRow = set.underlineRow;
    d->textFont = systemFontFor(spec, set.height);
    const int w = d->width, h = d->height;
    d->masks.reserve(size_t(512) * size_t(w * h));
    for (int i = 0; i < 512; ++i) {
        const Glyph& g = set.glyphs[size_t(i)];
        if (i < 256)
            d->advance[i] = g.width;
        const std::vector<uint8_t> mask = centred(g, w, h);
        d->masks.insert(d->masks.end(), mask.begin(), mask.end());
    }
    if (cache.size() >= 8)
        cache.erase(cache.begin());
    cache.push_back({{spec, rasterFontFolder()}, d});
    return CellFont(d);
}

QFont gridTextFont(const CellFont& cells)
{
    QFont font = cells.textFont();
    if (font.pixelSize() > 0) {
        // The largest size whose lines fit a cell.
        while (font.pixelSize() > 4 && QFontMetrics(font).height() > cells.height())
            font.setPixelSize(font.pixelSize() - 1);
    }
    const qreal advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('M'));
    font.setLetterSpacing(QFont::AbsoluteSpacing, cells.width() - advance);
    font.setKerning(false);
    return font;
}

int CellFont::widestPrintable(const CellFontSpec& spec)
{
    CellFontSpec s = spec;
    s.autoSize = true;
    const CellFont font = create(s);
    int widest = 0;
    for (int c = 32; c <= 126; ++c)
        if (c != '@')
            widest = std::max(widest, font.advance(uint8_t(c)));
    return widest;
}

}  // namespace vistel
