#pragma once
// A small document for the numbering, parts-list, family, placeholder,
// search and link tests: three pages of resistors and capacitors, one
// component inside a group and one inside another component's body, every
// text wired to the placeholder expansion.
#include "wirla/elements/bauteil.h"
#include "wirla/elements/families.h"
#include "wirla/elements/placeholders.h"

#include <memory>
#include <vector>

namespace wirla::fixtures {

struct TPartsDoc {
    // Declared before the pages: texts still expand while the pages go.
    TPlaceholderData Data;
    QStringList Names;
    std::vector<std::unique_ptr<TElementList>> Pages;

    TPartsDoc();
    ~TPartsDoc();
    TElementList& page(int i) { return *Pages[size_t(i)]; }
    TElementList& addPage(const QString& name);
    std::vector<TPageRef> refs();
    // Hands every text of the document the expansion, then refits them.
    void wire();
    // A resistor-like component appended to `list`.
    TBauteil& add(TElementList& list, TFloatPoint at, const QString& prefix, int number, const QString& value,
                  bool autoNumbering = true);
};

}  // namespace wirla::fixtures
