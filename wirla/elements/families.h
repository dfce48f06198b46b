#pragma once
// Multi-part components (a parent and its children) and the lists built
// from the document: contacts, links between texts, the parent/child tree.
// Headless: pages reach these as element lists with their names.
#include "wirla/elements/element.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace wirla {

class TBauteil;
class TText;

// A page as the lists see it.
struct TPageRef {
    QString Name;     // the page name
    QString Caption;  // the trimmed tab caption ("2: Name" with page numbers in tabs)
    TElementList* Elements = nullptr;
};

// Every component of the pages, in page order, nested ones included.
std::vector<TBauteil*> CollectAllComponents(const std::vector<TPageRef>& pages);

// Parent links rebuilt for G.LoadedComponents (emptied): a loaded parent
// whose id another component carries gets a new one, its loaded children
// follow it.
void RelinkLoadedComponents(const std::vector<TBauteil*>& all);

// Every child of `parent` loses its link; the children keep their parent id,
// so that undo or pasting the parent back links them again.
void DetachChildren(TBauteil& parent);

// Before selected elements of a page are removed: the children of every
// parent among the elements that go (selected, not locked, and everything
// inside those) are detached. A selected component inside an element that
// stays keeps its children.
void DetachSelectedParents(const TElementList& page);

// Gives every selected component of `pageComponents` the parent `parent`, or
// removes the parent links when `parent` is null. The parent itself is left
// as it is. A new child shows the parent's identifier and value and leaves
// numbering and the parts list.
void SetParentOfSelection(const std::vector<TBauteil*>& pageComponents, TBauteil* parent);

// The captions of the parent and child menus: identifier, plus " = " and
// the value when it is shown and not empty.
QString ComponentCaption(const TBauteil& c);

// ---- contact list: page TAB identifier TAB contact name TAB contact text
QStringList ListContacts(const QString& pageName, const TElementList& page);

// ---- link list: page, link text, "->", target page, target text
using TLinkRow = std::array<QString, 5>;
std::vector<TLinkRow> BuildLinkList(const std::vector<TPageRef>& pages);

// ---- parent/child tree
struct TTreeNode {
    QString Text;
    std::vector<TTreeNode> Children;
};
// One node per page holding parents (caption), one per parent under it, one
// per child under that (contacts below each child when `contacts`), sorted
// in natural order at every level. Pages without parents are left out.
std::vector<TTreeNode> BuildChildTree(const std::vector<TPageRef>& pages, bool contacts);
// The tree as lines (page TAB parent TAB child [TAB contact]), CR LF each.
QString ChildTreeText(const std::vector<TTreeNode>& tree);

// Grid rows joined by TAB, CR LF after each row.
template <typename Row>
QString RowsText(const std::vector<Row>& rows)
{
    QString out;
    for (const Row& r : rows) {
        QStringList cells(r.begin(), r.end());
        out += cells.join(u'\t') + QStringLiteral("\r\n");
    }
    return out;
}

}  // namespace wirla
