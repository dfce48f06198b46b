/*
 * Sorts the elements of a list into groups that share a measurement, a pad shape or a text, each
 * with a title giving the value and the number of members. BuildSelectorGroups asks SelectorKey
 * for one key per element, collects the distinct keys in ascending order and has FormatSelectorKey
 * turn each into a title. Text content is the exception: it is compared as a string and never
 * becomes a numeric key. The kind, key and mil arguments must mean the same to SelectorKey and
 * FormatSelectorKey, since a key doesn't record what it measures. No state is kept between calls.
 */
#include "platiq/model/selector_keys.h"

#include "platform/language.h"
#include "platform/numeric.h"
#include "platiq/model/geometry.h"
#include "platiq/model/objekt_list.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace plq {

namespace {

// Rounds to whole units, then to a multiple of the step, so that sizes differing by a tiny amount
// share a group. With 10000 units to the millimetre, 12344 becomes 12300 (1.23 mm) in metric and
// 12340 (48.6 mil) in mil.
int32_t Quantised(double v, bool mil)
{
    const int step = mil ? 10 : 100;
    return num::rndClamp(num::rndClamp(v) / double(step)) * step;
}

}  // namespace

// Valid key numbers run from 0 to this count minus 1; SelectorKeyName and SelectorKey switch on
// the same numbers, so a new key has to be added in all three.
int SelectorKeyCount(int kind)
{
    switch (kind) {
    case SelAllPads:
    case SelVias: return 4;
    case SelTexts: return 3;
    default: return 1;
    }
}

QString SelectorKeyName(int kind, int key, int language)
{
    switch (kind) {
    case SelAllPads:
    case SelVias:
        switch (key) {
        case 0: return pf::Tr3(language, "Bohrungen", "Drillings", "Perçages");
        case 1: return pf::Tr3(language, "Restring", "Annular ring size", "Annulaire ring taille");
        case 2: return pf::Tr3(language, "Größe", "Size", "Taille");
        default: return pf::Tr3(language, "Form", "Form", "Forme");
        }
    case SelSmdPads: return pf::Tr3(language, "Größe", "Size", "Taille");
    case SelTracks: return pf::Tr3(language, "Stärke", "Width", "Largeur");
    default:
        switch (key) {
        case 0: return pf::Tr3(language, "Texthöhe", "Height", "Hauteur");
        case 1: return pf::Tr3(language, "Textstärke", "Thickness", "Epaisseur");
        default: return pf::Tr3(language, "Textinhalt", "String", "String");
        }
    }
}

QString SelectorKindName(int kind, int language)
{
    switch (kind) {
    case SelAllPads: return pf::Tr3(language, "Alle Lötaugen", "All Pads", "Toutes les pastilles");
    case SelVias: return pf::Tr3(language, "Vias", "Vias", "Vias");
    case SelSmdPads: return pf::Tr3(language, "SMD-Pads", "SMD-Pads", "Pastilles CMS");
    case SelTracks: return pf::Tr3(language, "Leiterbahnen", "Tracks", "Pistes");
    default: return pf::Tr3(language, "Texte", "Text labels", "Texte");
    }
}

QString SelectorFilterName(int filter, int language)
{
    switch (filter) {
    case SelCopper: return pf::Tr3(language, "Nur Kupfer", "Only copper", "Cuivre seulement");
    case SelSilkOutline:
        return pf::Tr3(language, "Nur Bestückung / Umriss", "Only silkscreen / outline", "Sérigraphie/Contour seulement");
    default: return pf::Tr3(language, "Alle Layer", "All layer", "Toutes les couches");
    }
}

// A number outside 1 to 9 is shown as digits, so an unknown shape still gets a readable group
// title.
QString PadShapeName(int shape, int language)
{
    switch (shape) {
    case 1: return pf::Tr3(language, "Rund", "Round", "Circulaire");
    case 2: return pf::Tr3(language, "Octagon", "Octagon", "Octogone");
    case 3: return pf::Tr3(language, "Quadrat", "Square", "Carré");
    case 4: return pf::Tr3(language, "Rund-Quer", "Rounded-horizontal", "Arrondie-horizontal");
    case 5: return pf::Tr3(language, "Octagon-Quer", "Octagon-horizontal", "Octogone-horizontal");
    case 6: return pf::Tr3(language, "Rechteck-Quer", "Rectangle-horizontal", "Rectangle-horizontal");
    case 7: return pf::Tr3(language, "Rund-Hoch", "Rounded-vertical", "Arrondie-vertical");
    case 8: return pf::Tr3(language, "Octagon-Hoch", "Octagon-vertical", "Octogone-vertical");
    case 9: return pf::Tr3(language, "Rechteck-Hoch", "Rectangle-vertical", "Rectangle-vertical");
    default: return QString::number(shape);
    }
}

// Hidden component texts fail under every filter, even the one for all layers; a filter value not
// listed here lets the remaining elements through.
bool PassesLayerFilter(const TObjekt& obj, int filter)
{
    if (IsHiddenComponentText(obj))
        return false;
    switch (filter) {
    case SelCopper: return IsCopperLayer(obj.Layer);
    case SelSilkOutline: return obj.Layer == 2 || obj.Layer == 4 || obj.Layer == 7;
    default: return true;
    }
}

// Returns the empty key for an element of another kind or one the filter rejects;
// BuildSelectorGroups leaves out keys whose X is -1. Measurements can't collide with that mark, as
// Quantised yields only multiples of 10 or 100.
TSelectorKey SelectorKey(const TObjekt& obj, int kind, int key, int filter, bool mil)
{
    if (!PassesLayerFilter(obj, filter))
        return {};
    double x = -1, y = 0;
    switch (kind) {
    case SelAllPads:
    case SelVias:
        if (obj.Kind != KindPad || (kind == SelVias && !IsViaPad(obj)))
            return {};
        // The shape number must bypass Quantised, which would round a small number such as 4 to 0.
        if (key == 3)
            return {PadShapeForAngle(obj, PadRotation(obj)), 0};
        // Size1 and Size2 act as outer and inner radius: 10000 and 4000 give a drilling of 8000, a
        // ring of 6000 and a size of 20000.
        x = key == 0 ? double(obj.Size2) * 2 : key == 1 ? double(obj.Size1) - obj.Size2 : double(obj.Size1) * 2;
        break;
    case SelSmdPads:
        if (obj.Kind != KindSmdPad)
            return {};
        // Shorter side first, so a pad of 6000 by 15000 and one of 15000 by 6000 fall into the
        // same group.
        x = std::min(obj.Size1, obj.Size2);
        y = std::max(obj.Size1, obj.Size2);
        break;
    // Rings count as tracks here, their width being the difference of the two radii.
    case SelTracks:
        if (obj.Kind == KindTrack)
            x = obj.Width;
        else if (obj.Kind == KindRing)
            x = double(obj.Size1) - obj.Size2;
        else
            return {};
        break;
    case SelTexts:
        if (obj.Kind != KindText)
            return {};
        // The thickness is taken from the first stroke alone, so a text without strokes has none.
        // Key 2, the content, also ends in the empty key because BuildSelectorGroups handles it
        // itself.
        if (key == 0)
            x = obj.Size1;
        else if (key == 1 && !obj.Strokes.Empty())
            x = obj.Strokes[0]->Width;
        else
            return {};
        break;
    default: return {};
    }
    return {Quantised(x, mil), Quantised(y, mil)};
}

QString FormatSelectorKey(const TSelectorKey& k, int kind, int key, bool mil, int language)
{
    if ((kind == SelAllPads || kind == SelVias) && key == 3)
        return PadShapeName(k.X, language);
    auto text = [mil](int32_t v) {
        return mil ? QString::number(v / 254.0, 'f', 1) + QStringLiteral(" mil")
                   : QString::number(v / 10000.0, 'f', 2) + QStringLiteral(" mm");
    };
    if (kind == SelSmdPads) {
        const QString x = text(k.X);
        // Cuts the unit off the first number so that it appears once, as in "0.60 x 1.50 mm".
        return x.left(x.indexOf(QLatin1Char(' '))) + QStringLiteral(" x ") + text(k.Y);
    }
    return text(k.X);
}

// The groups point to the list's own elements rather than to copies, so they are usable only as
// long as those elements exist.
std::vector<TSelectorGroup> BuildSelectorGroups(const TObjektList& list, int kind, int key, int filter, bool mil,
                                                int language)
{
    std::vector<TSelectorGroup> groups;
    auto title = [](const QString& head, size_t count) {
        return head + QStringLiteral("   x ") + QString::number(count);
    };
    if (kind == SelTexts && key == 2) {
        // Sorted without regard to case; of texts that differ only in case
        // the first one met stands for them.
        auto less = [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; };
        std::map<QString, int, decltype(less)> texts(less);
        for (const TObjekt* o : list)
            if (o->Kind == KindText && PassesLayerFilter(*o, filter))
                texts.emplace(o->Text, 0);
        for (const auto& [text, unused] : texts) {
            TSelectorGroup g;
            for (TObjekt* o : list)
                if (o->Kind == KindText && PassesLayerFilter(*o, filter) && o->Text == text)
                    g.Elements.push_back(o);
            g.Title = title(QLatin1Char('"') + text + QLatin1Char('"'), g.Elements.size());
            groups.push_back(std::move(g));
        }
        return groups;
    }
    // elementKeys runs parallel to the list, with an entry even for elements that have no key; the
    // index lookup further down depends on that.
    std::vector<TSelectorKey> keys;
    std::vector<TSelectorKey> elementKeys;
    elementKeys.reserve(size_t(list.Count()));
    for (const TObjekt* o : list) {
        const TSelectorKey k = SelectorKey(*o, kind, key, filter, mil);
        elementKeys.push_back(k);
        if (k.X != -1 && std::find(keys.begin(), keys.end(), k) == keys.end())
            keys.push_back(k);
    }
    std::vector<TSelectorKey> sorted;
    for (const TSelectorKey& k : keys) {
        // Inserts before the first entry that isn't smaller, which keeps X ascending. Y is not
        // compared, so among SMD sizes with the same shorter side the one found later comes first.
        const auto at = std::find_if(sorted.begin(), sorted.end(), [&](const TSelectorKey& s) { return s.X >= k.X; });
        sorted.insert(at, k);
    }
    for (const TSelectorKey& k : sorted) {
        TSelectorGroup g;
        for (int i = 0; i < list.Count(); ++i)
            if (elementKeys[size_t(i)] == k)
                g.Elements.push_back(list[i]);
        g.Title = title(FormatSelectorKey(k, kind, key, mil, language), g.Elements.size());
        groups.push_back(std::move(g));
    }
    return groups;
}

// Maps positions 1 to 10 to a logarithmic zoom: 1 gives 2 percent, 5 gives 22, 9 gives 65 and 10
// gives 92. The clamp also keeps the logarithm's argument at 1 or more; position 11 would make it
// zero.
int SelectorZoomPercent(int position)
{
    position = std::clamp(position, 1, 10);
    return 92 - num::rndClamp(std::log10(11.0 - position) * 90);
}

}  // namespace plq
