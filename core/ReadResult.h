#pragma once

#include <cassert>
#include <optional>
#include <utility>

// What a read found, or that it failed: a statement that did not compile (also on a closed
// connection) or whose stepping ended in an error (a lock held elsewhere, a damaged file). A read
// that finds nothing is not a failure; it holds its empty value.
template <typename T>
class [[nodiscard]] ReadResult {
public:
    ReadResult(T value) : value_(std::move(value)) {}
    static ReadResult failure() { return ReadResult(); }

    bool failed() const { return !value_; }
    explicit operator bool() const { return value_.has_value(); }

    const T& operator*() const& {
        assert(value_);
        return *value_;
    }
    T&& operator*() && {
        assert(value_);
        return std::move(*value_);
    }
    const T* operator->() const {
        assert(value_);
        return &*value_;
    }
    // The value found, or the given one when the read failed.
    T valueOr(T otherwise) const& { return value_ ? *value_ : std::move(otherwise); }
    T valueOr(T otherwise) && { return value_ ? std::move(*value_) : std::move(otherwise); }

private:
    ReadResult() = default;
    std::optional<T> value_;
};
