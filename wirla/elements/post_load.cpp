// The steps the program and wirla-harness both run on pages just read from a
// file.
#include "wirla/elements/post_load.h"

#include "wirla/elements/bauteil.h"
#include "wirla/elements/relink.h"
#include "wirla/elements/user_texts.h"

namespace wirla {

// Collects what a document's placeholder texts expand with, and runs the steps that bring freshly
// read pages into order. RunPostLoadSteps relinks components first, hands text refreshing to the
// caller's callback, and sets parent flags last.
TPlaceholderData PlaceholderDataOf(const TDocumentView& doc)
{
    TPlaceholderData d;
    d.Time = PlaceholderTime();
    d.Date = PlaceholderDate();
    d.FileName = doc.FileName;
    // The lambda holds the plain pointer, so the user variables must outlive the returned data.
    if (const TUserVars* vars = doc.UserVars)
        d.ReplaceUserVars = [vars](const QString& s) { return vars->Replace(s); };
    else
        d.ReplaceUserVars = [](const QString& s) { return s; };
    for (const TPageRef& p : doc.Pages) {
        d.Pages.push_back(p.Elements);
        d.PageNames.push_back(p.Name);
    }
    d.SymbolEditor = doc.SymbolEditor;
    d.PlaceholderPageName = G.PlaceholderPageName;
    d.CompPageNumbers = G.CompPageNumbers;
    d.Context = G.InsertContext;
    d.CurrentPage = doc.CurrentPage;
    return d;
}

void RunPostLoadSteps(const std::vector<TPageRef>& pages, bool wholeDocument,
                      const std::function<void(bool allIdentifiers)>& refreshTexts)
{
    RelinkLoadedComponents(CollectAllComponents(pages));
    if (refreshTexts)
        refreshTexts(G.CompPageNumbers);
    // MarkParents reads the Parent pointers, so it has to come after the relinking.
    if (wholeDocument)
        MarkParents<TBauteil>(CollectAllComponents(pages));
}

}  // namespace wirla
