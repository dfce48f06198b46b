#pragma once
// Placeholders in texts ("<DATE>", "<PAGENO>", "<PARENT_ID>", user
// variables ...): a text never expands its own text; its OnTextChanged
// handler, which the main window provides, writes the expanded form into
// DisplayText. Headless: the document's pages reach it as element lists.
#include "wirla/elements/element.h"

#include <QString>

#include <functional>
#include <vector>

namespace wirla {

class TText;

// What the expansion of one text needs of the document.
struct TPlaceholderData {
    // Now, in the system's long time and short date formats.
    QString Time;
    QString Date;
    QString FileName;  // the document's file (empty when unsaved)
    // The user variables replaced (every "<name>" of a named variable).
    std::function<QString(const QString&)> ReplaceUserVars;
    // Element lists of the pages in page order, their names.
    std::vector<const TElementList*> Pages;
    std::vector<QString> PageNames;
    // The symbol editor names the page of the edited component.
    bool SymbolEditor = false;
    QString PlaceholderPageName;
    bool CompPageNumbers = false;
    // 0 normal; 1 a text on no page takes `CurrentPage`; 2 no expansion.
    uint8_t Context = 0;
    int CurrentPage = -1;
    // The page of the text when the caller knows it (-1 none); below -1 the
    // pages are searched.
    int KnownPage = -2;
};

// The time and date of now as the expansion shows them.
QString PlaceholderTime();
QString PlaceholderDate();

// True when the list holds e: directly, as a label of a component, inside a
// component body, as a line of a text frame or inside a group, at any depth.
// Dimension texts are not searched.
bool ListHoldsElement(const TElementList& list, const TElement* e);
// Index of the page holding e, searching from the last page; -1 for none.
int PageOfElement(const std::vector<const TElementList*>& pages, const TElement* e);

// S expanded for text `t` on page `page` (-1: on no page). Placeholders that
// do not apply stay as they are.
QString ExpandPlaceholders(const QString& s, int page, const TText& t, const TPlaceholderData& d);

// The OnTextChanged handler's work: DisplayText from Text (at most 255
// characters). Texts without placeholders show their text as it is.
void ExpandText(TText& t, const TPlaceholderData& d);

// Hands `handler` to every text under the list: free texts and contacts,
// component labels, texts in bodies, groups and text frames.
void WireTexts(TElementList& list, const std::function<void(TElement*)>& handler);

// Refits every component label (identifier labels all, when allIdentifiers)
// and every text holding placeholders, also inside groups and bodies, so
// that they show current values.
void RefreshPlaceholderTexts(const std::vector<TElementList*>& pages, bool allIdentifiers);

}  // namespace wirla
