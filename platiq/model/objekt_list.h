#pragma once
// The owning list of board elements. Every element belongs to exactly one
// list; the list frees its elements when they are deleted or the list is
// cleared or destroyed.
#include <iterator>
#include <memory>
#include <vector>

namespace plq {

struct TObjekt;

class TObjektList {
    using Store = std::vector<std::unique_ptr<TObjekt>>;

public:
    // Iterates the elements as plain pointers, in list order.
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = TObjekt*;
        using difference_type = std::ptrdiff_t;
        using pointer = TObjekt* const*;
        using reference = TObjekt*;

        const_iterator() = default;
        explicit const_iterator(Store::const_iterator it) : it_(it) {}
        TObjekt* operator*() const { return it_->get(); }
        const_iterator& operator++() { ++it_; return *this; }
        const_iterator operator++(int) { const_iterator t = *this; ++it_; return t; }
        const_iterator& operator--() { --it_; return *this; }
        const_iterator& operator+=(difference_type n) { it_ += n; return *this; }
        const_iterator operator+(difference_type n) const { return const_iterator(it_ + n); }
        difference_type operator-(const const_iterator& o) const { return it_ - o.it_; }
        bool operator==(const const_iterator& o) const { return it_ == o.it_; }
        bool operator!=(const const_iterator& o) const { return it_ != o.it_; }

    private:
        Store::const_iterator it_;
    };

    TObjektList();
    ~TObjektList();
    TObjektList(TObjektList&&) noexcept;
    TObjektList& operator=(TObjektList&&) noexcept;
    TObjektList(const TObjektList&) = delete;
    TObjektList& operator=(const TObjektList&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    TObjekt* operator[](int index) const { return items_.at(static_cast<size_t>(index)).get(); }
    const_iterator begin() const { return const_iterator(items_.begin()); }
    const_iterator end() const { return const_iterator(items_.end()); }

    // Takes ownership and returns the element for further set-up.
    TObjekt* Add(std::unique_ptr<TObjekt> obj);
    void Insert(int index, std::unique_ptr<TObjekt> obj);
    // Removes the element from the list and hands it to the caller.
    std::unique_ptr<TObjekt> Extract(int index);
    // Removes and frees the element.
    void Delete(int index);
    // Frees every element.
    void Clear();
    // -1 when the element is not in this list.
    int IndexOf(const TObjekt* obj) const;

private:
    Store items_;
};

}  // namespace plq
