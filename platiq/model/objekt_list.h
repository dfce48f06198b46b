#pragma once
// The owning list of board elements, and the editing core's operations on the
// current board's list: selection with group and component companions,
// repaint requests, visibility, bounds, new tracks and vertex tidying.
//
// Every element belongs to exactly one list; the list frees its elements when
// they are deleted or the list is cleared or destroyed. Links, StartPad and
// EndPad refer to elements of the same list: deleting an element through the
// list clears every such reference to it.
#include <cstdint>
#include <QRect>

#include <functional>
#include <iterator>
#include <memory>
#include <vector>

namespace plq {

struct TObjekt;
struct TFPoint;
struct TRect;

class TObjektList {
    using Store = std::vector<std::unique_ptr<TObjekt>>;

public:
    // Iterates the elements as plain pointers, in list order.
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = TObjekt*;
        using difference_type = std::ptrdiff_t;
        using pointer = TObjekt* const*;
        using reference = TObjekt*;

        const_iterator() = default;
        explicit const_iterator(Store::const_iterator it) : it_(it) {}
        TObjekt* operator*() const { return it_->get(); }
        const_iterator& operator++() { ++it_; return *this; }
        const_iterator operator++(int) { const_iterator t = *this; ++it_; return t; }
        const_iterator& operator--() { --it_; return *this; }
        const_iterator& operator+=(difference_type n) { it_ += n; return *this; }
        const_iterator operator+(difference_type n) const { return const_iterator(it_ + n); }
        difference_type operator-(const const_iterator& o) const { return it_ - o.it_; }
        bool operator==(const const_iterator& o) const { return it_ == o.it_; }
        bool operator!=(const const_iterator& o) const { return it_ != o.it_; }

    private:
        Store::const_iterator it_;
    };

    TObjektList();
    ~TObjektList();
    TObjektList(TObjektList&&) noexcept;
    TObjektList& operator=(TObjektList&&) noexcept;
    TObjektList(const TObjektList&) = delete;
    TObjektList& operator=(const TObjektList&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    TObjekt* operator[](int index) const { return items_.at(static_cast<size_t>(index)).get(); }
    const_iterator begin() const { return const_iterator(items_.begin()); }
    const_iterator end() const { return const_iterator(items_.end()); }

    // Takes ownership and returns the element for further set-up.
    TObjekt* Add(std::unique_ptr<TObjekt> obj);
    void Insert(int index, std::unique_ptr<TObjekt> obj);
    // Removes the element from the list and hands it to the caller. Other
    // elements keep their references to it: put it back into this list, or
    // call DropReferencesTo before freeing it.
    std::unique_ptr<TObjekt> Extract(int index);
    // Puts `obj` in the place of element `index` and hands that element to
    // the caller. References to it stay as they are, as with Extract.
    std::unique_ptr<TObjekt> Replace(int index, std::unique_ptr<TObjekt> obj);
    // Removes and frees the element, clearing every reference to it.
    void Delete(int index);
    // Deletes every element for which `doomed` holds, in one pass; returns
    // how many went.
    int DeleteIf(const std::function<bool(const TObjekt&)>& doomed);
    // Moves every element of `other` to the end of this list, in order.
    void AppendAll(TObjektList&& other);
    // Frees every element.
    void Clear();
    // -1 when the element is not in this list.
    int IndexOf(const TObjekt* obj) const;
    // Removes `obj` from every element's Links (and scratch Connected list)
    // and clears StartPad/EndPad that point at it.
    void DropReferencesTo(const TObjekt* obj);

private:
    Store items_;
};

// --- List ownership ---

void ClearObjektList(TObjektList& list);
void FreeObjektList(std::unique_ptr<TObjektList>& list);

// --- Selection (on G.Objekte) ---

// Sets the flag of element `index` and of its companions. A hidden component
// label is never selected on its own; a visible label selects only itself;
// with Alt held the element is selected alone. A vector text carries its
// strokes along.
void SetObjektSelected(int index, uint8_t value, bool altDown);
// The element first, then in list order every other element of G.Objekte
// with the same component, or the same outermost group (> 0).
std::vector<TObjekt*> GroupCompanions(const TObjekt* obj);

// --- Repainting ---

enum class TViewArea { Board, MakroPreview };
// How the main window repaints part of a view without erasing it: the area in
// device pixels of the paint box's parent window. Nothing is repainted until
// it is set.
using TRepaintArea = std::function<void(TViewArea, const QRect&)>;
void SetRepaintArea(TRepaintArea repaint);
void RepaintArea(TViewArea view, const QRect& area);
// ObjektRect in board-view pixels, normalised and grown by 5 pixels.
QRect ObjektDeviceRect(const TObjekt& obj);
void InvalidateObjekt(const TObjekt& obj);
void InvalidateObjektAt(int index, const TObjektList& list);

// --- Visibility (layers 1..7) ---

bool LayerVisible(int layer);
bool ObjektOnVisibleLayer(const TObjekt& obj);
bool ObjektVisible(const TObjekt& obj);
bool ObjektShownOnLayer(const TObjekt& obj, int layer);
bool ObjektOnLayer(const TObjekt& obj, int layer);
bool ShareCopperLayer(const TObjekt& a, const TObjekt& b);

// --- Bounds of G.Objekte in board units ---

TRect SelectionBounds();
TRect AllObjektsBounds();
TFPoint SelectionCentre();

// --- Editing helpers ---

// Takes an undo snapshot, then appends a new empty track of the program-wide
// width on the active layer with the default clearance.
TObjekt* StartNewTrack(TObjektList& list);
// Removes near-duplicate vertices of a track or zone and, with the setting
// on, vertices that lie straight between their neighbours.
void OptimizeNodes(TObjekt& obj);

}  // namespace plq
