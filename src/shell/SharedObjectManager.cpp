/*
 * Keeps JSON sections in a named local store and gives access to them through one shared object.
 * Both setters hand the store a whole section and then pass through written(), which flushes if
 * needed and announces the change. A failed flush is remembered in flushPending_, so the next
 * write of any section repeats it. The user hook lives in its own slot, outside the object, and
 * survives resetInstance().
 */
#include "shell/SharedObjectManager.h"

#include <stdexcept>
#include <vector>

#include "platform/core/Logger.h"
#include "platform/store/LocalStore.h"
#include "shell/GlobalSignalPool.h"

namespace okey {

namespace {
std::unique_ptr<SharedObjectManager>& instanceSlot() {
    static std::unique_ptr<SharedObjectManager> slot;
    return slot;
}
std::function<void()>& userHook() {
    static std::function<void()> hook;
    return hook;
}

// "a.b.c" -> {"a", "b", "c"}; an empty path has no keys.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> keys;
    if (path.empty()) return keys;
    std::size_t from = 0;
    while (true) {
        std::size_t dot = path.find('.', from);
        // Without a further dot the rest of the path is the last key. Empty keys are kept: "a..b"
        // gives "a", "" and "b".
        keys.push_back(path.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
        if (dot == std::string::npos) break;
        from = dot + 1;
    }
    return keys;
}
}  // namespace

SharedObjectManager& SharedObjectManager::getInstance(const std::string& name) {
    auto& slot = instanceSlot();
    if (!slot) {
        // The name counts only while the slot is empty; once the store object exists, even an
        // empty name is accepted.
        if (name.empty()) throw std::invalid_argument(NO_NAME_ERROR);
        // The constructor is private, so std::make_unique could not call it.
        slot.reset(new SharedObjectManager(name));
    }
    return *slot;
}

bool SharedObjectManager::hasInstance() { return instanceSlot() != nullptr; }
// References handed out earlier by getInstance() dangle after this.
void SharedObjectManager::resetInstance() { instanceSlot().reset(); }
void SharedObjectManager::setUserWrittenHook(std::function<void()> hook) { userHook() = std::move(hook); }

plat::LocalStore& SharedObjectManager::store() const { return plat::LocalStore::named(name_); }

nlohmann::json SharedObjectManager::getObject(const std::string& section) const { return store().get(section); }

nlohmann::json SharedObjectManager::getProperty(const std::string& section, const std::string& path,
                                                const nlohmann::json& defaultValue) const {
    // Walks by pointer and copies only the value it returns. An empty path takes no step and gives
    // the whole section.
    const nlohmann::json* at = store().find(section);
    if (!at || at->is_null()) return defaultValue;
    for (const auto& key : splitPath(path)) {
        if (!at->is_object()) return defaultValue;
        auto it = at->find(key);
        if (it == at->end() || it->is_null()) return defaultValue;
        at = &*it;
    }
    return *at;
}

void SharedObjectManager::setProperty(const std::string& section, const std::string& path, nlohmann::json value,
                                      bool flushNow) {
    // Works on a copy, so the store receives the section only once the whole path is in place.
    nlohmann::json root = store().get(section);
    if (root.is_null()) root = nlohmann::json::object();
    const auto keys = splitPath(path);
    if (!keys.empty()) {
        if (!root.is_object()) {
            plat::Logger::warning("SharedObjectManager: section " + section + " held no object; replaced");
            root = nlohmann::json::object();
        }
        nlohmann::json* at = &root;
        // Stops before the last key, which is assigned after the loop: for
        // "timers.coin_bonus_time" it only makes sure that "timers" is an object.
        for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
            nlohmann::json& next = (*at)[keys[i]];
            // operator[] adds a missing key as null, so a null is filled silently, while a number
            // or text is logged before it is replaced.
            if (!next.is_object()) {
                if (!next.is_null())
                    plat::Logger::warning("SharedObjectManager: " + section + " " + path + ": " + keys[i] +
                                          " held no object; replaced");
                next = nlohmann::json::object();
            }
            at = &next;
        }
        (*at)[keys.back()] = std::move(value);
    }
    store().set(section, std::move(root));
    written(section, flushNow);
}

void SharedObjectManager::setObject(const std::string& section, nlohmann::json value, bool flushNow) {
    if (value.is_null()) store().remove(section);
    else store().set(section, std::move(value));
    written(section, flushNow);
}

bool SharedObjectManager::flush() {
    plat::FlushResult result = store().flush();
    flushPending_ = !result.ok;
    if (!result.ok) plat::Logger::error("Flush.error :: " + result.error);
    return result.ok;
}

void SharedObjectManager::written(const std::string& section, bool flushNow) {
    // The outcome does not hold back the announcements below, as the new value is already set in
    // the store.
    if (flushNow || flushPending_) flush();
    if (section == "user") {
        if (auto& hook = userHook()) hook();
        GlobalSignalPool::userUpdated.dispatch();
    } else if (section == "client") {
        GlobalSignalPool::clientUpdated.dispatch();
    }
}

}  // namespace okey
