/*
 * Keeps JSON sections in memory and ties them to one file per store, read on first access and
 * replaced as a whole by flush(). Every accessor goes through load(), which either fills the data,
 * finds no file, or moves a bad file aside; if that move fails, the store still works in memory
 * but flush() refuses. Changes reach the disk only through flush(). Named stores live in one
 * process-wide registry that has no locking, as do the stores themselves.
 */
#include "platform/store/LocalStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/core/Logger.h"

namespace fs = std::filesystem;

namespace plat {

namespace {
// Stores are held by pointer, so references given out by named() stay valid while the map grows.
struct Registry {
    fs::path folder;
    std::map<std::string, std::unique_ptr<LocalStore>> stores;
};
Registry& registry() {
    static Registry r;
    return r;
}

// Reads errno as it is now, so call it before anything else that may change it.
std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// The name becomes part of a file name; a separator in it could lead out of the folder.
bool validName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

// Moves an unreadable file aside without replacing an earlier copy.
bool moveAside(const fs::path& file, fs::path& movedTo, std::string& error) {
    std::error_code ec;
    // Tries "x.json.corrupt", then "x.json.corrupt.1" up to ".99". A name whose existence cannot
    // be determined is skipped like a taken one, while a failed rename ends the search.
    for (int i = 0; i < 100; ++i) {
        fs::path target = file;
        target += i == 0 ? ".corrupt" : ".corrupt." + std::to_string(i);
        if (fs::exists(target, ec) || ec) continue;
        fs::rename(file, target, ec);
        if (!ec) {
            movedTo = target;
            return true;
        }
        error = "cannot move " + file.string() + " aside: " + ec.message();
        return false;
    }
    error = "cannot move " + file.string() + " aside: too many earlier copies";
    return false;
}

bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        // write() may take only part of the text, or be interrupted by a signal before taking
        // anything; both cases go round again.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

LocalStore::LocalStore(fs::path folder, std::string name) : folder_(std::move(folder)), name_(std::move(name)) {
    // Tests the member, since the parameter has already been moved from.
    if (!validName(name_)) throw std::invalid_argument("LocalStore: invalid store name \"" + name_ + "\"");
}

LocalStore& LocalStore::named(const std::string& name) {
    auto& r = registry();
    auto it = r.stores.find(name);
    if (it != r.stores.end()) return *it->second;
    // The folder is needed only to create a store. One created earlier keeps the folder it was
    // given.
    if (r.folder.empty()) throw std::logic_error("LocalStore: no data folder set");
    auto store = std::make_unique<LocalStore>(r.folder, name);
    LocalStore& ref = *store;
    r.stores.emplace(name, std::move(store));
    return ref;
}

void LocalStore::setDataFolder(fs::path folder) { registry().folder = std::move(folder); }
const fs::path& LocalStore::dataFolder() { return registry().folder; }
// Destroys the stores, so references obtained from named() must not be used afterwards.
void LocalStore::closeAll() { registry().stores.clear(); }

void LocalStore::load() const {
    if (loaded_) return;
    // Set before the work, so a bad file is handled and logged once, not on every access.
    loaded_ = true;
    const fs::path file = path();
    std::error_code ec;
    auto st = fs::status(file, ec);
    // A missing file is the normal first run. It is tested before ec, because the library may
    // report it there as well.
    if (st.type() == fs::file_type::not_found) return;

    std::string problem;
    if (ec) {
        problem = ec.message();
    } else if (st.type() != fs::file_type::regular) {
        problem = "not a regular file";
    } else {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in.good() && !in.eof()) {
            problem = "cannot be read";
        } else {
            // The false argument turns off exceptions, giving a discarded value instead. An empty
            // file also ends up here as invalid JSON and is moved aside.
            auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
            if (parsed.is_discarded())
                problem = "not valid JSON";
            else if (!parsed.is_object())
                problem = "not a JSON object";
            else
                data_ = std::move(parsed);
        }
    }
    if (problem.empty()) return;

    std::string error;
    if (moveAside(file, setAside_, error)) {
        Logger::warning("store " + name_ + ": " + file.string() + " " + problem + "; kept as " + setAside_.string() +
                        ", starting empty");
    } else {
        // Stays set for the life of this object, so each later flush() returns this text.
        blocked_ = "store " + name_ + ": " + file.string() + " " + problem + " and " + error;
        Logger::error(blocked_);
    }
}

nlohmann::json LocalStore::get(const std::string& section) const {
    const nlohmann::json* v = find(section);
    return v ? *v : nlohmann::json();
}

const nlohmann::json* LocalStore::find(const std::string& section) const {
    load();
    auto it = data_.find(section);
    return it == data_.end() ? nullptr : &*it;
}

bool LocalStore::has(const std::string& section) const { return find(section) != nullptr; }

void LocalStore::set(const std::string& section, nlohmann::json value) {
    load();
    data_[section] = std::move(value);
}

void LocalStore::remove(const std::string& section) {
    load();
    data_.erase(section);
}

void LocalStore::clear() {
    load();
    data_ = nlohmann::json::object();
}

const nlohmann::json& LocalStore::data() const {
    load();
    return data_;
}

FlushResult LocalStore::flush() {
    // Needed even when nothing was read yet: otherwise an untouched store would replace its
    // existing file with an empty object.
    load();
    if (!blocked_.empty()) return {false, blocked_};

    std::error_code ec;
    if (!fs::exists(folder_, ec)) {
        // create_directories also returns false when the folder already exists, so only a false
        // result together with an error code counts as failure.
        if (!fs::create_directories(folder_, ec) && ec) return {false, "cannot create " + folder_.string() + ": " + ec.message()};
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::replace, ec);
    }

    // Text that is not valid UTF-8 (from the server) is written replaced, not refused.
    std::string text = data_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';

    const fs::path target = path();
    // The temporary file sits in the same folder because rename() is atomic only within one file
    // system. mkostemp overwrites the X's in place, so tmp then holds the real name.
    std::string tmp = (folder_ / (name_ + ".json.tmp-XXXXXX")).string();
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return {false, errnoText("cannot create a temporary file in " + folder_.string())};
    auto fail = [&](const std::string& what) {
        // The message is built first, as close() and unlink() may change errno.
        FlushResult r{false, errnoText(what + " " + tmp)};
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        return r;
    };
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) return fail("cannot set the mode of");
    if (!writeAll(fd, text)) return fail("cannot write");
    // The contents must be on disk before the rename, or a crash could leave the final name on
    // incomplete data.
    if (::fsync(fd) != 0) return fail("cannot sync");
    int closing = fd;
    // Cleared before closing so that fail() does not close the descriptor twice; its number might
    // by then belong to another file.
    fd = -1;
    if (::close(closing) != 0) return fail("cannot close");
    if (::rename(tmp.c_str(), target.c_str()) != 0) return fail("cannot rename over " + target.string() + " from");

    // The rename itself is durable only once the folder is synced.
    int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so trouble syncing the folder does not turn the result
    // into a failure.
    if (dir >= 0) {
        if (::fsync(dir) != 0) Logger::warning(errnoText("store " + name_ + ": cannot sync " + folder_.string()));
        ::close(dir);
    }
    return {};
}

}  // namespace plat
