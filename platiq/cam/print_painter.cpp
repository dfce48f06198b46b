/*
 * Draws a board copy in print units for a printer, a PDF file or the clipboard bitmap.
 * PrintOnCanvas and RenderClipboardBitmap set up the mapping and mirror the list, then DrawPages
 * moves the window origin from tile to tile and DrawSide paints one side from background to marks.
 * The elements must already have gone through MakePrintCopy, since their positions are used as
 * print units. DrawPages steers the element painters through fields of G and restores them
 * afterwards. Mirroring changes the list in place until its TPrintMirror ends, so two prints can't
 * share a list at the same time.
 */
#include "platiq/cam/print_painter.h"

#include "platform/errors.h"
#include "platform/format.h"
#include "platform/numeric.h"
#include "platform/save_file.h"
#include "platform/scoped_value.h"
#include "platiq/model/board_paint.h"
#include "platiq/model/geometry.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/objekt_paint.h"
#include "platiq/model/spoke_paint.h"
#include "platiq/model/undo.h"

#include <QBuffer>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace plq {

namespace {

constexpr TColor White = 0xFFFFFF;
constexpr TColor Black = 0x000000;

int32_t Nearest(double v) { return num::rndClamp(v); }
float Scaled(float v) { return float(double(v) * G.PrintFactor); }
int32_t Scaled(int32_t v) { return Nearest(v * G.PrintFactor); }
void ScalePoint(TFPoint& p)
{
    p.x = Scaled(p.x);
    p.y = Scaled(p.y);
}

// Puts pen and brush back to a thin, solid Copy state, so a caller that wants a wider pen or a
// clear brush has to set it after this call.
void SetPenBrush(pf::Canvas& c, TColor colour)
{
    c.pen().color = pf::TColor(colour);
    c.pen().width = 0;
    c.pen().style = pf::PenStyle::Solid;
    c.pen().mode = pf::PenMode::Copy;
    c.brush().color = pf::TColor(colour);
    c.brush().style = pf::BrushStyle::Solid;
}

// A two-colour picture takes the print colours: its dark pixels `fore`, its
// light ones `back`. Other pictures print as they are.
QImage TemplateColours(const QImage& bitmap, TColor fore, TColor back)
{
    const bool mono = bitmap.format() == QImage::Format_Mono || bitmap.format() == QImage::Format_MonoLSB ||
                      (bitmap.format() == QImage::Format_Indexed8 && bitmap.colorCount() <= 2);
    if (!mono)
        return bitmap;
    // Only the palette changes, and QImage copies on write, so the template in the options keeps
    // its own colours. A grey value of 100 becomes fore, 200 becomes back.
    QImage out = bitmap;
    QList<QRgb> table = out.colorTable();
    for (QRgb& c : table)
        c = pf::toQRgb(pf::TColor(qGray(c) < 128 ? fore : back));
    out.setColorTable(table);
    return out;
}

}  // namespace

// --- The print copy ---

void ScaleObjekt(TObjekt& obj)
{
    // Works in place and must run once per element: a second call would scale it again. Kinds not
    // listed stay unchanged.
    switch (obj.Kind) {
    case KindPad:
        ScalePoint(obj.Pos);
        obj.Size1 = Scaled(obj.Size1);
        obj.Size2 = Scaled(obj.Size2);
        obj.Clearance = Scaled(obj.Clearance);
        // Comes after position and sizes are scaled, so that the shape is rebuilt from the new
        // values.
        RebuildPadShape(obj, -1, 0);
        break;
    case KindZone:
    case KindTrack:
        for (TFPoint& p : obj.Points)
            ScalePoint(p);
        obj.Width = Scaled(obj.Width);
        obj.Param = Scaled(obj.Param);
        obj.Clearance = Scaled(obj.Clearance);
        break;
    case KindRing:
        ScalePoint(obj.Pos);
        obj.Size1 = Scaled(obj.Size1);
        obj.Size2 = Scaled(obj.Size2);
        obj.Clearance = Scaled(obj.Clearance);
        break;
    case KindText:
        // A text is scaled through its strokes, each treated as an element of its own, caches
        // included.
        for (TObjekt* stroke : obj.Strokes)
            ScaleObjekt(*stroke);
        obj.Clearance = Scaled(obj.Clearance);
        break;
    case KindSmdPad:
        ScalePoint(obj.Pos);
        obj.Size1 = Scaled(obj.Size1);
        obj.Size2 = Scaled(obj.Size2);
        for (TFPoint& p : obj.Points)
            ScalePoint(p);
        obj.Clearance = Scaled(obj.Clearance);
        break;
    default:
        return;
    }
    // Outlines cached before scaling are still in board units and no longer fit the element.
    obj.OutlineCache.reset();
    obj.GrownOutlineCache.reset();
}

void MirrorObjekt(TObjekt& obj, int32_t boardWidth, int32_t boardHeight)
{
    MirrorObjektH(obj, MakeFPoint(boardWidth / 2.0, boardHeight / 2.0));
}

TPrintMirror::TPrintMirror(TObjektList& list, bool on, int32_t boardWidth, int32_t boardHeight)
    : list_(list), on_(on), w_(boardWidth), h_(boardHeight)
{
    // The destructor runs the same flip again, and two flips about one axis cancel. The list must
    // therefore outlive this object and hold the same elements meanwhile.
    Flip();
}

TPrintMirror::~TPrintMirror() { Flip(); }

void TPrintMirror::Flip()
{
    if (on_)
        for (TObjekt* o : list_)
            MirrorObjekt(*o, w_, h_);
}

void MakePrintCopy(TObjektList& copy, const TObjektList& src)
{
    copy.Clear();
    CopyObjektListAlways(copy, src);
    for (TObjekt* o : copy)
        ScaleObjekt(*o);
}

QString DrillPlanText(double r, const QLocale& locale)
{
    // r is a radius in print units: 400 at a factor of 0.1 is a diameter of 0.80 mm, or 31.5 in
    // mil.
    const QString text =
        G.UnitMil ? pf::FloatToStrF(r * 2 * 39.37 / 10000 / G.PrintFactor, pf::FloatFormat::Fixed, 8, 1, &locale)
                  : pf::FloatToStrF(r * 2 / 10000 / G.PrintFactor, pf::FloatFormat::Fixed, 8, 2, &locale);
    return text.left(10);
}

std::vector<int> SideLayers(const TPrintOptions& o, int side)
{
    // Back to front: for a single side, the outer copper being looked at comes after the other
    // copper layers. Side 2 of a single-side arrangement stays empty. With layers 5 and 6
    // unticked, Top gives 3, 1, 4, 2, 7.
    std::vector<int> order;
    switch (o.Arrangement) {
    case TSideArrangement::Top:
        if (side == 1)
            order = {3, 6, 5, 1, 4, 2, 7};
        break;
    case TSideArrangement::Bottom:
        if (side == 1)
            order = {1, 5, 6, 3, 2, 4, 7};
        break;
    case TSideArrangement::Stacked:
    case TSideArrangement::SideBySide:
        order = side == 1 ? std::vector<int>{5, 1, 2, 7} : std::vector<int>{6, 3, 4, 7};
        break;
    }
    std::erase_if(order, [&o](int l) { return !o.Layers[size_t(l - 1)]; });
    return order;
}

// --- The painter ---

TPrintPainter::TPrintPainter(const TPrintOptions& options)
    : DrawOriginX(options.OriginX), DrawOriginY(options.OriginY), Side1Layers(SideLayers(options, 1)),
      Side2Layers(SideLayers(options, 2)), o_(options)
{
}

TColor TPrintPainter::PanelColor(int index) const { return o_.BlackWhite ? Black : o_.PrintColors[size_t(index)]; }

TColor TPrintPainter::LayerPrintColor(int layer) const
{
    return layer >= 1 && layer <= 7 ? PanelColor(layer - 1) : Black;
}

void TPrintPainter::DrawPages(pf::Canvas& canvas, TObjektList& list)
{
    // The artwork never depends on how the board view is set.
    const pf::ScopedValue antialias(G.Antialias, 0);
    const pf::ScopedValue oneColour(G.PrintOneColor, o_.Negative ? 1 : 0);
    // DrawLayerBackground overwrites G.PrintColor; this puts the old colour back, also when a
    // painter throws.
    const pf::ScopedRestore<TColor> printColour(G.PrintColor);
    const pf::ScopedValue photo(G.RealAnsichtOn, 0);
    const pf::ScopedValue maskMode(G.MaskMode, 0);
    const pf::ScopedValue preview(G.PreviewPainting, 0);
    const pf::ScopedValue connectivity(G.RenderingConnectivity, 0);
    const pf::ScopedValue pads(G.MaskOffsetPads, o_.MaskOffsetPads);
    const pf::ScopedValue smd(G.MaskOffsetSMD, o_.MaskOffsetSMD);
    const pf::ScopedValue other(G.MaskOffsetOther, o_.MaskOffsetOther);

    const int64_t W = o_.BoardWidth, H = o_.BoardHeight, s = o_.TileSpacing, g = o_.SideGap;
    const bool stacked = o_.Arrangement == TSideArrangement::Stacked;
    const bool sideBySide = o_.Arrangement == TSideArrangement::SideBySide;
    for (int r = 1; r <= o_.TilesY; ++r) {
        // Raising the origin's y moves the picture down, lowering its x moves it right. The 64-bit
        // sums keep many large tiles from overflowing before Nearest clamps them.
        int64_t y = (H + s) * (r - 1) + DrawOriginY;
        if (stacked)
            y += (r - 1) * (H + g);
        for (int c = 1; c <= o_.TilesX; ++c) {
            int64_t x = DrawOriginX - (W + s) * (c - 1);
            // A tile then holds both sides: with W = 100000, g = 10000 and s = 5000 the next one
            // starts 105000 + 110000 = 215000 further right.
            if (sideBySide)
                x -= (c - 1) * (W + g);
            canvas.setWindowOrg(Nearest(double(x)), Nearest(double(y)));
            // A single side carries both masks; with two sides, mask 2 goes to side 2.
            DrawSide(canvas, list, Side1Layers, o_.Mask1, !BothSides(o_.Arrangement) && o_.Mask2);
            if (!BothSides(o_.Arrangement))
                continue;
            if (stacked)
                canvas.setWindowOrg(Nearest(double(x)), Nearest(double(y + H + g)));
            else
                canvas.setWindowOrg(Nearest(double(x - (W + g))), Nearest(double(y)));
            {
                // Side 2 may be flipped on top of a mirrored print, and the two flips then cancel.
                // Mirrored is toggled along with the list so that the template follows. Both end
                // with this block, before the next tile draws side 1.
                const TPrintMirror mirror(list, o_.MirrorSide2, o_.BoardWidth, o_.BoardHeight);
                const pf::ScopedValue mirrored(Mirrored, uint8_t(o_.MirrorSide2 ? !Mirrored : Mirrored));
                DrawSide(canvas, list, Side2Layers, false, o_.Mask2);
            }
        }
    }
    RestoreClip(canvas);
}

// One board side at the current window origin: everything clipped to the
// board, then the marks and the frame, which may reach beyond it.
void TPrintPainter::DrawSide(pf::Canvas& c, TObjektList& list, const std::vector<int>& layers, bool maskTop,
                             bool maskBottom)
{
    // Needs the window origin of this side already set, as the board's corners are converted
    // through the current mapping.
    ClipToBoard(c);
    // The background can fill the whole board and would cover anything painted before it.
    DrawLayerBackground(c, list, layers);
    DrawLayers(c, list, layers);
    if (maskTop)
        DrawMaskLayer(c, list, 1);
    if (maskBottom)
        DrawMaskLayer(c, list, 3);
    if (o_.DrillPlan)
        DrawDrillPlan(c, list);
    RestoreClip(c);
    if (o_.Targets)
        DrawTargets(c);
    if (o_.Frame)
        DrawBoardFrame(c);
}

void TPrintPainter::ClipToBoard(pf::Canvas& c) const
{
    // Clip regions are in device pixels. The axes may run either way, hence min and max, and the
    // left and top edges get one extra pixel: corners at columns 100 and 200 give columns 99 to
    // 200.
    const QPoint a = c.lpToDp(QPoint(0, 0));
    const QPoint b = c.lpToDp(QPoint(o_.BoardWidth, -o_.BoardHeight));
    QRect r(QPoint(std::min(a.x(), b.x()) - 1, std::min(a.y(), b.y()) - 1),
            QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    if (PreviewArea)
        r &= *PreviewArea;
    c.selectClipRegion(pf::Region::rect(r));
}

void TPrintPainter::RestoreClip(pf::Canvas& c) const
{
    if (PreviewArea)
        c.selectClipRegion(pf::Region::rect(*PreviewArea));
    else
        c.selectClipRegion(std::nullopt);
}

void TPrintPainter::FillBoard(pf::Canvas& c, TColor colour) const
{
    SetPenBrush(c, colour);
    c.rectangle(0, 0, o_.BoardWidth, -o_.BoardHeight);
}

void TPrintPainter::DrawLayerBackground(pf::Canvas& c, TObjektList& list, const std::vector<int>& layers)
{
    // Searches from the front, so the ground plane is that of the frontmost ticked copper layer
    // that has one. No other background is laid after it.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        if (IsCopperLayer(*it) && AutoMasseOn(*it)) {
            G.PrintColor = LayerPrintColor(*it);
            DrawGroundPlane(c, list, *it);
            return;
        }
    }
    if (o_.Negative) {
        for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
            if (!IsCopperLayer(*it))
                continue;
            // In the negative the layer's colour covers the board, and DrawLayerElements then
            // paints the copper white on it.
            FillBoard(c, LayerPrintColor(*it));
            if (o_.Template)
                DrawTemplate(c, *it == 1 ? 1 : *it == 3 ? 2 : 0, *it);
            return;
        }
        // Without a copper layer the mask colour forms the ground; mask 1 wins when both are
        // ticked.
        if (o_.Mask1 || o_.Mask2)
            FillBoard(c, PanelColor(o_.Mask1 ? PrintColorMask1 : PrintColorMask2));
        return;
    }
    if (!o_.Template)
        return;
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        // A positive print shows one template at most, the frontmost with a picture: for Top that
        // is layer 1, then layer 3 if the upper template is null.
        if (*it == 1 && !o_.TemplateTop.Bitmap.isNull()) {
            DrawTemplate(c, 1, 1);
            return;
        }
        if (*it == 3 && !o_.TemplateBottom.Bitmap.isNull()) {
            DrawTemplate(c, 2, 3);
            return;
        }
    }
}

void TPrintPainter::DrawGroundPlane(pf::Canvas& c, TObjektList& list, int layer)
{
    if (!o_.Negative)
        FillBoard(c, G.PrintColor);
    if (o_.Template)
        DrawTemplate(c, layer == 1 ? 1 : layer == 3 ? 2 : 0, layer);
    for (TObjekt* obj : list) {
        if (!ObjektOnLayer(*obj, layer))
            continue;
        if (IsCopperKeepOut(*obj) || (obj->Clearance > 0 && !IsMaskOnlyZone(*obj))) {
            const pf::ScopedValue printing(obj->Printing, 1);
            PaintObjektClearance(*obj, c);
        }
    }
    // A separate loop, because the spokes bridge the gaps cut above: in one loop a later element's
    // clearance could cut through the spokes of an earlier pad.
    for (TObjekt* obj : list) {
        if (!ObjektOnLayer(*obj, layer) || !obj->Thermal)
            continue;
        const pf::ScopedValue printing(obj->Printing, 1);
        if (obj->Kind == KindPad)
            PaintPadThermals(*obj, c, layer);
        else if (obj->Kind == KindSmdPad)
            PaintSmdThermals(*obj, c);
    }
}

void TPrintPainter::DrawLayers(pf::Canvas& c, TObjektList& list, const std::vector<int>& layers)
{
    // Copper comes first, then layers 2 and 4, then 7, each group keeping the back-to-front order
    // of SideLayers. The holes come last, so that no layer painted later fills them.
    for (int l : layers)
        if (IsCopperLayer(l))
            DrawLayerElements(c, list, l);
    for (int l : layers)
        if (l == 2 || l == 4)
            DrawLayerElements(c, list, l);
    for (int l : layers)
        if (l == 7)
            DrawLayerElements(c, list, l);
    for (int l : layers)
        if (IsCopperLayer(l))
            DrawDrillHoles(c, list, l);
}

void TPrintPainter::DrawLayerElements(pf::Canvas& c, TObjektList& list, int layer)
{
    const TColor colour = o_.Negative && IsCopperLayer(layer) ? White : LayerPrintColor(layer);
    c.pen().mode = pf::PenMode::Copy;
    for (TObjekt* obj : list)
        if (ObjektOnLayer(*obj, layer) && obj->Kind != KindPad && !IsCopperKeepOut(*obj) && !IsMaskOnlyZone(*obj))
            PaintObjektInColour(*obj, c, colour);
    // Pads go over the tracks and zones of their layer, whatever their order in the list.
    for (TObjekt* obj : list)
        if (ObjektOnLayer(*obj, layer) && obj->Kind == KindPad)
            PaintObjektInColour(*obj, c, colour);
}

void TPrintPainter::DrawDrillHoles(pf::Canvas& c, TObjektList& list, int layer)
{
    // A hole takes the colour of the ground without copper: white in the positive, the filled
    // layer colour in the negative.
    const TColor hole = o_.Negative ? LayerPrintColor(layer) : White;
    const TColor outline = o_.Negative ? White : LayerPrintColor(layer);
    for (TObjekt* obj : list) {
        if (obj->Kind != KindPad || !ObjektOnLayer(*obj, layer))
            continue;
        const double x = obj->Pos.x, y = obj->Pos.y;
        const double d = obj->Size2;
        SetPenBrush(c, hole);
        // Equal sizes leave no ring around the hole, so an outline and a cross mark the pad; sizes
        // of 400 give a cross reaching 200 from the centre along x and y.
        if (obj->Size1 == obj->Size2)
            c.pen().color = pf::TColor(outline);
        c.ellipse(Nearest(x - d), Nearest(y + d), Nearest(x + d), Nearest(y - d));
        if (obj->Size1 == obj->Size2) {
            const double k = obj->Size1 / 2;
            c.moveTo(Nearest(x - k), Nearest(y + k));
            c.lineTo(Nearest(x + k), Nearest(y - k));
            c.moveTo(Nearest(x + k), Nearest(y + k));
            c.lineTo(Nearest(x - k), Nearest(y - k));
        }
    }
}

void TPrintPainter::DrawMaskLayer(pf::Canvas& c, TObjektList& list, int layer)
{
    const TColor colour = o_.Negative ? White : PanelColor(layer == 1 ? PrintColorMask1 : PrintColorMask2);
    const pf::ScopedValue printPainting(G.PrintPainting, 1);
    c.pen().mode = pf::PenMode::Copy;
    for (TObjekt* obj : list) {
        if (!ObjektOnLayer(*obj, layer) || !(HasMaskOpening(*obj) || IsMaskOnlyZone(*obj)))
            continue;
        // The element's kind selects its switch; 0 leaves the openings of that kind out of the
        // mask.
        const uint8_t enabled = obj->Kind == KindPad      ? o_.MaskPads
                                : obj->Kind == KindSmdPad ? o_.MaskSMD
                                                          : o_.MaskOther;
        if (enabled)
            PaintObjektInColour(*obj, c, colour);
    }
}

void TPrintPainter::DrawDrillPlan(pf::Canvas& c, TObjektList& list)
{
    const TColor colour = PanelColor(PrintColorDrillPlan);
    pf::Font font;
    font.name = QStringLiteral("ARIAL");
    font.height = o_.DrillTextHeight;
    font.color = pf::TColor(colour);
    c.setFont(font);
    c.setTextAlign(pf::TextAlign::Left | pf::TextAlign::Top);
    SetPenBrush(c, colour);
    c.brush().style = pf::BrushStyle::Clear;
    // Half the width of the cross: 300 print units, or 0.3 mm, at a factor of 0.1.
    const int32_t k = Nearest(G.PrintFactor * 3000);
    const QLocale locale = QLocale::system();
    for (TObjekt* obj : list) {
        if (obj->Kind != KindPad)
            continue;
        // One of these layers is enough, ticked or not, and a pad on several of them still gets
        // one cross and one text.
        bool onLayer = false;
        for (int l : {1, 3, 5, 6, 7})
            onLayer = onLayer || ObjektOnLayer(*obj, l);
        const double r = GetPadData(*obj).DrillRadius;
        if (!onLayer || !(r > 0))
            continue;
        const int32_t x = Nearest(obj->Pos.x), y = Nearest(obj->Pos.y);
        c.moveTo(x - k, y + k);
        c.lineTo(x + k, y - k);
        c.lineTo(x - k, y + k);
        c.moveTo(x + k, y + k);
        c.lineTo(x - k, y - k);
        c.lineTo(x + k, y + k);
        const QString text = DrillPlanText(r, locale);
        // The text hangs from its top edge and y grows upwards: with a height of 1000 and k = 300
        // it runs from y + 1300 down to y + 300, just above the cross.
        c.textOut(x - c.textWidth(text) / 2, y + o_.DrillTextHeight + k, text);
    }
}

void TPrintPainter::DrawTargets(pf::Canvas& c) const
{
    SetPenBrush(c, Black);
    // At a factor of 0.1 the lines are 0.1 mm wide and the arms reach 10 mm to each side of a
    // corner, hence beyond the board.
    c.pen().width = Nearest(G.PrintFactor * 1000);
    const int32_t arm = Nearest(G.PrintFactor * 100000);
    const int32_t W = o_.BoardWidth, H = o_.BoardHeight;
    for (const QPoint p : {QPoint(0, 0), QPoint(0, -H), QPoint(W, 0), QPoint(W, -H)}) {
        c.moveTo(p.x() - arm, p.y());
        c.lineTo(p.x() + arm, p.y());
        c.moveTo(p.x(), p.y() - arm);
        c.lineTo(p.x(), p.y() + arm);
    }
    c.pen().width = 0;
}

void TPrintPainter::DrawBoardFrame(pf::Canvas& c) const
{
    SetPenBrush(c, Black);
    c.brush().style = pf::BrushStyle::Clear;
    const int32_t W = o_.BoardWidth, H = o_.BoardHeight;
    c.moveTo(0, 0);
    c.lineTo(W, 0);
    c.lineTo(W, -H);
    c.lineTo(0, -H);
    c.lineTo(0, 0);
}

void TPrintPainter::DrawTemplate(pf::Canvas& c, int side, int layer)
{
    if (side != 1 && side != 2)
        return;
    // Side 1 belongs to layer 1 and side 2 to layer 3; unticking the layer hides its template too.
    if (!o_.Layers[side == 1 ? 0 : 2])
        return;
    const TPrintTemplate& t = side == 1 ? o_.TemplateTop : o_.TemplateBottom;
    if (t.Bitmap.isNull() || t.Dpi <= 0)
        return;
    const double pf = G.PrintFactor;
    // 600 pixels at 300 dpi are 50.8 mm, or 50800 print units at a factor of 0.1. An offset of 5
    // becomes 500, with the sign of y turned because y grows upwards.
    const int32_t w = Nearest(t.Bitmap.width() / double(t.Dpi) * 25.4 * 10000 * pf);
    const int32_t h = Nearest(t.Bitmap.height() / double(t.Dpi) * 25.4 * 10000 * pf);
    int32_t dx = Nearest(t.OffsetX * 1000 * pf);
    const int32_t dy = Nearest(-t.OffsetY * 1000 * pf);
    int32_t left = 0, right = w;
    // The template isn't in the list that TPrintMirror flips, so its box is mirrored here: a board
    // of 100000, a picture of 25400 and an offset of 500 give 99500 to 74100.
    if (Mirrored) {
        left = o_.BoardWidth;
        right = o_.BoardWidth - w;
        dx = -dx;
    }
    const TColor ink = LayerPrintColor(layer);
    // Recolouring recognises a two-colour picture by its format, so it has to run before the
    // conversion to RGB32.
    QImage picture = o_.Negative ? TemplateColours(t.Bitmap, White, ink) : TemplateColours(t.Bitmap, ink, White);
    // The canvas draws a box upright; a mirrored box mirrors the picture.
    if (Mirrored)
        picture = picture.mirrored(true, false);
    if (OnPrinter)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    c.stretchDraw(left + dx, dy, right + dx, -h + dy, picture);
}

void TPrintPainter::DrawInfoLine(pf::Canvas& c, const QRect& area) const
{
    if (!o_.InfoLine || area.isEmpty())
        return;
    const int w = area.width();
    const int bottom = area.y() + area.height();
    // The strip takes a sixtieth of the page height and the other sizes follow from it: 7000
    // pixels give a strip of 117, a pen of 6 and text 94 high.
    const int a = Nearest(area.height() / 60.0);
    const int p = Nearest(a * 0.05);
    pf::Pen pen;
    pen.color = pf::clBlack;
    pen.width = p;
    c.setPen(pen);
    c.brush().style = pf::BrushStyle::Clear;
    c.rectangle(p, bottom - a - p, w - p, bottom - p);
    pf::Font font;
    font.name = QStringLiteral("ARIAL");
    font.height = Nearest(a * 0.8);
    font.color = pf::clBlack;
    c.setFont(font);
    const int m = Nearest(a * 0.3);
    const int y = Nearest((a - font.height) / 2.0) + bottom - a - p;
    c.setTextAlign(pf::TextAlign::Left | pf::TextAlign::Top);
    c.textOut(m, y, o_.InfoText + QStringLiteral(" - ") + QString::number(Nearest(100 / o_.ScaleDivisor)) +
                        QStringLiteral(" %"));
    const QDateTime when = o_.InfoTime.isValid() ? o_.InfoTime : QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    const QString stamp =
        locale.toString(when.date(), QLocale::ShortFormat) + u' ' + locale.toString(when.time(), QLocale::LongFormat);
    c.setTextAlign(pf::TextAlign::Right | pf::TextAlign::Top);
    c.textOut(w - m, y, stamp);
    c.setTextAlign(pf::TextAlign::Left | pf::TextAlign::Top);
}

// --- Targets ---

void PrintOnCanvas(pf::Canvas& canvas, const TPrintOptions& o, TObjektList& list, TPrintCalibration calibration)
{
    TPrintPainter painter(o);
    painter.OnPrinter = true;
    canvas.setMapMode(pf::MapMode::Text);
    canvas.setWindowOrg(0, 0);
    canvas.setViewportOrg(0, 0);
    // Laid out in device pixels, so it must be drawn before the switch to the print mapping; its
    // size doesn't depend on the scale.
    painter.DrawInfoLine(canvas, QRect(QPoint(0, 0), canvas.deviceSize()));

    const double s = o.OneToOne ? 1 : o.ScaleDivisor;
    const int lpx = canvas.deviceCaps(pf::DeviceCap::LogPixelsX);
    const int lpy = canvas.deviceCaps(pf::DeviceCap::LogPixelsY);
    canvas.setMapMode(pf::MapMode::Anisotropic);
    // Ten millimetres of paper in pixels, 236 at 600 dpi; the negative y extent makes coordinates
    // grow upwards.
    canvas.setViewportExt(Nearest(lpx * 10 / 25.4), -Nearest(lpy * 10 / 25.4));
    canvas.setViewportOrg(0, 0);
    // The print units that fall on those ten millimetres: 10000 at a factor of 0.1. A divisor of 2
    // doubles them and halves the print, while a FactorX of 1.02 gives 9804 and stretches it.
    // Neither calibration factor may be zero.
    canvas.setWindowExt(Nearest(G.PrintFactor * 100000 * s / calibration.FactorX),
                        Nearest(G.PrintFactor * 100000 * s / calibration.FactorY));
    canvas.setWindowOrg(o.OriginX, o.OriginY);
    const TPrintMirror mirror(list, o.Mirror, o.BoardWidth, o.BoardHeight);
    painter.Mirrored = o.Mirror ? 1 : 0;
    painter.DrawPages(canvas, list);
}

QImage RenderClipboardBitmap(const TPrintOptions& o, TObjektList& list)
{
    const QSize size = ClipboardBitmapSize(o);
    // Leaves before a board without area could turn the window extents below into zero.
    if (size.isEmpty() || o.BoardWidth <= 0 || o.BoardHeight <= 0)
        return QImage();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int dotsPerMeter = Nearest(300 / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    {
        pf::Canvas canvas(image);
        // The mapping spans a single side; DrawPages reaches the second one by moving the window
        // origin.
        TPrintOptions oneSide = o;
        oneSide.Arrangement = TSideArrangement::Top;
        const QSize side = ClipboardBitmapSize(oneSide);
        canvas.setMapMode(pf::MapMode::Anisotropic);
        // One less than the size, so that the board's far edge lands on the last pixel: column
        // 1180 of 1181.
        canvas.setViewportExt(side.width() - 1, side.height() - 1);
        canvas.setWindowExt(o.BoardWidth, -o.BoardHeight);
        canvas.setViewportOrg(0, 0);
        canvas.setWindowOrg(0, 0);
        TPrintPainter painter(o);
        // The origin in the options places the board on paper; the bitmap starts at the board's
        // corner instead.
        painter.DrawOriginX = 0;
        painter.DrawOriginY = 0;
        const TPrintMirror mirror(list, o.Mirror, o.BoardWidth, o.BoardHeight);
        painter.Mirrored = o.Mirror ? 1 : 0;
        painter.DrawPages(canvas, list);
    }
    return image;
}

void PrintToPdf(const QString& path, const TPrintOptions& o, TObjektList& list, TPrintCalibration calibration,
                const QPageLayout& layout, const QString& title, int dpi)
{
    // The document is built in memory, so an error while drawing leaves an existing file at path
    // untouched.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(dpi);
        writer.setPageLayout(layout);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Platiq"));
        pf::Canvas canvas(&writer);
        if (!canvas.painter() || !canvas.painter()->isActive())
            throw pf::IoError(QStringLiteral("cannot start a PDF page for %1").arg(path));
        PrintOnCanvas(canvas, o, list, calibration);
        // Painting has to end before the writer and buffer are destroyed at the end of the block;
        // only then is pdf complete and ready to save.
        canvas.end();
    }
    pf::saveFileAtomically(path, pdf);
}

}  // namespace plq
