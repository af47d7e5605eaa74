#pragma once
// Named persistent stores of JSON values. Each store is one file,
// <data folder>/<name>.json, whose top-level keys are its sections. It is
// read at first use and held in memory; flush() writes it atomically
// (temporary file, fsync, rename), so a failed write leaves the old file
// whole. A file that cannot be read as a JSON object is moved aside to
// <name>.json.corrupt and the store starts empty: the user's data is never
// overwritten without a copy.
//
// The files hold the sign-in token, so they are made readable by the user
// alone (0600, folders 0700).

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace plat {

struct FlushResult {
    bool ok = true;
    std::string error;  // why it failed, for the log
    explicit operator bool() const { return ok; }
};

class LocalStore {
public:
    // A store in `folder`. The name must be a plain file name (no path parts).
    LocalStore(std::filesystem::path folder, std::string name);
    LocalStore(const LocalStore&) = delete;
    LocalStore& operator=(const LocalStore&) = delete;

    // The store of this name in the data folder, the same object on every call.
    static LocalStore& named(const std::string& name);
    // The data folder for named stores; set once at start (it closes the stores open so far).
    static void setDataFolder(std::filesystem::path folder);
    static const std::filesystem::path& dataFolder();
    // Forgets every named store without writing it (tests, change of folder).
    static void closeAll();

    const std::string& name() const { return name_; }
    std::filesystem::path path() const { return folder_ / (name_ + ".json"); }

    // The section's value, or null when the store has no such section.
    nlohmann::json get(const std::string& section) const;
    // The same without a copy; null when absent. Valid until the next write.
    const nlohmann::json* find(const std::string& section) const;
    bool has(const std::string& section) const;
    void set(const std::string& section, nlohmann::json value);
    void remove(const std::string& section);
    void clear();
    // The whole store: an object of sections.
    const nlohmann::json& data() const;

    FlushResult flush();
    // Where the unreadable file found at first use was moved, if one was.
    const std::filesystem::path& setAside() const { return setAside_; }

private:
    void load() const;

    std::filesystem::path folder_;
    std::string name_;
    mutable nlohmann::json data_ = nlohmann::json::object();
    mutable bool loaded_ = false;
    // An unreadable file that could not be moved aside: flushing would destroy it.
    mutable std::string blocked_;
    mutable std::filesystem::path setAside_;
};

}  // namespace plat
