#include "platiq/model/objekt_list.h"

#include "platiq/model/objekt.h"

#include <stdexcept>

namespace plq {

TObjektList::TObjektList() = default;
TObjektList::~TObjektList() = default;
TObjektList::TObjektList(TObjektList&&) noexcept = default;
TObjektList& TObjektList::operator=(TObjektList&&) noexcept = default;

TObjekt* TObjektList::Add(std::unique_ptr<TObjekt> obj)
{
    if (!obj)
        throw std::invalid_argument("TObjektList::Add: no element");
    items_.push_back(std::move(obj));
    return items_.back().get();
}

void TObjektList::Insert(int index, std::unique_ptr<TObjekt> obj)
{
    if (!obj)
        throw std::invalid_argument("TObjektList::Insert: no element");
    if (index < 0 || index > Count())
        throw std::out_of_range("TObjektList::Insert: index out of range");
    items_.insert(items_.begin() + index, std::move(obj));
}

std::unique_ptr<TObjekt> TObjektList::Extract(int index)
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("TObjektList::Extract: index out of range");
    std::unique_ptr<TObjekt> obj = std::move(items_[static_cast<size_t>(index)]);
    items_.erase(items_.begin() + index);
    return obj;
}

void TObjektList::Delete(int index) { Extract(index); }

void TObjektList::Clear()
{
    // Move out first so that destructors never see a half-cleared list.
    Store old = std::move(items_);
    items_.clear();
}

int TObjektList::IndexOf(const TObjekt* obj) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == obj)
            return static_cast<int>(i);
    return -1;
}

}  // namespace plq
