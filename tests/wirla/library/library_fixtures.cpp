/*
 * Builds component symbols in memory, singly, as families or as whole pages, and saves such a page
 * as a library file. Every symbol comes from Symbol, which makes a rectangle the sole child of a
 * component's body; the other helpers then add ids, captions or a file around it.
 */
#include "library_fixtures.h"

#include "wirla/elements/bauteil.h"
#include "wirla/elements/rechteck.h"
#include "wirla/library/library_files.h"

namespace wirla::testlib {

std::unique_ptr<TElement> Symbol(float x, float y, float w, float h)
{
    auto r = std::make_unique<TRechteck>();
    r->SetRect({x, y, x + w, y + h});
    r->Style.PenWidth = 1;
    auto c = std::make_unique<TBauteil>();
    c->Body->Children.push_back(std::move(r));
    return c;
}

TBauteil* AddFamily(TElementList& list, TElementList::iterator at, int children)
{
    auto parent = Symbol(0, 0, 100, 100);
    auto* p = static_cast<TBauteil*>(parent.get());
    p->IsParent = true;
    // The insert can move the list's storage, so the position is taken anew from its result; one
    // past it keeps the children behind the parent in order. p stays valid, since only the owning
    // pointer moves.
    at = list.insert(at, std::move(parent)) + 1;
    for (int i = 0; i < children; ++i) {
        auto child = Symbol(500, 500, 40, 40);
        static_cast<TBauteil*>(child.get())->ParentId = p->Id;
        at = list.insert(at, std::move(child)) + 1;
    }
    return p;
}

std::unique_ptr<TPage> LibraryPage(const QString& name, int count)
{
    auto page = std::make_unique<TPage>();
    page->PageName = name;
    for (int i = 0; i < count; ++i)
    {
        // Widths repeat every 5 symbols and heights every 3: i = 4 gives 210 x 90 at x = 40.
        auto s = Symbol(float(i * 10), 0, float(50 + (i % 5) * 40), float(30 + (i % 3) * 60));
        static_cast<TBauteil&>(*s).LibraryCaption = QStringLiteral("BC%1").arg(547 + i);
        page->Elements.push_back(std::move(s));
    }
    return page;
}

QString WriteLibrary(const QString& folder, const QString& file, const QString& name, int count)
{
    const QString path = WithTrailingSlash(folder) + file;
    SaveLibraryFile(path, *LibraryPage(name, count));
    return path;
}

}  // namespace wirla::testlib
