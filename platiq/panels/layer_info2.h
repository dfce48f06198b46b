#pragma once
// TLayerInfo ("LayerInfo"): a legend of the layers in the current colours:
// which copper and silkscreen layers a through-hole or an SMD component uses
// on either board side (a cross-section, and the view from above with a
// label sample that reads mirrored on the bottom side), and the stacking
// order of the six copper, inner and silkscreen layers.
#include <QDialog>
#include <QImage>

#include <array>
#include <functional>

class QLabel;

namespace plq {

class TLayerInfo : public QDialog {
    Q_OBJECT
public:
    // Takes the language of G.Language and the colours of G.Colors.
    explicit TLayerInfo(QWidget* parent = nullptr);

    static constexpr int HelpTopic = 8;
    std::function<void(int topic)> OnHelpRequest;

    // The label sample of the paint box with `tag` (0..3) as it is drawn:
    // B1 colour and upright for tags 0 and 2, B2 colour and mirrored left to
    // right for 1 and 3, on the background colour.
    QImage PaintBox1Paint(int tag) const;
    // The monochrome sample "R1" (21 x 15 pixels; set pixels are 1).
    const QImage& Image1() const { return image1_; }
    // Whether a row (1..4) uses a layer ("K1", "K2", "B1", "B2").
    static bool RowUsesLayer(int row, const char* layer);

    std::array<QWidget*, 5> Panels{};    // Panel1 .. Panel5
    std::array<QWidget*, 4> SidePanels{};  // P_BK1 .. P_BK4
    std::array<QWidget*, 4> PaintBoxes{};  // PaintBox1 .. PaintBox4
    // The stack's labels, top to bottom: L_B1, L_K1, L_I1, L_I2, L_K2, L_B2.
    std::array<QLabel*, 6> StackLabels{};

private:
    QImage image1_;
};

}  // namespace plq
