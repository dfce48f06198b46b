/*
 * Draws a legend of the board layers: four rows of component cases and, below them, the whole
 * layer stack. The row number, 1 to 4, is the key: IsSmdRow and IsBottomRow split it into mounting
 * type and side, CopperOf and SilkOf turn that into layers, and these choose the colours in the
 * cross-section and the view from above. The constructor builds the widgets once, while the
 * painted parts look up G.Colors at each paint. The label samples come from PaintBox1Paint, which
 * recolours a two-colour picture and mirrors it for side 2.
 */
#include "platiq/panels/layer_info2.h"

#include "platform/color.h"
#include "platform/language.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/help.h"
#include "platiq/model/view_state.h"

#include <QLabel>
#include <QPainter>

namespace plq {

namespace {

// The label sample "R1", 21 x 15 pixels.
constexpr const char* SampleRows[15] = {
    ".....................", ".....................", "...######......##....", "...##...##....###....",
    "...##...##...####....", "...##...##.....##....", "...######......##....", "...##.##.......##....",
    "...##..##......##....", "...##...##.....##....", "...##...##.....##....", "...##...##...######..",
    ".....................", ".....................", ".....................",
};

QColor Colour(int index) { return QColor::fromRgb(pf::toQRgb(static_cast<pf::TColor>(G.Colors[size_t(index)]))); }

const QColor Unused(0xA0, 0xA0, 0xA0);

// The values are also the indices into G.Colors that Colour uses, so they cannot be renumbered on
// their own. Index 0 serves as the background, which leaves 0 free to mean no layer.
enum Layer { B1 = 2, K1 = 1, K2 = 3, B2 = 4, I1 = 5, I2 = 6 };

// Rows 1 and 2: a through-hole component on side 1 and 2; rows 3 and 4: an
// SMD component on side 1 and 2.
bool IsSmdRow(int row) { return row >= 3; }
bool IsBottomRow(int row) { return row == 2 || row == 4; }

// Copper and silkscreen layer of a row's component.
int CopperOf(int row)
{
    // Through-hole parts are soldered on the far side, SMD parts on their own.
    return IsBottomRow(row) == IsSmdRow(row) ? K2 : K1;
}
int SilkOf(int row) { return IsBottomRow(row) ? B2 : B1; }

// Languages 1 and 2 show C and S names, others K and B. Calls with language 0 give the fixed names
// used for object names and for RowUsesLayer, whatever language is shown.
const char* LayerName(int layer, int language)
{
    const bool english = language == 1 || language == 2;
    switch (layer) {
    case K1: return english ? "C1" : "K1";
    case K2: return english ? "C2" : "K2";
    case B1: return english ? "S1" : "B1";
    case B2: return english ? "S2" : "B2";
    case I1: return "I1";
    default: return "I2";
    }
}

// The cross-section of one row: board body, copper and silkscreen strips (the
// used ones in their colours, the others grey), the component and leader
// lines to the layer names at the right.
class TSectionPanel : public QWidget {
public:
    TSectionPanel(int row, QWidget* parent) : QWidget(parent), row_(row) {}

    // Strip tops (component side first) and the names' centres.
    static constexpr int StripTop[4] = {31, 34, 61, 64};  // B1, K1, K2, B2 of the unmirrored picture
    // The strips lie too close together for labels 14 pixels high, so the names are spread out and
    // joined to them by leader lines.
    static constexpr int NameCentre[4] = {12, 27, 56, 71};

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        const bool bottom = IsBottomRow(row_);
        // Side 2 is the picture of side 1 turned upside down.
        if (bottom) {
            // Together with the scale this maps y to 97 - y: the strip from 64 to 67 lands at 30
            // to 33.
            p.translate(0, 97);
            p.scale(1, -1);
        }
        // Rows 1 to 4 give K2, K1, K1, K2 as copper and B1, B2, B1, B2 as silkscreen.
        const int copper = CopperOf(row_);
        const int silk = SilkOf(row_);
        // Swapping the layers for side 2 cancels the flip: on screen B1, K1, K2, B2 follow from
        // top to bottom in each row, in line with the fixed name labels.
        const int order[4] = {bottom ? B2 : B1, bottom ? K2 : K1, bottom ? K1 : K2, bottom ? B1 : B2};
        // Board body.
        p.fillRect(QRect(10, 37, 190, 24), QColor(0x9C, 0xB8, 0x6E));
        p.fillRect(QRect(10, 37, 190, 24), QBrush(QColor(0x5A, 0x7A, 0x30), Qt::BDiagPattern));
        for (int i = 0; i < 4; ++i) {
            const int layer = order[i];
            const bool used = layer == copper || layer == silk;
            p.fillRect(QRect(10, StripTop[i], 190, 3), used ? Colour(layer) : Unused);
        }
        // Leader lines to the names (drawn unmirrored).
        p.save();
        p.resetTransform();
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
        for (int i = 0; i < 4; ++i) {
            // Aims at the middle of the 3 pixel strip as seen on screen. On side 2 the topmost
            // strip is StripTop[3] = 64, flipped to 30 to 33, and 97 - 64 - 2 = 31 is its middle
            // row.
            const int strip = bottom ? 97 - StripTop[3 - i] - 2 : StripTop[i] + 1;
            p.drawLine(200, strip, 208, strip);
            p.drawLine(208, strip, 214, NameCentre[i]);
        }
        // Brings back the flip for side 2, which the component still needs.
        p.restore();

        // Switched on only now, so the strips and leader lines stay sharp.
        p.setRenderHint(QPainter::Antialiasing);
        const QColor body(0x6E, 0x8C, 0xC8);
        if (!IsSmdRow(row_)) {
            // A resistor lying on the component side, its legs through the
            // board and soldered on the far side.
            p.setPen(QPen(QColor(0x70, 0x70, 0x70), 2));
            // The order hides the joints: the body covers the inner ends of the leads, which reach
            // x = 75 while it begins at 72, and the solder covers the tips.
            p.drawLine(62, 24, 62, 70);
            p.drawLine(148, 24, 148, 70);
            p.drawLine(62, 24, 75, 24);
            p.drawLine(135, 24, 148, 24);
            p.setPen(Qt::NoPen);
            p.setBrush(body);
            p.drawRoundedRect(QRectF(72, 15, 66, 16), 6, 6);
            p.setBrush(Colour(copper));
            for (const int x : {62, 148}) {
                QPolygonF fillet;
                // Tapers from 20 pixels at y = 64, the outer face of the copper strip, to 4 pixels
                // at 72, just past the leg's end at 70.
                fillet << QPointF(x - 10, 64) << QPointF(x + 10, 64) << QPointF(x + 2, 72) << QPointF(x - 2, 72);
                p.drawPolygon(fillet);
            }
        } else {
            // A chip on its own side, soldered to pads there.
            p.setPen(Qt::NoPen);
            p.setBrush(Colour(copper));
            // The pads reach down to y = 34, where the copper strip begins, and the body rests on
            // their top at 30.
            p.drawRect(QRectF(68, 30, 18, 4));
            p.drawRect(QRectF(124, 30, 18, 4));
            p.setBrush(body);
            p.drawRect(QRectF(80, 19, 50, 11));
            // The grey end caps come last because they overlap the body by 2 pixels on each side.
            p.setBrush(QColor(0xB0, 0xB0, 0xB0));
            p.drawRect(QRectF(74, 23, 8, 8));
            p.drawRect(QRectF(128, 23, 8, 8));
        }
    }

private:
    int row_;
};

// The view from above: pads, body outline and the label sample on the
// background colour.
class TTopView : public QWidget {
public:
    TTopView(int row, QWidget* parent) : QWidget(parent), row_(row) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Colour(0));
        const QColor copper = Colour(CopperOf(row_));
        const QColor silk = Colour(SilkOf(row_));
        if (!IsSmdRow(row_)) {
            // S_C1, S_C2: round pads, outlines of pen width 6.
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(copper, 6));
            p.setBrush(Qt::NoBrush);
            // A pen of 6 on a radius of 8 paints a ring from 5 to 11 pixels around the centre and
            // leaves the hole in the background colour.
            p.drawEllipse(QPointF(24, 52), 8, 8);
            p.drawEllipse(QPointF(85, 52), 8, 8);
        } else {
            // S_P1, S_P2: filled SMD pads.
            p.setPen(Qt::NoPen);
            p.setBrush(copper);
            p.drawRect(QRect(14, 42, 16, 20));
            p.drawRect(QRect(79, 42, 16, 20));
        }
        // S_R1 .. S_R4: the body outline, pen width 2.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(silk, 2));
        p.setBrush(Qt::NoBrush);
        // For through-hole parts the outline from x = 36 to 73 fits between the rings, which end
        // at 35 and begin again at 74. For SMD parts it runs across the pads and is visible there
        // because it is drawn after them.
        p.drawRect(QRect(IsSmdRow(row_) ? 24 : 36, 40, IsSmdRow(row_) ? 61 : 37, 24));
    }

private:
    int row_;
};

// Asks the dialog for its picture at each paint, so it follows G.Colors. It keeps only a reference
// to the dialog, which must outlive it; the constructor ensures this by making it a descendant
// widget.
class TSampleBox : public QWidget {
public:
    TSampleBox(const TLayerInfo& owner, int tag, QWidget* parent) : QWidget(parent), owner_(owner), tag_(tag)
    {
        setProperty("Tag", tag);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, owner_.PaintBox1Paint(tag_));
    }

private:
    const TLayerInfo& owner_;
    int tag_;
};

// The layer stack: six bars on a hatched board body with the names beside them.
class TStackPanel : public QWidget {
public:
    static constexpr int Order[6] = {B1, K1, I1, I2, K2, B2};
    // B1 and K1 lie above the board body, which spans 17 to 74, K2 and B2 below it, and I1 and I2
    // inside.
    static constexpr int BarTop[6] = {6, 13, 32, 55, 74, 81};

    explicit TStackPanel(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Colour(0));
        p.fillRect(QRect(10, 17, 290, 57), QColor(0x9C, 0xB8, 0x6E));
        p.fillRect(QRect(10, 17, 290, 57), QBrush(QColor(0x5A, 0x7A, 0x30), Qt::BDiagPattern));
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        for (int i = 0; i < 6; ++i) {
            p.fillRect(QRect(10, BarTop[i], 290, 4), Colour(Order[i]));
            const int y = BarTop[i] + 2;
            // The middle of the name label, which the constructor places at 3 + 14 * i with a
            // height of 14; change both together.
            const int label = 10 + 14 * i;
            p.drawLine(300, y, 310, y);
            p.drawLine(310, y, 318, label);
        }
    }
};

}  // namespace

bool TLayerInfo::RowUsesLayer(int row, const char* layer)
{
    const QByteArray name(layer);
    // Knows the names K1, K2, B1 and B2, not the C and S forms. Another name gives 0, which no row
    // uses, so the answer is false. Row 1 answers true for B1 and K2.
    const int l = name == "K1" ? K1 : name == "K2" ? K2 : name == "B1" ? B1 : name == "B2" ? B2 : 0;
    return l == CopperOf(row) || l == SilkOf(row);
}

TLayerInfo::TLayerInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LayerInfo"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    const int language = G.Language;
    setWindowTitle(language == 2 ? QStringLiteral("Information couches") : QStringLiteral("LayerInfo"));
    setFixedSize(383, 468);

    // PaintBox1Paint reads only the pixel index and puts in its own colours for black and white. A
    // new QImage is not cleared, so the loop writes every pixel.
    image1_ = QImage(21, 15, QImage::Format_Mono);
    image1_.setColorCount(2);
    image1_.setColor(0, qRgb(0, 0, 0));
    image1_.setColor(1, qRgb(255, 255, 255));
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 21; ++x)
            image1_.setPixel(x, y, SampleRows[y][x] == '#' ? 1 : 0);

    for (int row = 1; row <= 4; ++row) {
        // Each row takes 93 pixels: the four end at 372, and the stack begins at 468 - 93 = 375.
        const int top = (row - 1) * 93;
        auto* section = new TSectionPanel(row, this);
        section->setObjectName(QStringLiteral("Panel%1").arg(row));
        section->setGeometry(4, top + 2, 262, 89);
        Panels[size_t(row - 1)] = section;
        const int layers[4] = {B1, K1, K2, B2};
        for (int i = 0; i < 4; ++i) {
            auto* name = new QLabel(QString::fromLatin1(LayerName(layers[i], language)), section);
            name->setObjectName(QStringLiteral("Panel%1_%2").arg(row).arg(QString::fromLatin1(LayerName(layers[i], 0))));
            QPalette p = name->palette();
            // Passes the name for language 0, since RowUsesLayer does not know the translated
            // ones.
            p.setColor(QPalette::WindowText, RowUsesLayer(row, LayerName(layers[i], 0)) ? Qt::black : Unused);
            name->setPalette(p);
            name->setGeometry(216, TSectionPanel::NameCentre[i] - 7, 40, 14);
        }
        auto* side = new TTopView(row, this);
        side->setObjectName(QStringLiteral("P_BK%1").arg(row));
        side->setGeometry(270, top + 2, 109, 89);
        SidePanels[size_t(row - 1)] = side;
        // Tags count from 0 and rows from 1, so row 2 gets tag 1 and with it a mirrored sample.
        auto* sample = new TSampleBox(*this, row - 1, side);
        sample->setObjectName(QStringLiteral("PaintBox%1").arg(row));
        sample->setGeometry(44, 10, 21, 15);
        PaintBoxes[size_t(row - 1)] = sample;
    }
    auto* stack = new TStackPanel(this);
    stack->setObjectName(QStringLiteral("Panel5"));
    stack->setGeometry(0, 468 - 93, 383, 93);
    Panels[4] = stack;
    const char* stackNames[6] = {"L_B1", "L_K1", "L_I1", "L_I2", "L_K2", "L_B2"};
    for (int i = 0; i < 6; ++i) {
        const int layer = TStackPanel::Order[i];
        auto* label = new QLabel(QString::fromLatin1(LayerName(layer, language)), stack);
        label->setObjectName(QString::fromLatin1(stackNames[i]));
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Colour(layer));
        label->setPalette(p);
        label->setGeometry(320, 3 + 14 * i, 40, 14);
        StackLabels[size_t(i)] = label;
    }
    pf::ui::InstallHelpButton(this, [this] {
        if (OnHelpRequest)
            OnHelpRequest(HelpTopic);
    });
    pf::ui::NameControls(this);
    // The drawings carry no text of their own that tells the rows apart, so they are named THT 1,
    // THT 2, SMD 1 and SMD 2. This follows NameControls so that these names stand.
    for (int row = 1; row <= 4; ++row) {
        const QString what = IsSmdRow(row) ? QStringLiteral("SMD") : QStringLiteral("THT");
        Panels[size_t(row - 1)]->setAccessibleName(what + QStringLiteral(" %1").arg(IsBottomRow(row) ? 2 : 1));
    }
}

QImage TLayerInfo::PaintBox1Paint(int tag) const
{
    // Tags 0 and 2 belong to side 1, the others to side 2. The colour indices 2 and 4 are the
    // values of B1 and B2.
    const bool upright = tag == 0 || tag == 2;
    const QRgb text = pf::toQRgb(static_cast<pf::TColor>(G.Colors[upright ? 2 : 4]));
    const QRgb background = pf::toQRgb(static_cast<pf::TColor>(G.Colors[0]));
    QImage out(image1_.size(), QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            // Print on side 2 reads mirrored from above, left to right only: with 21 columns, x =
            // 3 takes column 20 - 3 = 17, while y is unchanged.
            const int sx = upright ? x : image1_.width() - 1 - x;
            out.setPixel(x, y, image1_.pixelIndex(sx, y) ? text : background);
        }
    return out;
}

}  // namespace plq
