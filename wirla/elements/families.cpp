// Multi-part components and the lists built from the document: contacts,
// links between texts and the parent/child tree.
#include "wirla/elements/families.h"

#include "wirla/elements/bauteil.h"
#include "wirla/elements/geometry.h"
#include "wirla/elements/links.h"
#include "wirla/elements/numbering.h"
#include "wirla/elements/placeholders.h"
#include "wirla/elements/relink.h"
#include "wirla/elements/text_rect.h"

#include <QRandomGenerator>

#include <algorithm>

namespace wirla {

namespace {

// Walks the element lists of the pages to find components, edits the links between parents and
// children, and turns the result into rows, lines and trees of text. A link has two ends, the
// child's Parent pointer and the parent's Children list, and the functions that change links here
// keep both in step. BuildChildTree reads Children, so links must be rebuilt before it runs, and
// ChildTreeText then flattens its result. The component pointers handed around are borrowed from
// the pages, which must outlive them.
std::vector<const TElementList*> lists(const std::vector<TPageRef>& pages)
{
    // Null element lists are kept as entries, so an index into the result is also an index into
    // `pages`; BuildLinkList and BuildChildTree rely on that to name the page of a hit.
    std::vector<const TElementList*> out;
    for (const TPageRef& p : pages)
        out.push_back(p.Elements);
    return out;
}

// Every component in or under one element.
void componentsOf(TElement& e, std::vector<TBauteil*>& out)
{
    // The component goes in before the ones nested in its body, so outer components precede inner
    // ones.
    if (e.Kind == kBauteil) {
        auto& b = static_cast<TBauteil&>(e);
        out.push_back(&b);
        for (const auto& c : b.Body->Children)
            componentsOf(*c, out);
    } else if (e.Kind == kGruppe) {
        for (const auto& c : static_cast<TGruppe&>(e).Children)
            componentsOf(*c, out);
    }
}

void refitLabels(TBauteil& b)
{
    for (TText* t : {b.DesignatorLabel.get(), b.ValueLabel.get()})
        if (t->HasPlaceholders() || t->IsDesignatorLabel)
            t->Refit();
}

void sortTree(std::vector<TTreeNode>& nodes)
{
    // Stable, because NaturalCompare calls "r1" and "R1" equal; such nodes keep the order in which
    // they were found.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const TTreeNode& a, const TTreeNode& b) { return NaturalCompare(a.Text, b.Text) < 0; });
    for (TTreeNode& n : nodes)
        sortTree(n.Children);
}

}  // namespace

std::vector<TBauteil*> CollectAllComponents(const std::vector<TPageRef>& pages)
{
    std::vector<TBauteil*> out;
    for (const TPageRef& p : pages)
        if (p.Elements)
            for (TBauteil* b : CollectComponents(*p.Elements))
                out.push_back(b);
    return out;
}

void RelinkLoadedComponents(const std::vector<TBauteil*>& all)
{
    // The upper bound is exclusive, so the drawn ids are non-negative, below 0x7FFFFFF8, and fit
    // an int32_t.
    RelinkParents<TBauteil>(all, G.LoadedComponents,
                            [] { return int32_t(QRandomGenerator::global()->bounded(0x7FFFFFF8)); });
}

void DetachChildren(TBauteil& parent)
{
    // The loop runs over a list of its own, so a change to parent.Children during SetParent cannot
    // disturb it.
    const std::vector<TBauteil*> children = std::move(parent.Children);
    parent.Children.clear();
    for (TBauteil* c : children) {
        if (c->Parent != &parent)
            continue;
        c->Invalidate();
        // The id is saved around SetParent and written back, whatever that call does to it,
        // because later relinking finds the parent by it.
        const int32_t keep = c->ParentId;
        c->SetParent(nullptr);
        c->ParentId = keep;
        c->Invalidate();
    }
}

void DetachSelectedParents(const TElementList& page)
{
    std::vector<TBauteil*> going;
    // The flags are tested on the top-level element alone; components inside it are taken whatever
    // their own flags say.
    for (const auto& e : page)
        if (e->Selected && !e->Locked)
            componentsOf(*e, going);
    for (TBauteil* b : going)
        if (b->IsParent)
            DetachChildren(*b);
}

void SetParentOfSelection(const std::vector<TBauteil*>& pageComponents, TBauteil* parent)
{
    for (TBauteil* q : pageComponents) {
        if (!q->Selected)
            continue;
        // The old link goes first, even if the new parent is the same one; the child then moves to
        // the end of that parent's list.
        if (TBauteil* old = q->Parent) {
            auto& c = old->Children;
            const auto it = std::find(c.begin(), c.end(), q);
            if (it != c.end()) {
                q->Invalidate();
                c.erase(it);
                old->Invalidate();
                for (TBauteil* s : c)
                    s->Invalidate();
                q->SetParent(nullptr);
                // Unlike in DetachChildren the id is cleared too, so no later relinking by id
                // brings the old parent back.
                q->ParentId = 0;
                q->Invalidate();
            }
        }
        if (!parent || q == parent)
            continue;
        q->SetParent(parent);
        // Guards against a second entry, which would list the child twice in BuildChildTree.
        if (std::find(parent->Children.begin(), parent->Children.end(), q) == parent->Children.end())
            parent->Children.push_back(q);
        // Removing the link in the branch above does not restore the prefix, the numbering flag or
        // the parts-list flag set here.
        q->DesignatorPrefix = QStringLiteral("<PARENT_ID>");
        q->AutoNumbering = false;
        q->InPartsList = false;
        TText& id = *q->DesignatorLabel;
        // Font, alignment and height are passed back in from the label itself, so just the text is
        // replaced.
        id.SetTextAndFont(QStringLiteral("<PARENT_ID>"), id.Font, id.Alignment, id.RoundedHeight());
        TText& value = *q->ValueLabel;
        value.SetTextAndFont(QStringLiteral("<PARENT_VALUE>"), value.Font, value.Alignment, value.RoundedHeight());
        q->Invalidate();
        parent->Invalidate();
        for (TBauteil* s : parent->Children)
            s->Invalidate();
    }
}

QString ComponentCaption(const TBauteil& c)
{
    // Takes DisplayText as it stands, without the Refit that ListContacts does first. "R1" with a
    // shown value "10k" gives "R1 = 10k".
    QString s = c.DesignatorLabel->DisplayText;
    if (!c.ValueLabel->DisplayText.isEmpty() && c.ShowValue)
        s += QStringLiteral(" = ") + c.ValueLabel->DisplayText;
    return s;
}

QStringList ListContacts(const QString& pageName, const TElementList& page)
{
    QStringList lines;
    for (TBauteil* b : CollectComponents(page)) {
        TText& id = *b->DesignatorLabel;
        // Must come before the loop, which reads DisplayText for every line.
        if (id.HasPlaceholders() || id.IsDesignatorLabel)
            id.Refit();
        // Contacts of a component nested in this body are not gathered here, as CollectKontakte
        // stops at components. A component without contacts yields no line.
        for (TElement* e : CollectKontakte(b->Body->Children)) {
            const auto& k = static_cast<const TKontakt&>(*e);
            lines << pageName + u'\t' + id.DisplayText + u'\t' + k.ContactName + u'\t' + k.DisplayText;
        }
    }
    return lines;
}

std::vector<TLinkRow> BuildLinkList(const std::vector<TPageRef>& pages)
{
    const std::vector<const TElementList*> all = lists(pages);
    std::vector<TLinkRow> rows;
    for (const TPageRef& p : pages) {
        if (!p.Elements)
            continue;
        for (const auto& e : *p.Elements) {
            // Looks at the page's own list; texts inside groups or components give no rows.
            if (e->Kind != kText)
                continue;
            const auto& t = static_cast<const TText&>(*e);
            if (!t.LinkTarget.isEmpty()) {
                const TLinkHit hit = FindLinkTarget(all, t.LinkTarget, &t);
                if (hit)
                    rows.push_back({p.Name.trimmed(), t.DisplayText, QStringLiteral("->"),
                                    pages[size_t(hit.Page)].Name.trimmed(), hit.Text->DisplayText});
                else
                    rows.push_back({p.Name.trimmed(), t.DisplayText, QStringLiteral("->"), QStringLiteral("???"),
                                    QStringLiteral("???")});
            }
            // Independent of the test above: a text with both kinds of link gives two rows.
            if (!t.ExternalLink.isEmpty())
                rows.push_back({p.Name.trimmed(), t.DisplayText, QStringLiteral("->"), QStringLiteral("Extern"), t.ExternalLink});
        }
    }
    return rows;
}

std::vector<TTreeNode> BuildChildTree(const std::vector<TPageRef>& pages, bool contacts)
{
    const std::vector<const TElementList*> all = lists(pages);
    std::vector<TTreeNode> tree;
    for (const TPageRef& p : pages) {
        if (!p.Elements)
            continue;
        TTreeNode page{p.Caption, {}};
        for (TBauteil* parent : CollectComponents(*p.Elements)) {
            if (parent->Children.empty())
                continue;
            TTreeNode pn{parent->DesignatorLabel->DisplayText, {}};
            const int parentPage = PageOfElement(all, parent);
            for (TBauteil* c : parent->Children) {
                refitLabels(*c);
                const QString& id = c->DesignatorLabel->DisplayText;
                const QString& value = c->ValueLabel->DisplayText;
                QString text = id;
                // With both parts shown, "R1" and "10k" become "R1 / 10k".
                if (!id.isEmpty() && c->ShowDesignator && !value.isEmpty())
                    text += QStringLiteral(" / ");
                if (c->ShowValue)
                    text += value;
                const int childPage = PageOfElement(all, c);
                // The page is named just for a child that was found on another page than its
                // parent; a negative index means not found and must not reach `pages`.
                if (childPage >= 0 && childPage != parentPage)
                    text += QStringLiteral(" auf Seite \"") + pages[size_t(childPage)].Caption + u'"';
                TTreeNode cn{text, {}};
                if (contacts)
                    for (TElement* k : CollectKontakte(c->Body->Children))
                        cn.Children.push_back({static_cast<TText*>(k)->DisplayText, {}});
                pn.Children.push_back(std::move(cn));
            }
            page.Children.push_back(std::move(pn));
        }
        if (page.Children.empty())
            continue;
        // Sorting starts below the page node, so the pages themselves stay in document order.
        sortTree(page.Children);
        tree.push_back(std::move(page));
    }
    // Side effect: the list of loaded components is emptied, so RelinkLoadedComponents must have
    // run before this if links are still pending.
    G.LoadedComponents.clear();
    return tree;
}

QString ChildTreeText(const std::vector<TTreeNode>& tree)
{
    QString out;
    const QString crlf = QStringLiteral("\r\n");
    for (const TTreeNode& page : tree)
        for (const TTreeNode& parent : page.Children)
            for (const TTreeNode& child : parent.Children) {
                const QString head = page.Text + u'\t' + parent.Text + u'\t' + child.Text;
                // A child without contacts gets one line of three columns; one with two contacts
                // gets two lines that repeat the first three.
                if (child.Children.empty())
                    out += head + crlf;
                for (const TTreeNode& contact : child.Children)
                    out += head + u'\t' + contact.Text + crlf;
            }
    return out;
}

}  // namespace wirla
