// Undo and redo of a page: depth, redo after undo, pictures through the
// cache, and the document option that a page's history must not touch.
#include "platform/image_file.h"
#include "wirla/elements/bezier.h"
#include "wirla/elements/pixel_bitmap.h"
#include "wirla/page/editor.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

using namespace wirla;

namespace {

struct UndoFixture : ::testing::Test {
    void SetUp() override { ResetState(); }
    void TearDown() override { ResetState(); }

    // One recorded change: a junction dot at x.
    void addDot(TEditor& ed, float x)
    {
        ed.PushUndo();
        auto d = std::make_unique<TLPunkt>();
        d->Center = {x, 10};
        ed.Elements().push_back(std::move(d));
    }
    static float lastX(TEditor& ed) { return static_cast<TLPunkt&>(*ed.Elements().back()).Center.X; }
};

QString writePicture(const QTemporaryDir& dir, const char* name, QColor color)
{
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(color);
    const QString path = dir.filePath(QLatin1String(name));
    EXPECT_TRUE(img.save(path, "BMP"));
    return path;
}

}  // namespace

TEST_F(UndoFixture, DepthKeepsThirtyOneSteps)
{
    TEditor ed;
    for (int i = 0; i < 40; ++i)
        addDot(ed, float(i));
    EXPECT_EQ(ed.UndoStack.size(), 31u);
    int undone = 0;
    while (ed.Undo())
        ++undone;
    EXPECT_EQ(undone, 31);
    EXPECT_FALSE(ed.Undo()) << "the 32nd does nothing";
    // The oldest kept state: 9 dots (steps 0..8 were dropped).
    EXPECT_EQ(ed.Elements().size(), 9u);
}

TEST_F(UndoFixture, UndoRedoAndANewStepClearsRedo)
{
    TEditor ed;
    ed.Page().Lines.Vertical = {120};
    addDot(ed, 1);
    addDot(ed, 2);
    ed.Elements().back()->SetSelected(true);
    ASSERT_TRUE(ed.Undo());
    EXPECT_EQ(ed.Elements().size(), 1u);
    ASSERT_TRUE(ed.Redo());
    ASSERT_EQ(ed.Elements().size(), 2u);
    EXPECT_FLOAT_EQ(lastX(ed), 2);
    EXPECT_EQ(ed.Page().Lines.Vertical, std::vector<float>{120});
    for (const auto& e : ed.Elements())
        EXPECT_FALSE(e->Selected);
    ASSERT_TRUE(ed.Undo());
    addDot(ed, 3);
    EXPECT_FALSE(ed.Redo());
}

TEST_F(UndoFixture, NothingWhileAButtonIsHeld)
{
    TEditor ed;
    addDot(ed, 1);
    ed.MouseBusy = 1;
    EXPECT_FALSE(ed.Undo());
    EXPECT_EQ(ed.Elements().size(), 1u);
    ed.MouseBusy = 0;
    EXPECT_TRUE(ed.Undo());
}

TEST_F(UndoFixture, PreChangeSnapshotIsTheRecordedState)
{
    TEditor ed;
    addDot(ed, 1);
    ed.TakeSnapshot();
    auto d = std::make_unique<TLPunkt>();
    ed.Elements().push_back(std::move(d));
    ed.PushUndo();
    EXPECT_TRUE(ed.PreChangeSnapshot.isEmpty());
    ASSERT_TRUE(ed.Undo());
    EXPECT_EQ(ed.Elements().size(), 1u);
}

TEST_F(UndoFixture, UndoLeavesTheDocumentOptionAlone)
{
    TEditor ed;
    G.CompPageNumbers = 0;
    addDot(ed, 1);
    // The option is switched for the whole document after the step.
    G.CompPageNumbers = 1;
    ASSERT_TRUE(ed.Undo());
    EXPECT_EQ(G.CompPageNumbers, 1);
    ASSERT_TRUE(ed.Redo());
    EXPECT_EQ(G.CompPageNumbers, 1);
}

TEST_F(UndoFixture, ReplacedPictureComesBack)
{
    QTemporaryDir dir;
    const QString red = writePicture(dir, "red.bmp", Qt::red);
    const QString blue = writePicture(dir, "blue.bmp", Qt::blue);
    TEditor ed;
    ed.PushUndo();
    auto b = std::make_unique<TPixelBitmap>();
    ASSERT_TRUE(b->LoadFromFile(red, {10, 10}));
    const int32_t firstId = b->Id;
    ed.Elements().push_back(std::move(b));
    ed.PushUndo();
    auto& bm = static_cast<TPixelBitmap&>(*ed.Elements().back());
    ASSERT_TRUE(bm.LoadFromFile(blue, {10, 10}));
    ASSERT_NE(bm.Id, firstId);
    ASSERT_TRUE(ed.Undo());
    auto& back = static_cast<TPixelBitmap&>(*ed.Elements().back());
    EXPECT_EQ(back.Id, firstId);
    ASSERT_FALSE(back.Picture.isNull());
    EXPECT_EQ(back.Picture.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(ed.BitmapCached(firstId));
    ASSERT_TRUE(ed.Redo());
    EXPECT_EQ(static_cast<TPixelBitmap&>(*ed.Elements().back()).Picture.pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(UndoFixture, DamagedSnapshotLeavesThePage)
{
    TEditor ed;
    addDot(ed, 1);
    ed.UndoStack.back() = QByteArray("\0\x05\0\0\0", 5);
    EXPECT_ANY_THROW(ed.Undo());
    EXPECT_EQ(ed.Elements().size(), 1u);
    EXPECT_EQ(ed.UndoStack.size(), 1u);
    EXPECT_TRUE(ed.RedoStack.empty());
}

// A change given up after its step was recorded (a cancelled drag, a library
// symbol dragged on past the page) takes the step back and gives back what
// recording it let go: the redo steps and, at full depth, the oldest step.
TEST_F(UndoFixture, StepTakenBackLeavesTheHistoryAsItWas)
{
    TEditor ed;
    for (int i = 0; i < 33; ++i)
        addDot(ed, float(i));
    ASSERT_TRUE(ed.Undo());
    ASSERT_TRUE(ed.Undo());
    const std::vector<QByteArray> undo = ed.UndoStack, redo = ed.RedoStack;
    ASSERT_EQ(undo.size(), 29u);
    // Two more steps to reach the depth, then one that drops the oldest.
    ed.PushUndo();
    ed.RetractUndo();
    EXPECT_EQ(ed.UndoStack, undo);
    EXPECT_EQ(ed.RedoStack, redo);
    addDot(ed, 100);
    addDot(ed, 101);
    addDot(ed, 102);
    ASSERT_EQ(ed.UndoStack.size(), 31u);
    const std::vector<QByteArray> full = ed.UndoStack;
    ed.PushUndo();
    ed.RetractUndo();
    EXPECT_EQ(ed.UndoStack, full) << "the oldest step is back";
    // Only the last step is taken back, once.
    ed.RetractUndo();
    EXPECT_EQ(ed.UndoStack.size(), 30u);
}
