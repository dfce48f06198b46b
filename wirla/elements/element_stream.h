#pragma once
// The element factory, and the element stream that pages, documents, undo
// snapshots, the clipboard, library drags and groups share.
#include "wirla/elements/element.h"

#include <functional>
#include <memory>

namespace wirla {

// A new element of kind (code and $7F) with all defaults; nullptr for a code
// that names no kind.
std::unique_ptr<TElement> NewElement(uint8_t code);

// The callbacks a reader hands to every element it creates.
struct TElementCallbacks {
    std::function<void()> OnRestoreMapping;
    std::function<void(TElement*)> OnTextChanged;
    std::function<double()> OnGetScale;

    // Gives one element (not its members) these callbacks.
    void Wire(TElement& e) const
    {
        e.OnRestoreMapping = OnRestoreMapping;
        e.OnTextChanged = OnTextChanged;
        e.OnGetScale = OnGetScale;
    }
};

// An element stream: the count - 1 as int32, then per element its kind byte
// and its record. Reading appends to `list`; an unknown kind, a short record
// or a bad count throws pf::FormatError naming the file and offset. Old
// straight lines become polylines; ellipses, polylines, polygons and Bezier
// curves without points are dropped. `afterChild` runs after each element
// has been read (groups pass the form-sheet flag on with it).
void ReadElements(pf::BinaryReader& r, TElementList& list, const TElementCallbacks& callbacks,
                  const std::function<void(TElement&)>& afterChild = {});
void WriteElements(pf::BinaryWriter& w, const TElementList& list);

}  // namespace wirla
