#pragma once
// What Wirla does with pages once they are read from a file. The program and
// wirla-harness both run these steps, so that what the harness writes,
// paints and prints is what opening the file in the program gives:
//   1. parent links rebuilt from the ids of the components just read
//      (G.LoadedComponents, emptied);
//   2. every placeholder text and component label expanded anew, so that it
//      shows the document it now belongs to;
//   3. after a whole document: the parent flag set on every component that
//      another one points to (older files did not always store it).
#include "wirla/elements/families.h"
#include "wirla/elements/placeholders.h"

#include <functional>
#include <vector>

namespace wirla {

class TUserVars;

// The document as the expansion of its texts sees it.
struct TDocumentView {
    std::vector<TPageRef> Pages;
    QString FileName;  // empty while the document has none
    const TUserVars* UserVars = nullptr;
    int CurrentPage = -1;
    bool SymbolEditor = false;
};

// The expansion data of the document at this moment (date and time of now).
TPlaceholderData PlaceholderDataOf(const TDocumentView& doc);

// `refreshTexts(allIdentifiers)` re-expands every placeholder text of the
// pages, every identifier label too when asked (the caller's texts carry
// their expansion handler). `wholeDocument`: a document was read, not pages
// added to one.
void RunPostLoadSteps(const std::vector<TPageRef>& pages, bool wholeDocument,
                      const std::function<void(bool allIdentifiers)>& refreshTexts);

}  // namespace wirla
