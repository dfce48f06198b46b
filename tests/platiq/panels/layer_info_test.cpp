/*
 * Checks the layer legend dialog against the colour table and language held in G: its sample
 * pictures, the layer names in its rows and stack, and its side panels. State in G is set before a
 * TLayerInfo is built, and the result is then read back from labels, drawn images or grabbed
 * widgets. Expected colours are looked up by index through ColourOf, so the pixel checks need the
 * compared table entries to differ.
 */
#include "platform/color.h"
#include "platiq/editor/editor_test_support.h"
#include "platiq/panels/layer_info2.h"

#include <QLabel>

using namespace plq;

namespace {

// A table entry keeps red in its low byte, so 0x00C0FF is red 0xFF, green 0xC0, blue 0; toQRgb
// turns that order round for Qt.
QColor ColourOf(int index) { return QColor::fromRgb(pf::toQRgb(static_cast<pf::TColor>(G.Colors[size_t(index)]))); }

QColor TextColour(const QLabel* l) { return l->palette().color(QPalette::WindowText); }

}  // namespace

using LayerInfoTest = EditorTest;

TEST_F(LayerInfoTest, BottomSideSamplesAreMirroredInTheB2Colour)
{
    // Distinct colours, so that a swapped colour shows.
    G.Colors[0] = 0x102030;
    G.Colors[2] = 0x00C0FF;
    G.Colors[4] = 0xFF40A0;
    TLayerInfo legend;
    const QImage& sample = legend.Image1();
    ASSERT_EQ(sample.size(), QSize(21, 15));
    // A sample equal to its own mirror image would let an unmirrored bottom side pass the loop
    // below.
    ASSERT_NE(sample, sample.mirrored(true, false)) << "the sample reads differently mirrored";

    for (int tag = 0; tag < 4; ++tag) {
        SCOPED_TRACE(tag);
        const bool bottom = tag == 1 || tag == 3;
        const QImage drawn = legend.PaintBox1Paint(tag);
        const QRgb ink = ColourOf(bottom ? 4 : 2).rgb();
        const QRgb paper = ColourOf(0).rgb();
        int mismatches = 0;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 21; ++x) {
                // Column x of a bottom side must show sample column 20 - x: x = 0 shows column 20,
                // x = 20 shows column 0.
                const bool set = sample.pixelIndex(bottom ? 20 - x : x, y) != 0;
                // The mask drops the alpha byte, so only red, green and blue are compared.
                mismatches += (drawn.pixel(x, y) & 0xFFFFFF) != ((set ? ink : paper) & 0xFFFFFF);
            }
        EXPECT_EQ(mismatches, 0);
        // What the paint box shows on the screen is that picture.
        QWidget* box = legend.PaintBoxes[size_t(tag)];
        EXPECT_EQ(box->property("Tag").toInt(), tag);
        // Both pictures are brought to one format, so that the comparison is about colours and not
        // about how each image stores them.
        EXPECT_EQ(box->grab().toImage().convertToFormat(QImage::Format_RGB32), drawn.convertToFormat(QImage::Format_RGB32));
    }
}

TEST_F(LayerInfoTest, RowsNameTheLayersTheirComponentsUse)
{
    // Row: K1, K2, B1, B2 black (used) or grey.
    const bool used[4][4] = {
        {false, true, true, false},
        {true, false, false, true},
        {true, false, true, false},
        {false, true, false, true},
    };
    const char* layers[4] = {"K1", "K2", "B1", "B2"};
    for (int language : {0, 1, 2}) {
        G.Language = uint8_t(language);
        TLayerInfo legend;
        // True for French as well: languages 1 and 2 share the names with C and S, and only
        // language 0 keeps K and B.
        const bool english = language != 0;
        EXPECT_EQ(legend.windowTitle(), language == 2 ? QStringLiteral("Information couches") : QStringLiteral("LayerInfo"));
        EXPECT_EQ(legend.size(), QSize(383, 468));
        for (int row = 1; row <= 4; ++row) {
            for (int i = 0; i < 4; ++i) {
                SCOPED_TRACE(QStringLiteral("row %1 %2").arg(row).arg(layers[i]).toStdString());
                auto* name = legend.findChild<QLabel*>(QStringLiteral("Panel%1_%2").arg(row).arg(layers[i]));
                ASSERT_NE(name, nullptr);
                QString expected = QString::fromLatin1(layers[i]);
                if (english)
                    expected.replace(u'K', u'C').replace(u'B', u'S');
                EXPECT_EQ(name->text(), expected);
                EXPECT_EQ(TextColour(name), used[row - 1][i] ? QColor(Qt::black) : QColor(0xA0, 0xA0, 0xA0));
                // The query takes the K and B names in each language; only the label texts change.
                EXPECT_EQ(TLayerInfo::RowUsesLayer(row, layers[i]), used[row - 1][i]);
            }
        }
        const char* stack[6] = {"B1", "K1", "I1", "I2", "K2", "B2"};
        // Indices into G.Colors in the order of the stack above, from B1 with 2 down to B2 with 4.
        const int colour[6] = {2, 1, 5, 6, 3, 4};
        for (int i = 0; i < 6; ++i) {
            QString expected = QString::fromLatin1(stack[i]);
            if (english)
                expected.replace(u'K', u'C').replace(u'B', u'S');
            EXPECT_EQ(legend.StackLabels[size_t(i)]->text(), expected);
            EXPECT_EQ(TextColour(legend.StackLabels[size_t(i)]), ColourOf(colour[i]));
        }
        legend.show();
        Shot(legend, QStringLiteral("layer_info_%1.png").arg(language == 0 ? "de" : language == 1 ? "en" : "fr"));
    }
}

TEST_F(LayerInfoTest, TheRightPanelsShowPadsAndOutlineInTheRowsColours)
{
    TLayerInfo legend;
    legend.show();
    // Pads of rows 1 and 4 are K2 pads, rows 2 and 3 K1 pads; outlines B1 on side 1, B2 on side 2.
    const int pad[4] = {3, 1, 1, 3};
    const int outline[4] = {2, 4, 2, 4};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row + 1);
        const QImage view = legend.SidePanels[size_t(row)]->grab().toImage();
        EXPECT_EQ(QColor(view.pixel(2, 80)), ColourOf(0)) << "on the background colour";
        // The two lower bounds show that the shapes are there, not their exact size, while the
        // count for the other copper layer must be exactly zero.
        EXPECT_GT(CountPixels(view, ColourOf(pad[row]).rgb()), 150);
        EXPECT_GT(CountPixels(view, ColourOf(outline[row]).rgb()), 100);
        const int other = pad[row] == 1 ? 3 : 1;
        EXPECT_EQ(CountPixels(view, ColourOf(other).rgb()), 0) << "the other copper layer is not drawn";
    }
}
