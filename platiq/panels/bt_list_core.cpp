/*
 * Turns the flat element list of a board into sorted component rows and writes edited cell texts
 * back into the labels. RebuildEntries groups the elements by ComponentId, reads the texts from
 * the label elements and sorts with CompareEntries, which relies on the split into stem and
 * trailing number. CellText gives the grid its strings. RenameComponentLabel takes the opposite
 * way, finding the label through LabelOfCell and changing the board element itself, so existing
 * entries keep the old text until the next rebuild.
 */
#include "platiq/panels/bt_list_core.h"

#include "platform/format.h"
#include "platform/numeric.h"
#include "platiq/model/groups.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/vector_text.h"
#include "platiq/model/view_state.h"

#include <algorithm>
#include <unordered_map>

namespace plq {

namespace {

// Splits off the trailing decimal digits.
void SplitName(const QString& name, QStringView& stem, QStringView& digits)
{
    // "R12" gives "R" and "12", "GND" gives "GND" and an empty number, "123" an empty stem. The
    // results are views into `name`, which has to outlive them.
    qsizetype i = name.size();
    while (i > 0 && name[i - 1] >= u'0' && name[i - 1] <= u'9')
        --i;
    stem = QStringView(name).left(i);
    digits = QStringView(name).mid(i);
}

// Digit strings of any length compared by value: leading zeros dropped, then
// the longer is larger, then text order.
int CompareNumbers(QStringView a, QStringView b)
{
    // Comparing the text avoids overflow on long numbers. "0" and an empty string both end up
    // empty, so R and R0 rank equal here.
    while (!a.isEmpty() && a.front() == u'0')
        a = a.mid(1);
    while (!b.isEmpty() && b.front() == u'0')
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

int CompareNames(const QString& a, const QString& b)
{
    QStringView stemA, digitsA, stemB, digitsB;
    SplitName(a, stemA, digitsA);
    SplitName(b, stemB, digitsB);
    // "r2" and "R10" share their stem, so 2 against 10 decides and r2 comes first; plain text
    // order would put R10 first.
    const int stems = stemA.compare(stemB, Qt::CaseInsensitive);
    if (stems != 0)
        return Sign(stems);
    return Sign(CompareNumbers(digitsA, digitsB));
}

int CompareEntries(const TListEintrag& a, const TListEintrag& b)
{
    // Components without an identifier label all have an empty name and are thus ordered by id.
    if (a.Name.compare(b.Name, Qt::CaseInsensitive) == 0)
        return Sign(int(a.Id) - int(b.Id));
    return CompareNames(a.Name, b.Name);
}

QString RotationText(double degrees)
{
    // 12.34 becomes 123.4, then 123, then 12.3.
    return pf::FloatToStr(num::rndf(degrees * 10) / 10);
}

std::vector<TListEintrag> RebuildEntries(const TObjektList& list)
{
    // Members of each component in list order, components in the order of
    // their first element.
    std::vector<int16_t> order;
    std::unordered_map<int16_t, std::vector<TObjekt*>> members;
    for (TObjekt* o : list) {
        // Id 0 marks elements that belong to no component.
        if (o->ComponentId == 0)
            continue;
        // try_emplace makes the member list only at the first element of an id, and `added`
        // records that id in `order`, because the hash map itself keeps no order.
        auto [it, added] = members.try_emplace(o->ComponentId);
        if (added)
            order.push_back(o->ComponentId);
        it->second.push_back(o);
    }
    std::vector<TListEintrag> entries;
    entries.reserve(order.size());
    for (int16_t id : order) {
        const std::vector<TObjekt*>& m = members[id];
        TListEintrag e;
        e.Id = id;
        e.Rotation = e.Package = QStringLiteral("---");
        for (const TObjekt* o : m) {
            if (IsComponentIdText(*o)) {
                e.HasIdLabel = true;
                e.Name = o->Text;
                e.Comment = o->Comment;
                e.UsePickPlace = o->PlaceSet != 0;
                if (e.UsePickPlace) {
                    e.Rotation = RotationText(o->PlaceRotation);
                    e.Package = o->Package;
                } else {
                    e.Rotation = e.Package = QStringLiteral("---");
                }
            }
            if (IsComponentValueText(*o)) {
                e.HasValueLabel = true;
                e.Value = o->Text;
            }
        }
        // Side and SMD kind are judged from all the members, not just from the labels.
        e.Top = ComponentOnTopSide(m);
        e.Smd = ComponentIsSMD(m);
        entries.push_back(std::move(e));
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TListEintrag& a, const TListEintrag& b) { return CompareEntries(a, b) < 0; });
    return entries;
}

QString CellText(const TListEintrag& e, int index, int column)
{
    switch (column) {
    case ColNumber:
        return QString::number(index + 1);
    case ColName:
        return e.Name;
    case ColValue:
        return e.Value;
    case ColLayer:
        return e.Top ? QStringLiteral("TOP") : QStringLiteral("BOT");
    case ColRotation:
        // The degree sign goes with a real angle only; the "---" placeholder stays bare.
        return e.UsePickPlace ? e.Rotation + QStringLiteral("°") : e.Rotation;
    case ColPackage:
        return e.Package;
    case ColComment:
        return e.Comment;
    default:
        return {};
    }
}

TObjekt* LabelOfCell(const TObjektList& list, int16_t id, int column)
{
    // Without the test for 0, a loose text outside any component could be matched.
    if (id == 0 || (column != ColName && column != ColValue))
        return nullptr;
    for (TObjekt* o : list)
        if (o->ComponentId == id && (column == ColName ? IsComponentIdText(*o) : IsComponentValueText(*o)))
            return o;
    return nullptr;
}

bool RenameComponentLabel(const TObjektList& list, int16_t id, int column, const QString& text)
{
    TObjekt* label = LabelOfCell(list, id, column);
    if (!label)
        return false;
    // Invalidated before and after the change, since the old and the new text can cover different
    // areas. The strokes are derived from Text and must be rebuilt in between.
    InvalidateObjekt(*label);
    label->Text = text;
    BuildTextStrokes(*label, false);
    InvalidateObjekt(*label);
    G.Modified = 1;
    return true;
}

TColWidths DefaultColWidths() { return {24, 46, 46, 34, 40, 62, 70}; }

int32_t OptimalWidth(const TColWidths& widths)
{
    int32_t sum = 0;
    // Hidden columns add nothing: the defaults give 322 + 7 = 329, and with the 46 pixel value
    // column hidden 329 - 47 = 282.
    for (int32_t w : widths)
        if (w >= 0)
            sum += w + 1;
    return sum;
}

}  // namespace plq
