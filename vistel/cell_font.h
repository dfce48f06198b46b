#pragma once
// The font of the terminal's character cells, pre-rendered as one coverage
// mask per byte so that drawing a cell is a plain pixel copy.
//
// "Terminal" is the built-in code-page-437 raster font in 9, 12 and 14 point
// (cells of 8 x 12, 12 x 16 and 10 x 18 pixels); any other name is a system
// font chosen in the font dialog, drawn centred in a cell of a manual width.
#include <QFont>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace vistel {

struct CellFontSpec {
    QString name = QStringLiteral("Terminal");
    int charset = 255;  // 255 OEM (code page 437), else ANSI
    int pointSize = 9;
    bool autoSize = true;  // cell as wide as the font's "_"; else cellWidth
    int cellWidth = 8;

    bool isBuiltIn() const { return name.compare(QStringLiteral("Terminal"), Qt::CaseInsensitive) == 0; }
    bool operator==(const CellFontSpec&) const = default;
};

class CellFont {
public:
    // Never fails: without the font files a monospace system font stands in.
    static CellFont create(const CellFontSpec& spec);

    const CellFontSpec& spec() const { return d_->spec; }
    int width() const { return d_->width; }
    int height() const { return d_->height; }
    int underlineRow() const { return d_->underlineRow; }
    // width() x height() coverage values (0..255), row by row.
    const uint8_t* mask(uint8_t ch, bool bold) const
    {
        return d_->masks.data() + (size_t(bold ? 256 : 0) + ch) * size_t(d_->width * d_->height);
    }
    // Width of the glyph in the font itself (before it is placed in a cell).
    int advance(uint8_t ch) const { return d_->advance[ch]; }
    // True when the glyphs come from the built-in raster files.
    bool fromRasterFiles() const { return d_->raster; }
    // A system font close to the cell font, for text views.
    QFont textFont() const { return d_->textFont; }

    // The widest of the printable ASCII glyphs other than "@" in the font of `spec`.
    static int widestPrintable(const CellFontSpec& spec);

private:
    struct Data {
        CellFontSpec spec;
        int width = 8;
        int height = 12;
        int underlineRow = 11;
        bool raster = false;
        int advance[256] = {};
        std::vector<uint8_t> masks;
        QFont textFont;
    };
    explicit CellFont(std::shared_ptr<const Data> d) : d_(std::move(d)) {}
    std::shared_ptr<const Data> d_;
};

// The cell font's system font fitted to the cells, for text views that are
// to line up with the screen: no taller than a cell, and spaced so that each
// character advances exactly one cell width.
QFont gridTextFont(const CellFont& cells);

// Folder of the built-in raster font files (overridable for tests).
QString rasterFontFolder();
void setRasterFontFolder(const QString& folder);

}  // namespace vistel
