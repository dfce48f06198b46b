#pragma once
// The selector's grouping of board elements: which elements a kind and
// layer filter admit, the key each one is grouped by, the key's text, and
// the groups in the order the tree shows them. No widgets: the panel shows
// what these return.
#include "platiq/model/objekt.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace plq {

// Element kinds of the selector.
enum TSelectorKind : int { SelAllPads = 0, SelVias = 1, SelSmdPads = 2, SelTracks = 3, SelTexts = 4 };
// Layer filters.
enum TSelectorFilter : int { SelCopper = 0, SelSilkOutline = 1, SelAllLayers = 2 };

// X = -1: the element has no key (not admitted, or of another kind).
struct TSelectorKey {
    int32_t X = -1;
    int32_t Y = 0;
};

inline bool operator==(const TSelectorKey& a, const TSelectorKey& b) { return a.X == b.X && a.Y == b.Y; }

// The number of sort keys a kind offers, and their names.
int SelectorKeyCount(int kind);
QString SelectorKeyName(int kind, int key, int language);
QString SelectorKindName(int kind, int language);
QString SelectorFilterName(int filter, int language);
QString PadShapeName(int shape, int language);

bool PassesLayerFilter(const TObjekt& obj, int filter);
TSelectorKey SelectorKey(const TObjekt& obj, int kind, int key, int filter, bool mil);
QString FormatSelectorKey(const TSelectorKey& k, int kind, int key, bool mil, int language);

struct TSelectorGroup {
    QString Title;
    std::vector<TObjekt*> Elements;  // not owned; valid while the board is unchanged
};

// The tree's groups: by text content for texts with key 2, otherwise by key,
// keys ascending by x (of equal x the one met later first), elements in list order.
std::vector<TSelectorGroup> BuildSelectorGroups(const TObjektList& list, int kind, int key, int filter, bool mil,
                                                int language);

// The share of the view the auto-zoom gives the selection, for the slider
// position 1..10.
int SelectorZoomPercent(int position);

}  // namespace plq
