// Links between texts: finding a link's target text, and the file or address
// an external link names.
#include "wirla/elements/links.h"

#include "wirla/elements/gruppe.h"
#include "wirla/elements/text.h"

namespace wirla {

namespace {

// Flattens a list's texts, descending into groups, and searches page after page for the first
// match. FindLinkTarget and FindLinkSource share findText and differ only in the test they pass to
// it. The pointers returned point into the element lists, which keep ownership.
void collectTexts(const TElementList& list, std::vector<TText*>& out)
{
    for (const auto& e : list) {
        if (e->Kind == kText)
            out.push_back(static_cast<TText*>(e.get()));
        else if (e->Kind == kGruppe)
            collectTexts(static_cast<const TGruppe&>(*e).Children, out);
    }
}

TLinkHit findText(const std::vector<const TElementList*>& pages, const QString& name, const TText* except,
                  bool (*matches)(const TText&, const QString&))
{
    // Without this, FindLinkSource would match any text that has no link, as its LinkTarget is
    // empty too.
    if (name.isEmpty())
        return {};
    for (size_t i = 0; i < pages.size(); ++i) {
        // A null page is skipped but still counts in the page index.
        if (!pages[i])
            continue;
        for (TText* t : CollectTexts(*pages[i]))
            if (t != except && matches(*t, name))
                return {int(i), t};
    }
    return {};
}

}  // namespace

std::vector<TText*> CollectTexts(const TElementList& list)
{
    std::vector<TText*> out;
    collectTexts(list, out);
    return out;
}

TLinkHit FindLinkTarget(const std::vector<const TElementList*>& pages, const QString& name, const TText* except)
{
    return findText(pages, name, except, [](const TText& t, const QString& n) { return t.IsLinkTarget && t.Text == n; });
}

TLinkHit FindLinkSource(const std::vector<const TElementList*>& pages, const QString& name, const TText* except)
{
    return findText(pages, name, except, [](const TText& t, const QString& n) { return t.LinkTarget == n; });
}

TFollowableLink GetFollowableLink(const TText& t)
{
    if (!t.ExternalLink.isEmpty())
        return {t.ExternalLink, true};
    if (t.IsWebAddress())
        return {t.DisplayText, true};
    // A name, not an address: it has to be resolved through the pages, as FindLinkTarget does.
    if (!t.LinkTarget.isEmpty())
        return {t.LinkTarget, false};
    return {};
}

}  // namespace wirla
