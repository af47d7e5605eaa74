#pragma once
// The one access to the application's local store: whole sections, or
// values inside them by dotted paths ("timers.coin_bonus_time"). Every write
// is announced: "user" through GlobalSignalPool::userUpdated (after the
// user-written hook), "client" through clientUpdated.
//
// A flush that fails is logged and tried again at the next write, so the
// values kept in memory reach the disk as soon as the disk takes them.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace plat {
class LocalStore;
}

namespace okey {

class SharedObjectManager {
public:
    static inline const std::string NO_NAME_ERROR = "SharedObjectManager:: Can't create storage without name";

    // The one store object; the first call opens the store of that name
    // (std::invalid_argument for an empty one). Later calls return the same
    // object whatever they pass.
    static SharedObjectManager& getInstance(const std::string& name);
    static bool hasInstance();
    // Forgets the store object (tests, a change of data folder); the file stays.
    static void resetInstance();

    // Runs after each write of "user", before userUpdated: the campaign
    // counters copy the stored chips here.
    static void setUserWrittenHook(std::function<void()> hook);

    // The section's value; null when the store has no such section.
    nlohmann::json getObject(const std::string& section) const;
    // The value at the dotted path inside the section, or the default when
    // anything on the way is absent or null. A stored false, 0 or "" is given as it is.
    nlohmann::json getProperty(const std::string& section, const std::string& path,
                               const nlohmann::json& defaultValue = nullptr) const;
    // Sets the value at the path, making the objects missing on the way; a
    // non-object on the way is replaced by an object (logged).
    void setProperty(const std::string& section, const std::string& path, nlohmann::json value, bool flush = false);
    // Replaces the whole section; null empties it.
    void setObject(const std::string& section, nlohmann::json value, bool flush = false);

    // Writes the store to disk; false (logged) when the disk refused.
    bool flush();
    // A failed flush waits for the next write.
    bool flushPending() const { return flushPending_; }

    const std::string& name() const { return name_; }

private:
    explicit SharedObjectManager(std::string name) : name_(std::move(name)) {}
    plat::LocalStore& store() const;
    void written(const std::string& section, bool flushNow);

    std::string name_;
    bool flushPending_ = false;
};

}  // namespace okey
