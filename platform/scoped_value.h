#pragma once
// Sets a program-wide value for the length of a scope and puts the old value
// back on every way out, exceptions included.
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

}  // namespace pf
