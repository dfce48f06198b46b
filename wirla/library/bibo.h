#pragma once
// TBibo: the library panel's page. It holds the symbols of one library file
// in the page editor's element list and lays them out as a grid of cells,
// each symbol scaled to fit its cell. Headless: the panel widget hands it a
// canvas to paint on and the mouse points it gets.
#include "wirla/page/editor.h"

#include <QByteArray>

#include <functional>
#include <vector>

namespace wirla {

class TBauteil;

// The elements a library lists as symbols: components that are no child
// part of another.
bool IsSymbol(const TElement& e);
// Rebuilds the parent/child links after elements from list[firstNew] on
// were read; a copied parent gets a new id and its copied children follow.
void LinkComponents(TElementList& list, size_t firstNew);
// The caption a symbol shows under its picture (empty when it has none).
QString SymbolCaption(const TElement& e);

class TBibo : public TEditor {
public:
    TBibo();

    std::vector<TElement*> Symbols;
    std::vector<int32_t> CellBottoms;
    int32_t Columns = 3;
    bool NamesAsHints = true;
    int32_t MarkedIndex = -1;
    int32_t DropIndex = -1;
    bool DragPending = false;
    bool Measuring = false;
    // Marked in the library (distinct from the element's selection), by element.
    std::vector<const TElement*> Marked;
    // The panel's width and the visible height of its scroll box (pixels).
    int32_t PanelWidth = 190;
    int32_t ScrollClientHeight = 400;
    int32_t PanelHeight = 400;
    std::function<void(TBibo*)> OnLibraryChanged;
    // Erases the panel's drop marker when it is shown.
    std::function<void()> EraseDropMarker;
    // A page holds the dragged symbol now: the marker of a drop inside the
    // panel must not stay behind.
    void DragSourceMoved() override;

    bool IsMarked(const TElement* e) const;
    int CellWidth() const { return PanelWidth / std::max(1, Columns); }
    int CellMargin() const { return CellWidth() / 10; }

    // The layout pass; draws unless Measuring. Returns the content height
    // less twice the margin.
    int LayoutSymbols(pf::Canvas& canvas);
    int PaintSymbolCell(pf::Canvas& canvas, TElement& s, int top, int column);
    // Fills the panel with the background and draws every cell.
    void Paint(pf::Canvas& canvas);
    // The content height (a measuring pass), at least the scroll box's.
    int AdjustHeight(pf::Canvas& canvas);
    double FitScale(TElement& symbol, int a, int b) const;
    int SymbolAt(int x, int y) const;
    int CellHeight(int index) const;
    // The pixel rectangle of a cell as the last layout pass left it.
    QRect CellRect(int index) const;

    // Marks one symbol with its child parts (and unmarks the others); the
    // children line up from the world origin, ready to travel with it.
    void SelectSymbol(int index);
    void ArrangeChildren(TElement& symbol);
    // The child parts of the marked symbol, in a row on a canvas `h` pixels
    // high (labels hidden). Returns the width the pop-up wants; 0 when the
    // marked symbol has no children (nothing is drawn then).
    int PaintChildPopup(pf::Canvas& canvas, int width, int h);
    // The child parts of the marked symbol, in page order.
    std::vector<TBauteil*> MarkedChildren();
    TElement* SelectedSymbol() const;
    void RebuildSymbolList();
    void ClearSymbols();

    // The marked symbol as an element stream (the drag's payload); empty when none.
    QByteArray WriteMarked() const;
    // Moves the marked symbol to the place of the symbol at `to` (a drop in
    // the panel); false when nothing moved.
    bool MoveSymbol(int from, int to);
    // Appends the elements of a stream as symbols (copying a symbol, copying
    // components of a page into the library).
    void AppendStream(const QByteArray& stream);
    // Removes the marked symbols.
    void DeleteMarked();

private:
    pf::Canvas* paintCanvas_ = nullptr;
};

}  // namespace wirla
