// Pictures of the main window rendered offscreen into build-check/screenshots/
// for looking at, with what can be checked on their pixels.
#include "platiq/fixture_board.h"
#include "form1_test_support.h"
#include "platiq/editor/board_view.h"
#include "platiq/model/project_file.h"

#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>

using namespace plq;

namespace {

// The board with every element kind as an opened project.
void InstallEveryKindBoard()
{
    auto data = std::make_unique<TProjectData>();
    // Refers to an element inside data->Boards, so it must not be used after another board is
    // added, which could move the elements.
    TBoard& b = data->Boards.emplace_back();
    b.Name = QStringLiteral("Every kind");
    b.Platine.PlatineWidth = fixture::BoardWidth;
    b.Platine.PlatineHeight = fixture::BoardHeight;
    b.Platine.InnerLayers = 1;
    b.Platine.LayerVisible = {1, 1, 1, 1, 1, 1, 1};
    // The zero point is the lower left corner, since y is negative going down, as on a new default
    // board.
    b.Platine.Nullpunkt = {0, -fixture::BoardHeight};
    fixture::AddEveryKind(b.Platine.ObjektList);
    // Hands over ownership; data is empty afterwards and the board lives on in the project.
    InstallProject(std::move(data), false);
}

}  // namespace

// The window opens in English with its default board, which the every-kind board then replaces.
// Processing the events lets pending layout and painting finish before a picture is taken.
class WindowShots : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        Open(1, QSize(1200, 800));
        InstallEveryKindBoard();
        QApplication::processEvents();
    }
    QImage View(const QString& name)
    {
        f().UpdateBoardView();
        // Painting comes first so that the pixels are current. The deep copy keeps this picture
        // independent of the paint box's image, so views taken one after the other can be
        // compared.
        const QImage view = f().PaintBox1->pixels().image().copy();
        EXPECT_TRUE(view.save(ShotPath(name)));
        return view;
    }
};

TEST_F(WindowShots, TheWindow)
{
    f().ZoomToBoard();
    QApplication::processEvents();
    const QImage window = Shot(f(), "platiq_window.png");
    EXPECT_EQ(window.size(), QSize(1200, 800));
    EXPECT_EQ(f().TabSet->tabText(0), "Every kind ");
    EXPECT_TRUE(f().LayerButtons[5]->isVisibleTo(&f())) << "the board has inner layers";
}

TEST_F(WindowShots, TheBoardAtThreeZoomLevels)
{
    f().ZoomToBoard();
    const QImage whole = View("platiq_zoom_1_board.png");
    // 0.005 pixels per unit times 10000 units per millimetre gives the 50 pixels per millimetre in
    // the file name.
    f().SetZoom(300000, 200000, 0.005);
    const QImage closer = View("platiq_zoom_2_50px_per_mm.png");
    f().SetZoom(110000, 60000, 0.015);
    const QImage closest = View("platiq_zoom_3_200px_per_mm.png");
    EXPECT_NE(whole, closer);
    EXPECT_NE(closer, closest);
    // Beside the fitted board the view shows the inverted background.
    EXPECT_GT(CountPixels(whole, 0xFFFFFF), 0);
}

TEST_F(WindowShots, LineGridDotGridAndNoGrid)
{
    f().SetZoom(300000, 200000, 0.002);
    f().SetGridMark(4);
    f().SetDotGrid(false);
    const QImage lines = View("platiq_grid_lines.png");
    f().SetDotGrid(true);
    const QImage dots = View("platiq_grid_dots.png");
    // The dot grid stays switched on, so this shows that invisibility wins over the chosen style:
    // not one pixel of 0xAAAAAA may remain.
    f().SetGridVisible(false);
    const QImage none = View("platiq_grid_none.png");
    EXPECT_GT(CountPixels(lines, 0x464646), CountPixels(dots, 0x464646));
    EXPECT_GT(CountPixels(dots, 0xAAAAAA), 100);
    EXPECT_EQ(CountPixels(none, 0xAAAAAA), 0);
}

TEST_F(WindowShots, TheRulers)
{
    f().SetZoom(300000, 200000, 0.005);
    QApplication::processEvents();
    // Shot cuts its rectangle from the whole window, so the ruler's corner is converted to window
    // coordinates. Both pictures use the same rectangle and zoom, which leaves the unit as the
    // difference.
    const QPoint at = f().HScalePaintBox->mapTo(&f(), QPoint(0, 0));
    const QImage mm = Shot(f(), "platiq_rulers_mm.png", QRect(at, QSize(600, 320)));
    f().SB_EinheitClick();
    QApplication::processEvents();
    const QImage mil = Shot(f(), "platiq_rulers_mil.png", QRect(at, QSize(600, 320)));
    EXPECT_NE(mm, mil);
}

TEST_F(WindowShots, AHiddenLayersButton)
{
    // Layers 2 and 7 are taken because neither is active; the button of the active layer 3 would
    // do nothing.
    f().SB_K1Click(2);
    f().SB_K1Click(7);
    QApplication::processEvents();
    QWidget* layers = f().GP_Layer;
    const QImage shot = layers->grab().toImage();
    EXPECT_TRUE(shot.save(ShotPath("platiq_layer_buttons_hidden.png")));
    EXPECT_GT(CountPixels(shot, G.MarkColor), 20) << "two buttons struck through";
}

TEST_F(WindowShots, GermanAndFrenchTexts)
{
    for (const auto& [language, name] : {std::pair{0, "platiq_window_de.png"}, {2, "platiq_window_fr.png"}}) {
        // The window from SetUp, or from the previous round, goes before its project is reset, so
        // each language starts from a fresh window and project.
        form_.reset();
        ResetProject();
        Open(language, QSize(1200, 800));
        InstallEveryKindBoard();
        f().ZoomToBoard();
        QApplication::processEvents();
        Shot(f(), name);
        // Every tool button shows its whole caption.
        for (QToolButton* b : f().ToolPanel->findChildren<QToolButton*>()) {
            // Buttons that show just an icon have no caption to measure.
            if (!b->text().isEmpty()) {
                // Leaves 6 pixels for the frame: a caption 40 pixels wide needs a button of at
                // least 46.
                EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 6, b->width()) << b->text().toStdString();
            }
        }
    }
}
