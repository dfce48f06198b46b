#pragma once
// Temporary change of a program-wide value, undone on every path out of the
// scope, exceptions included.
#include <utility>

namespace pf {

template <typename T>
class ScopedValue {
public:
    ScopedValue(T& ref, T value) : ref_(ref), saved_(std::move(ref))
    {
        ref_ = std::move(value);
    }
    ~ScopedValue() { ref_ = std::move(saved_); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& ref_;
    T saved_;
};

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
