// The element clipboard inside one process: copy and paste between pages,
// text and pictures of other programs, and blocks under our MIME type that
// are damaged or too short.
#include "support/test_support.h"
#include "tools/wirla_text_fixtures.h"
#include "platform/ui/message_box.h"
#include "wirla/page/editor.h"
#include "wirla/page/element_clipboard.h"
#include "wirla/page/page_tools.h"
#include "wirla/elements/pixel_bitmap.h"
#include "wirla/elements/polyline.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace wirla;

namespace {

// Copies, cuts and pastes run through the real application clipboard, with pages a and b standing
// for two open pages. CopySelection stores the selected elements as a byte block under our MIME
// type, and Paste turns such a block, plain text or a picture into elements appended to the end of
// the list and selected. The clipboard and the program state are shared by the whole process, so
// both are reset before and after each test. Data from other programs is imitated by placing text,
// an image or raw bytes on the clipboard directly.
struct ClipFixture : ::testing::Test {
    void SetUp() override
    {
        ResetState();
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        ResetState();
    }
    static void offer(const QString& mime, const QByteArray& data)
    {
        // The clipboard takes ownership of the object, so it is not deleted here.
        auto* m = new QMimeData;
        m->setData(mime, data);
        QGuiApplication::clipboard()->setMimeData(m);
    }
    // Both pages are constructed before SetUp and destroyed after TearDown, so they are alive
    // during both resets.
    TEditor a, b;
};

// The height y tells one wire from another after a paste.
std::unique_ptr<TPolyline> wire(float y)
{
    auto p = std::make_unique<TPolyline>();
    p->Points = {{0, y}, {100, y}};
    return p;
}

}  // namespace

TEST_F(ClipFixture, CopyOnOnePagePasteOnAnother)
{
    a.Elements().push_back(wire(10));
    a.Elements().push_back(fixtures::MakeResistor({200, 200}, QStringLiteral("R"), 7, QStringLiteral("1k")));
    auto pic = std::make_unique<TPixelBitmap>();
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(pic->PasteImage(img));
    a.Elements().push_back(std::move(pic));
    for (const auto& e : a.Elements())
        e->SetSelected(true);
    a.CopySelection();
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(m && m->hasFormat(QStringLiteral("application/x-wirla7")));

    // This page already holds R9, so the pasted R7 has to become R10, even though 7 is free here.
    b.Elements().push_back(fixtures::MakeResistor({0, 0}, QStringLiteral("R"), 9, QStringLiteral("2k")));
    int added = 0;
    b.OnElementsAdded = [&](TEditor*) { ++added; };
    TFloatPoint placedAt{};
    // With this handler set, Paste ends in placing mode instead of recording an undo step at once.
    b.OnStartPlacing = [&](TEditor&, TFloatPoint c) { placedAt = c; };
    b.Paste();
    ASSERT_EQ(b.Elements().size(), 4u);
    // The callback comes once for the whole paste, not once for each of the three elements.
    EXPECT_EQ(added, 1);
    EXPECT_EQ(b.Tool, ToolPlacing);
    EXPECT_EQ(b.MovingSelection, 1);
    EXPECT_GT(placedAt.X, 0);
    // Pasted elements follow the existing one in the order they were copied: wire at 1, resistor
    // at 2, picture at 3. The casts below rely on this.
    for (size_t i = 1; i < 4; ++i)
        EXPECT_TRUE(b.Elements()[i]->Selected);
    EXPECT_FALSE(b.Elements()[0]->Selected);
    // An automatically numbered component takes the next number of its prefix.
    EXPECT_EQ(static_cast<TBauteil&>(*b.Elements()[2]).Number, 10);
    auto& copy = static_cast<TPixelBitmap&>(*b.Elements()[3]);
    EXPECT_EQ(copy.Picture.size(), QSize(4, 3));
    EXPECT_EQ(copy.Picture.pixelColor(1, 1), QColor(Qt::red));
    // The step waits for the placing; the snapshot holds the page before.
    EXPECT_TRUE(b.UndoStack.empty());
    EXPECT_FALSE(b.PreChangeSnapshot.isEmpty());
}

TEST_F(ClipFixture, CopyWithNothingSelectedKeepsTheClipboard)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    a.Elements().push_back(wire(10));
    // Nothing is selected, so the copy must leave the clipboard alone rather than replace its text
    // with an empty block.
    a.CopySelection();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST_F(ClipFixture, TextOfOtherProgramsBecomesAFrameOrAText)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("a\r\nb"));
    a.Paste();  // nobody places: the elements stay as one step
    ASSERT_EQ(a.Elements().size(), 1u);
    // More than one line gives a text frame, a single line a plain text element.
    ASSERT_EQ(a.Elements()[0]->Kind, kTextRect);
    auto& frame = static_cast<TTextRect&>(*a.Elements()[0]);
    EXPECT_EQ(frame.Lines, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(frame.LineTexts.size(), 2u);
    EXPECT_EQ(a.UndoStack.size(), 1u);
    EXPECT_TRUE(a.Elements()[0]->Selected);

    QGuiApplication::clipboard()->setText(QStringLiteral("one line"));
    a.Paste();
    ASSERT_EQ(a.Elements().size(), 2u);
    ASSERT_EQ(a.Elements()[1]->Kind, kText);
    auto& text = static_cast<TText&>(*a.Elements()[1]);
    EXPECT_EQ(text.Text, QStringLiteral("one line"));
    EXPECT_EQ(text.Font.height, G.TextDefaultFont.Height);
    // Each paste moves the selection to what it added, so the frame from the first paste is
    // deselected.
    EXPECT_FALSE(a.Elements()[0]->Selected);

    bool multi = false;
    // The line break at the end does not produce an empty third line, but the text still counts as
    // multi-line.
    EXPECT_EQ(ClipboardLines(QStringLiteral("x\ny\n"), &multi), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_TRUE(multi);
    // A lone \r ends a line and \r\n counts as one break: the first \r ends "x", and the following
    // \r\n ends an empty line before "y".
    EXPECT_EQ(ClipboardLines(QStringLiteral("x\r\r\ny"), &multi),
              (QStringList{QStringLiteral("x"), QString(), QStringLiteral("y")}));
}

TEST_F(ClipFixture, PictureOfOtherPrograms)
{
    QImage img(5, 2, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QGuiApplication::clipboard()->setImage(img);
    a.Paste();
    ASSERT_EQ(a.Elements().size(), 1u);
    ASSERT_EQ(a.Elements()[0]->Kind, kPixelBitmap);
    EXPECT_EQ(static_cast<TPixelBitmap&>(*a.Elements()[0]).Picture.size(), QSize(5, 2));
}

// Any program can offer data under our type: short and damaged blocks
// append nothing; a damaged one says that it cannot be pasted.
TEST_F(ClipFixture, ForeignBlocksAppendNothing)
{
    a.Elements().push_back(wire(10));
    a.Elements()[0]->SetSelected(true);
    // The block ends after the count and the kind byte. The length is passed explicitly because
    // the data contains zero bytes, at which a plain C string would stop.
    offer(ElementMimeType(), QByteArray("\x00\x00\x00\x00\x04", 5));
    {
        pf::ui::ScopedMsgResponder box;
        a.Paste();
        EXPECT_TRUE(box.requests().empty());
    }
    EXPECT_EQ(a.Elements().size(), 1u);
    // The paste adds nothing and shows no message, yet the old selection is gone. No snapshot is
    // left waiting for an undo step.
    EXPECT_FALSE(a.Elements()[0]->Selected);
    EXPECT_TRUE(a.PreChangeSnapshot.isEmpty());

    pf::BinaryWriter w;
    w.i32(1);  // two elements announced
    w.u8(kPolyline);
    wire(5)->SaveToStream(w);
    const QByteArray good = w.data();
    const QByteArray cases[] = {
        good,                                               // the second is missing
        QByteArray("\x00\x00\x00\x00\x0d\x00\x00\x00\x00", 9),  // kind 13
        QByteArray("\x00\x00\x00\x00\x63\x00\x00\x00\x00", 9),  // kind 99
        QByteArray("\xf0\xff\xff\x7f\x04\x00\x00\x00\x00", 9),  // absurd count
    };
    for (const QByteArray& block : cases) {
        offer(ElementMimeType(), block);
        // A new responder for each block, so that exactly one message is counted per paste.
        pf::ui::ScopedMsgResponder box;
        a.Paste();
        ASSERT_EQ(box.requests().size(), 1u);
        EXPECT_TRUE(box.requests()[0].text.contains(QStringLiteral("cannot paste")));
        // In the first case one complete polyline precedes the gap. It is not kept either: a block
        // is pasted whole or not at all.
        EXPECT_EQ(a.Elements().size(), 1u);
        EXPECT_TRUE(G.LoadedComponents.empty());
    }
    G.Language = 2;
    EXPECT_TRUE(CannotPasteText().startsWith(QStringLiteral("Les données")));

    // Trailing bytes after a complete stream are ignored.
    pf::BinaryWriter one;
    // Zero announces one element, as the count is stored less one.
    one.i32(0);
    one.u8(kPolyline);
    wire(5)->SaveToStream(one);
    QByteArray padded = one.data();
    padded.append(QByteArray(16, '\0'));
    offer(ElementMimeType(), padded);
    a.Paste();
    EXPECT_EQ(a.Elements().size(), 2u);
}

TEST_F(ClipFixture, CutAndDuplicate)
{
    a.Elements().push_back(wire(10));
    a.Elements()[0]->SetSelected(true);
    a.Tools().ShowSelectionFrame();
    a.Duplicate();
    ASSERT_EQ(a.Elements().size(), 2u);
    EXPECT_FALSE(a.Elements()[0]->Selected);
    EXPECT_TRUE(a.Elements()[1]->Selected);
    // Duplicate moved the selection from the original to the copy, so the frame is shown again for
    // the copy before it is cut.
    a.Tools().ShowSelectionFrame();
    a.CutSelection();
    EXPECT_EQ(a.Elements().size(), 1u);
    // The cut removed only the copy from a, and its data is on the clipboard for b.
    b.Paste();
    EXPECT_EQ(b.Elements().size(), 1u);
}

TEST_F(ClipFixture, SecondCopyReplacesTheFirst)
{
    a.Elements().push_back(wire(10));
    a.Elements().push_back(wire(20));
    a.Elements()[0]->SetSelected(true);
    a.CopySelection();
    // Without this the second copy would hold both wires.
    a.Elements()[0]->SetSelected(false);
    a.Elements()[1]->SetSelected(true);
    a.CopySelection();
    b.Paste();
    ASSERT_EQ(b.Elements().size(), 1u);
    // One element at y 20 shows that the second block replaced the first, and that the pasted
    // points keep their page coordinates.
    EXPECT_EQ(static_cast<TPolyline&>(*b.Elements()[0]).Points[0].Y, 20);
}
