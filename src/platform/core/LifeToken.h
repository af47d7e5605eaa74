#pragma once
// Weak links to objects that others observe without owning them (a tween's
// target, a view a reply comes back to). The object holds a LifeToken; an
// observer keeps a LifeLink and checks expired() before it touches the object.

#include <memory>

namespace plat {

class LifeLink {
public:
    // An untracked link: nothing to watch, never expires.
    LifeLink() = default;
    // Watches any shared life (an object's own weak token).
    explicit LifeLink(std::weak_ptr<const void> alive) : alive_(std::move(alive)), tracked_(true) {}

    bool tracked() const { return tracked_; }
    // True once the object the link was taken from is gone (or expired its links).
    bool expired() const { return tracked_ && alive_.expired(); }

private:
    std::weak_ptr<const void> alive_;
    bool tracked_ = false;
};

class LifeToken {
public:
    LifeToken() = default;
    // A copy or a moved-to object has a life of its own: links taken from the
    // source keep following the source.
    LifeToken(const LifeToken&) {}
    LifeToken(LifeToken&&) noexcept {}
    LifeToken& operator=(const LifeToken&) { return *this; }
    LifeToken& operator=(LifeToken&&) noexcept { return *this; }
    ~LifeToken() = default;

    LifeLink link() const {
        if (!alive_) alive_ = std::make_shared<const char>('\0');
        return LifeLink(std::weak_ptr<const void>(alive_));
    }
    // Expires every link taken so far (an object disposed before it is freed);
    // links taken later are live again.
    void expire() { alive_.reset(); }

private:
    mutable std::shared_ptr<const char> alive_;  // made on first link
};

// A base for objects that hand out weak links to themselves.
class Trackable {
public:
    LifeLink lifeLink() const { return life_.link(); }

protected:
    Trackable() = default;
    ~Trackable() = default;
    void expireLinks() { life_.expire(); }

private:
    LifeToken life_;
};

}  // namespace plat
