#pragma once
// Links between texts: a text released as link target is found by its text;
// a text with an internal link names its target; an external link (or a
// text showing a web address) names a file or address to open.
#include "wirla/elements/element.h"

#include <QString>

#include <vector>

namespace wirla {

class TText;

// Every text (kind 3) of the list in element order, also inside groups, not
// inside component bodies.
std::vector<TText*> CollectTexts(const TElementList& list);

struct TLinkHit {
    int Page = -1;
    TText* Text = nullptr;
    explicit operator bool() const { return Text != nullptr; }
};

// The first text in page and element order released as link target whose
// Text equals `name` exactly, other than `except`; none for an empty name.
TLinkHit FindLinkTarget(const std::vector<const TElementList*>& pages, const QString& name, const TText* except);
// The first text whose link target is `name`, other than `except`.
TLinkHit FindLinkSource(const std::vector<const TElementList*>& pages, const QString& name, const TText* except);

struct TFollowableLink {
    QString Link;  // empty: nothing to follow
    bool External = false;
};
// The external link, else a shown web address, else the internal link.
TFollowableLink GetFollowableLink(const TText& t);

}  // namespace wirla
