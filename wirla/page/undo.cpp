// Undo and redo of a page editor: whole-page snapshots (an option byte, the
// element stream in snapshot mode, the magnetic lines), pictures kept once
// in a cache keyed by their id.
#include "wirla/page/editor.h"
#include "wirla/page/page_tools.h"

#include "platform/scoped_value.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/pixel_bitmap.h"

namespace wirla {

namespace {

void forEachBitmap(TElementList& list, const std::function<void(TPixelBitmap&)>& f)
{
    for (const auto& e : list) {
        if (e->Kind == kPixelBitmap)
            f(static_cast<TPixelBitmap&>(*e));
        else if (e->Kind == kGruppe)
            forEachBitmap(static_cast<TGruppe&>(*e).Children, f);
        else if (e->Kind == kBauteil && static_cast<TBauteil&>(*e).Body)
            forEachBitmap(static_cast<TBauteil&>(*e).Body->Children, f);
    }
}

// The element stream and the magnetic lines of the page, pictures left out.
void writePage(const TEditor& ed, pf::BinaryWriter& w)
{
    pf::ScopedValue snapshot(G.SnapshotMode, uint8_t(1));
    ed.WriteElements(w, false);
    ed.WriteMagneticLines(w);
}

QByteArray pageSnapshot(TEditor& ed, bool withOption)
{
    pf::BinaryWriter w;
    if (withOption)
        w.u8(G.CompPageNumbers);
    writePage(ed, w);
    return w.data();
}

// Puts a snapshot in place of the page. The option byte at its head is
// skipped, not restored: the option belongs to the whole document, and one
// page's history must not revert it.
void restore(TEditor& ed, const QByteArray& snapshot)
{
    for (const auto& e : ed.Elements())
        e->SetSelected(true);
    {
        pf::ScopedValue quiet(G.NoInvalidate, uint8_t(1));
        if (ed.OnBeforeRemove)
            ed.OnBeforeRemove(&ed);
    }
    TElementList fresh;
    TMagneticLines lines;
    {
        // Read aside first: a damaged snapshot leaves the page as it was.
        pf::ScopedValue snapshotMode(G.SnapshotMode, uint8_t(1));
        pf::BinaryReader r{QByteArrayView(snapshot)};
        r.u8();
        ReadElements(r, fresh, ed.Callbacks());
        lines = ReadMagneticLines(r);
    }
    ed.Elements() = std::move(fresh);
    ed.Page().Lines = std::move(lines);
    for (const auto& e : ed.Elements())
        e->SetSelected(false);
    ed.RestoreBitmaps();
}

}  // namespace

void TEditor::TakeSnapshot()
{
    pf::BinaryWriter w;
    writePage(*this, w);
    PreChangeSnapshot = w.data();
}

void TEditor::PushUndo()
{
    // What this step lets go is kept until the next change of the history,
    // so that RetractUndo can give it back.
    retractOldest_.clear();
    if (UndoStack.size() > size_t(std::max(UndoDepth, 0))) {
        retractOldest_ = std::move(UndoStack.front());
        UndoStack.erase(UndoStack.begin());
    }
    retractRedo_ = std::move(RedoStack);
    RedoStack.clear();
    retractable_ = true;
    if (PreChangeSnapshot.size() >= 3) {
        QByteArray s;
        s.reserve(PreChangeSnapshot.size() + 1);
        s.append(char(G.CompPageNumbers));
        s.append(PreChangeSnapshot);
        UndoStack.push_back(std::move(s));
        PreChangeSnapshot.clear();
    } else {
        UndoStack.push_back(pageSnapshot(*this, true));
    }
    CacheBitmaps();
    historyChanged();
    if (OnChange)
        OnChange(this);
}

void TEditor::RetractUndo()
{
    if (UndoStack.empty())
        return;
    UndoStack.pop_back();
    if (retractable_) {
        if (!retractOldest_.isEmpty())
            UndoStack.insert(UndoStack.begin(), std::move(retractOldest_));
        RedoStack = std::move(retractRedo_);
    }
    forgetRetract();
    historyChanged();
}

// Every change of the two lists ends here, so that whatever shows whether
// undo and redo are possible follows at once.
void TEditor::historyChanged()
{
    if (OnHistoryChange)
        OnHistoryChange(this);
}

void TEditor::forgetRetract()
{
    retractable_ = false;
    retractOldest_.clear();
    retractRedo_.clear();
}

// One undo or redo step: the present page goes onto `keep`, the newest
// snapshot of `from` takes its place.
bool TEditor::StepHistory(std::vector<QByteArray>& from, std::vector<QByteArray>& keep)
{
    // Not while elements are being dragged or placed: the drag holds them.
    if (MouseBusy || MovingSelection || from.empty())
        return false;
    forgetRetract();
    CacheBitmaps();
    keep.push_back(pageSnapshot(*this, true));
    // The frame and the node handles point into the elements about to go.
    if (tools_)
        tools_->HideSelectionFrame();
    NodePopupElement = nullptr;
    QByteArray s = std::move(from.back());
    from.pop_back();
    try {
        restore(*this, s);
    } catch (...) {
        keep.pop_back();
        from.push_back(std::move(s));
        throw;
    }
    historyChanged();
    if (OnChange)
        OnChange(this);
    return true;
}

bool TEditor::Undo() { return StepHistory(UndoStack, RedoStack); }

bool TEditor::Redo() { return StepHistory(RedoStack, UndoStack); }

void TEditor::ClearUndo()
{
    UndoStack.clear();
    RedoStack.clear();
    forgetRetract();
    BitmapCache.clear();
    historyChanged();
}

void TEditor::CacheBitmaps()
{
    forEachBitmap(Elements(), [this](TPixelBitmap& b) {
        if (!BitmapCache.count(b.Id))
            BitmapCache.emplace(b.Id, b.Picture);
    });
}

void TEditor::RestoreBitmaps()
{
    forEachBitmap(Elements(), [this](TPixelBitmap& b) {
        const auto it = BitmapCache.find(b.Id);
        b.Picture = it != BitmapCache.end() ? it->second : QImage();
    });
}

}  // namespace wirla
