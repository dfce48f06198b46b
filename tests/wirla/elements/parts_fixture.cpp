/*
 * Builds small documents in memory: the pages own their element lists, while Data holds plain
 * pointers to them. A test adds and fills its pages first and then calls wire(), which copies
 * pages and names into Data, gives the texts their expansion handler and refreshes them. Elements
 * added later need another wire() call.
 */
#include "parts_fixture.h"

#include "tools/wirla_text_fixtures.h"

namespace wirla::fixtures {

TPartsDoc::TPartsDoc()
{
    Data.Time = QStringLiteral("12:34:56");
    Data.Date = QStringLiteral("18.12.2026");
}

TPartsDoc::~TPartsDoc()
{
    // Children losing a parent that goes first expand again: on no page.
    Data.Pages.clear();
}

TElementList& TPartsDoc::addPage(const QString& name)
{
    // Each list has its own heap allocation, so references handed out earlier stay valid when the
    // vector grows.
    Pages.push_back(std::make_unique<TElementList>());
    Names << name;
    return *Pages.back();
}

std::vector<TPageRef> TPartsDoc::refs()
{
    // The second field counts from 1: a first page called Main reads "1: Main".
    std::vector<TPageRef> out;
    for (size_t i = 0; i < Pages.size(); ++i)
        out.push_back({Names[qsizetype(i)], QStringLiteral("%1: %2").arg(i + 1).arg(Names[qsizetype(i)]), Pages[i].get()});
    return out;
}

void TPartsDoc::wire()
{
    // Cleared first, so that a repeated call does not enter the pages twice.
    Data.Pages.clear();
    Data.PageNames.clear();
    for (size_t i = 0; i < Pages.size(); ++i) {
        Data.Pages.push_back(Pages[i].get());
        Data.PageNames.push_back(Names[qsizetype(i)]);
    }
    // The handler reaches Data through this document, so changes made to Data after wiring take
    // effect at the next expansion. The cast is unchecked, so the elements handed to it must be
    // TText.
    auto handler = [this](TElement* e) { ExpandText(static_cast<TText&>(*e), Data); };
    std::vector<TElementList*> lists;
    for (auto& p : Pages) {
        WireTexts(*p, handler);
        lists.push_back(p.get());
    }
    RefreshPlaceholderTexts(lists, true);
}

TBauteil& TPartsDoc::add(TElementList& list, TFloatPoint at, const QString& prefix, int number, const QString& value,
                         bool autoNumbering)
{
    auto b = MakeResistor(at, prefix, number, value);
    // Components start without a comment, and a test that wants one sets it afterwards.
    b->PartsListText.clear();
    if (!autoNumbering) {
        b->AutoNumbering = false;
        TText& l = *b->DesignatorLabel;
        // The label is written directly as prefix and number joined: prefix "1" with number 2
        // shows "12".
        l.SetTextAndFont(prefix + QString::number(number), l.Font, l.Alignment, l.RoundedHeight());
    }
    // Taken before the move empties b. The component itself stays where it is on the heap, so the
    // reference holds while it is in the list.
    TBauteil& ref = *b;
    list.push_back(std::move(b));
    return ref;
}

}  // namespace wirla::fixtures
