// The element clipboard: copy, cut and paste of elements under our MIME type,
// and text and pictures from other programs.
#include "wirla/page/element_clipboard.h"

#include "wirla/page/code_page_check.h"
#include "wirla/elements/record_strings.h"
#include "wirla/page/edit_commands.h"
#include "wirla/page/editor.h"
#include "wirla/page/page_tools.h"

#include "platform/errors.h"
#include "platform/scoped_value.h"
#include "platform/ui/message_box.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/numbering.h"
#include "wirla/elements/pixel_bitmap.h"
#include "wirla/elements/text_rect.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <cmath>

namespace wirla {

// Moves elements between the page and the system clipboard as one byte block, written from the
// selection by copy and read back by paste. Parsing a block and splitting text into lines are free
// functions that need no editor; the editor's methods add the selection, undo and events. Paste
// tries the element block first, then text, then a picture, and whatever results goes through the
// same steps: wired, selected, numbered and appended to the page. The undo state is taken before
// the page changes and either becomes a step, waits for placing, or is dropped when nothing is
// pasted.
QString ElementMimeType() { return QStringLiteral("application/x-wirla7"); }

QString CannotPasteText()
{
    return Tr3("Die Daten der Zwischenablage können nicht eingefügt werden (cannot paste).",
               "The clipboard data cannot be pasted (cannot paste).",
               "Les données du presse-papiers ne peuvent pas être collées (cannot paste).");
}

// The stream settings in G are replaced only for this call and come back on every return path.
// That includes the list of loaded components, so a caller that needs the components read must
// collect them from `out`.
bool ParseClipboardBlock(QByteArrayView block, TElementList& out, const TElementCallbacks& callbacks, QString* error)
{
    out.clear();
    // A stream of a single element is at least the count, a kind byte and a
    // four-byte record; less is nothing to paste.
    if (block.size() < 6) {
        if (error)
            *error = QStringLiteral("the clipboard block is too short");
        return false;
    }
    // The block is stored data, never an undo snapshot, of the current version.
    pf::ScopedValue snapshot(G.SnapshotMode, uint8_t(0));
    pf::ScopedValue version(G.FileVersion, int32_t(kCurrentVersion));
    pf::ScopedRestore loaded(G.LoadedComponents);
    try {
        pf::BinaryReader r(block, QStringLiteral("clipboard"));
        ReadElements(r, out, callbacks);
    } catch (const pf::FormatError& e) {
        // Elements read before the error are destroyed, so a damaged block never yields a partial
        // result.
        out.clear();
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

QStringList ClipboardLines(const QString& text, bool* multiLine)
{
    QString t = text;
    // CR LF must go first: replaced singly, its two characters would count as two line ends.
    // "a\r\nb\r\n" becomes "a\nb\n", splits into "a", "b" and an empty rest, and returns two
    // lines.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    if (multiLine)
        *multiLine = t.contains(u'\n');
    QStringList lines = t.split(u'\n');
    // Only one empty rest is dropped, so "a\n\n" keeps its blank second line. Empty text gives an
    // empty list.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

// ---- the page's side

void TEditor::PutOnClipboard(const QByteArray& stream)
{
    QClipboard* clipboard = QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard)
        return;
    // The clipboard takes ownership of the data object, so it is not deleted here.
    auto* data = new QMimeData;
    data->setData(ElementMimeType(), stream);
    clipboard->setMimeData(data);
}

bool TEditor::GetFromClipboard(QByteArray& stream)
{
    const QClipboard* clipboard = QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasFormat(ElementMimeType()))
        return false;
    stream = data->data(ElementMimeType());
    return true;
}

void TEditor::CopySelection()
{
    if (MouseBusy || DraggingLabel)
        return;
    pf::BinaryWriter w;
    {
        // Snapshots leave pictures out; a copied block is read with snapshot mode off, so it has
        // to be written the same way.
        pf::ScopedValue snapshot(G.SnapshotMode, uint8_t(0));
        WriteElements(w, true);
    }
    // An empty selection leaves the clipboard as it was.
    if (w.size() > 5)
        PutOnClipboard(w.data());
    if (OnChange)
        OnChange(this);
}

void TEditor::CutSelection()
{
    if (MouseBusy)
        return;
    CopySelection();
    DeleteSelection();
}

// Goes through the system clipboard, so the copied selection replaces what was there.
void TEditor::Duplicate()
{
    if (DraggingLabel || MouseBusy)
        return;
    CopySelection();
    Paste();
}

void TEditor::Paste()
{
    // DuplicateRepeat lets a paste through while the mouse button is still held.
    if ((MouseBusy && !DuplicateRepeat) || DraggingLabel)
        return;
    // Taken before anything is deselected or added; each early return below clears it again.
    TakeSnapshot();
    TPageTools& tools = Tools();
    tools.HideSelectionFrame();
    DeselectAll();

    TElementList pasted;
    QByteArray block;
    const QClipboard* clipboard = QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    // A block under our own type that cannot be read ends the paste; text or a picture offered
    // beside it is not tried.
    if (GetFromClipboard(block)) {
        if (block.size() < 6) {
            PreChangeSnapshot.clear();
            return;
        }
        G.LoadedComponents.clear();
        if (!ParseClipboardBlock(block, pasted, Callbacks())) {
            PreChangeSnapshot.clear();
            pf::ui::showMessage(nullptr, QStringLiteral("Wirla"), CannotPasteText(), pf::ui::MsgIcon::Warning);
            return;
        }
        // The components read wait for their parent links.
        G.LoadedComponents.clear();
        // The qualifier picks the free function, which the member of the same name would hide. The
        // pointers stay valid later, because the elements only change owner when they move to the
        // page.
        for (TBauteil* c : wirla::CollectComponents(pasted))
            G.LoadedComponents.push_back(c);
    } else if (mime && mime->hasText() && !mime->text().isEmpty()) {
        const QString clipText = StorableText(mime->text());
        // Compares the original text, since the converted one no longer shows what was lost.
        TellLostCharacters(nullptr, G.Language, LostCharacters(mime->text()));
        bool multiLine = false;
        const QStringList lines = ClipboardLines(clipText, &multiLine);
        // Any line end makes a frame, even "abc\n" with its single line.
        if (multiLine) {
            auto frame = std::make_unique<TTextRect>();
            frame->SetRect({0, 0, 200, 200});
            frame->Lines = lines;
            frame->OnRestoreMapping = Callbacks().OnRestoreMapping;
            frame->OnTextChanged = Callbacks().OnTextChanged;
            frame->BuildLines();
            // The frame takes the size of its lines.
            double width = 0;
            for (const auto& t : frame->LineTexts) {
                double w = 0, h = 0;
                t->MeasureText(w, h);
                width = std::max(width, w);
            }
            // Font height times line count, with at least one line: height 30 and three lines give
            // 90. The width is rounded up and at least 10, so 123.4 becomes 124.
            const float height = float(std::max<double>(1, double(frame->Font.height) * std::max<qsizetype>(1, lines.size())));
            frame->SetRect({0, 0, float(std::max(10.0, std::ceil(width))), height});
            frame->LayoutLines();
            pasted.push_back(std::move(frame));
        } else {
            auto text = std::make_unique<TText>();
            text->Font.height = G.TextDefaultFont.Height;
            text->SetText(clipText);
            text->SetPosition({0, 0});
            pasted.push_back(std::move(text));
        }
    } else if (mime && mime->hasImage()) {
        auto picture = std::make_unique<TPixelBitmap>();
        if (picture->PasteFromClipboard())
            pasted.push_back(std::move(picture));
    }
    if (pasted.empty()) {
        PreChangeSnapshot.clear();
        return;
    }

    WireElements(pasted, Callbacks());
    for (auto& e : pasted) {
        if (EditingFormSheet)
            e->SetFormSheet(true);
        e->SetSelected(true);
        // Numbered before it joins the page, while components pasted earlier in this loop are
        // already in the list and count. Components inside a pasted group are not numbered here.
        if (e->Kind == kBauteil)
            AssignNextNumber(Elements(), static_cast<TBauteil&>(*e));
        // The symbol editor shows its contacts framed.
        if (e->Kind == kKontakt && SymbolEditorMode)
            static_cast<TKontakt&>(*e).Framed = true;
        // Leaves `e` empty, so this must stay the last step of the loop.
        Elements().push_back(std::move(e));
    }
    // Snapshots hold no pictures, so those of new bitmap elements must be cached for undo and
    // redo.
    CacheBitmaps();
    if (OnElementsAdded)
        OnElementsAdded(this);
    if (OnChange)
        OnChange(this);

    // Everything else was deselected above, so the selection now consists of the pasted elements.
    TSelectionFrame frame;
    frame.Update(Elements());
    if (OnStartPlacing) {
        // The step is recorded when the elements are placed.
        Tool = ToolPlacing;
        MovingSelection = 1;
        OnStartPlacing(*this, frame.Centre());
    } else {
        // Nobody places them: they stay where they are, as one step.
        PushUndo();
        tools.ShowSelectionFrame();
    }
}

}  // namespace wirla
