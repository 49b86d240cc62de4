/*
 * Ties one reference to the lifetime of a pointer object; moves and swaps hand it over without
 * touching the count.
 */
#pragma once

#include <utility>

namespace stage {

// Owning smart pointer for Ref objects: retains on copy, releases on destruction.
template <typename T>
class RefPtr {
  public:
    RefPtr() = default;
    // Adds a reference of its own; one the caller already holds stays the caller's to release.
    RefPtr(T* object) : object_(object) {  // NOLINT: implicit by design
        if (object_) object_->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~RefPtr() {
        if (object_) object_->release();
    }
    // The by-value parameter already holds the new reference and leaves with the old one, which
    // its destructor releases. Self-assignment therefore needs no test.
    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& other) noexcept { std::swap(object_, other.object_); }

  private:
    T* object_ = nullptr;
};

template <typename T, typename U>
bool operator==(const RefPtr<T>& a, const U* b) {
    return a.get() == b;
}

}  // namespace stage
