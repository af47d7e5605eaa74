#pragma once
// A weak link to a display object: it reads as null once the object is
// released. Tweens, touches and drag sessions hold these, never raw pointers.

#include <memory>

namespace plat {

template <typename T>
class DisplayRef {
public:
    DisplayRef() = default;
    DisplayRef(T* object)  // NOLINT: implicit by design
        : ptr_(object), token_(object ? object->lifeToken() : std::weak_ptr<void>()) {}
    template <typename U>
    DisplayRef(const DisplayRef<U>& o) : ptr_(o.get()), token_(o.token()) {}

    T* get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool expired() const { return token_.expired(); }
    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }
    const std::weak_ptr<void>& token() const { return token_; }
    // Identity, even after release.
    bool refersTo(const void* p) const { return ptr_ == p; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> token_;
};

}  // namespace plat
