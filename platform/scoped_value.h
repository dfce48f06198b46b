#pragma once
// Temporary change of a program-wide value, undone on every path out of the
// scope, exceptions included.
#include <utility>

namespace pf {

template <typename T>
class ScopedValue {
public:
    ScopedValue(T& target, T value) : target_(target), saved_(target) { target_ = std::move(value); }
    ~ScopedValue() { target_ = std::move(saved_); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

    const T& saved() const { return saved_; }

private:
    T& target_;
    T saved_;
};

// The target's type rules: ScopedValue guard(G.NoUndo, 1) holds a uint8_t.
template <typename T, typename U>
ScopedValue(T&, U) -> ScopedValue<T>;

// Saves the value now and restores it at the end of the scope; the scope may
// change it freely in between.
template <typename T>
class ScopedRestore {
public:
    explicit ScopedRestore(T& ref) : ref_(ref), saved_(ref) {}
    ~ScopedRestore() { ref_ = std::move(saved_); }
    ScopedRestore(const ScopedRestore&) = delete;
    ScopedRestore& operator=(const ScopedRestore&) = delete;

private:
    T& ref_;
    T saved_;
};

}  // namespace pf
