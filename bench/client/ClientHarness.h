#pragma once
// What the client benchmarks share: child processes with their output on a
// pipe, their CPU time and resident memory from /proc, a bare SDL window with
// a GLES context (what any client of this kind costs before it does anything),
// and the local game server with a few REST calls to it.

#include <SDL.h>
#include <curl/curl.h>
#include <epoxy/gl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace bench {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

// The bare window: what SDL, EGL and the GL driver cost with nothing drawn on them.
inline int bareWindow() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WIDTH, HEIGHT,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!w) return 1;
    SDL_GLContext c = SDL_GL_CreateContext(w);
    if (!c) return 1;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    SDL_GL_SwapWindow(w);
    std::printf("READY\n");
    std::fflush(stdout);
    // Until the parent ends it.
    for (;;) SDL_WaitEventTimeout(nullptr, 1000);
}

struct Child {
    pid_t pid = -1;
    int out = -1;  // its standard output and error
    int in = -1;   // its standard input (kept open: the game server ends with it)
};

inline Child spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    int outFds[2], inFds[2];
    if (pipe(outFds) != 0 || pipe(inFds) != 0) return {};
    Child c;
    c.pid = fork();
    if (c.pid == 0) {
        dup2(outFds[1], 1);
        dup2(outFds[1], 2);
        dup2(inFds[0], 0);
        close(outFds[0]);
        close(inFds[1]);
        for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(outFds[1]);
    close(inFds[0]);
    c.out = outFds[0];
    c.in = inFds[1];
    return c;
}

inline void stop(Child& c) {
    if (c.pid <= 0) return;
    kill(c.pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 50 && waitpid(c.pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (waitpid(c.pid, &status, WNOHANG) == 0) {
        kill(c.pid, SIGKILL);
        waitpid(c.pid, &status, 0);
    }
    c.pid = -1;
    if (c.in >= 0) close(c.in);
    c.in = -1;
}

inline bool alive(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

// utime + stime in clock ticks.
inline std::optional<long long> cpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = all.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    return utime + stime;
}

inline double rssMb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// BENCH_CLIENT_ENV: more NAME=VALUE words for the client alone, e.g. a heap profiler's
// LD_PRELOAD, which keeps the client's own pid (a wrapper program would not).
inline void addClientEnv(std::vector<std::string>& env) {
    if (const char* extra = std::getenv("BENCH_CLIENT_ENV")) {
        std::istringstream words(extra);
        for (std::string word; words >> word;) env.push_back(word);
    }
}

// The `count` mappings of `pid` with the most resident memory, one a line ("<kB> kB <name>"),
// anonymous ones named "[anon]" and summed: where the resident set lives.
inline std::string largestMappings(pid_t pid, int count) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
    std::map<std::string, long long> byName;
    std::string line, name;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (!first.empty() && first.back() != ':') {  // a mapping's header: range perms offset dev inode [path]
            std::string perms, offset, dev, inode, path;
            words >> perms >> offset >> dev >> inode;
            std::getline(words, path);
            const auto start = path.find_first_not_of(' ');
            name = start == std::string::npos ? "[anon]" : path.substr(start);
        } else if (first == "Rss:") {
            long long kb = 0;
            words >> kb;
            byName[name] += kb;
        }
    }
    std::vector<std::pair<long long, std::string>> sorted;
    for (const auto& [n, kb] : byName) sorted.emplace_back(kb, n);
    std::sort(sorted.rbegin(), sorted.rend());
    std::string out;
    for (int i = 0; i < count && i < static_cast<int>(sorted.size()); ++i)
        out += "  " + std::to_string(sorted[i].first) + " kB " + sorted[i].second + "\n";
    return out;
}

inline bool waitForLine(int fd, const std::string& needle, int timeoutMs, std::string* seenOut = nullptr) {
    std::string seen;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buf[256];
    while (std::chrono::steady_clock::now() < end) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd, &set);
        timeval tv{0, 100000};
        if (select(fd + 1, &set, nullptr, nullptr, &tv) > 0) {
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) return false;
            seen.append(buf, static_cast<std::size_t>(n));
            if (seen.find(needle) != std::string::npos) {
                if (seenOut) *seenOut = seen;
                return true;
            }
        }
    }
    return false;
}

// Reads a child's log on the side (it must never block on a full pipe),
// counting the lines that hold a word and keeping the last lines of the log.
class LogDrain {
public:
    LogDrain(int fd, std::string counted) : counted_(std::move(counted)) {
        thread_ = std::thread([this, fd] { run(fd); });
    }
    ~LogDrain() { thread_.join(); }  // ends with the child's end of the pipe
    long long count() const { return count_.load(); }
    // How often each reason of the frame log came, most frequent first (a few).
    std::string topReasons(std::size_t n) const {
        std::lock_guard lock(mutex_);
        std::vector<std::pair<std::string, int>> v;
        for (const auto& l : reasons_) {
            auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.first == l; });
            if (it == v.end()) v.emplace_back(l, 1);
            else ++it->second;
        }
        std::sort(v.begin(), v.end(), [](auto& a, auto& b) { return a.second > b.second; });
        std::string out;
        for (std::size_t i = 0; i < v.size() && i < n; ++i) out += "  " + std::to_string(v[i].second) + "x " + v[i].first + "\n";
        return out;
    }
    void clearReasons() {
        std::lock_guard lock(mutex_);
        reasons_.clear();
    }

private:
    void run(int fd) {
        char buf[4096];
        std::string line;
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0) {
            for (ssize_t i = 0; i < n; ++i) {
                if (buf[i] != '\n') {
                    line += buf[i];
                    continue;
                }
                if (line.find(counted_) != std::string::npos) ++count_;
                if (auto at = line.find(" ms (+"); at != std::string::npos) {
                    auto colon = line.find("): ", at);
                    std::lock_guard lock(mutex_);
                    if (colon != std::string::npos && reasons_.size() < 100000) reasons_.push_back(line.substr(colon + 3));
                }
                line.clear();
            }
        }
    }
    std::string counted_;
    std::atomic<long long> count_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> reasons_;
    std::thread thread_;
};

// --- the local game server --------------------------------------------------

inline size_t appendReply(char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

// A request to the server; the reply's body, empty on failure.
inline std::string http(const std::string& method, const std::string& url, const std::string& form = {}) {
    CURL* c = curl_easy_init();
    if (!c) return {};
    std::string body;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, appendReply);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 5000L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    if (method == "POST") {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, form.c_str());
    }
    const CURLcode rc = curl_easy_perform(c);
    curl_easy_cleanup(c);
    return rc == CURLE_OK ? body : std::string();
}

inline std::string formEscape(const std::string& s) {
    CURL* c = curl_easy_init();
    char* e = curl_easy_escape(c, s.c_str(), static_cast<int>(s.size()));
    std::string out = e ? e : "";
    curl_free(e);
    curl_easy_cleanup(c);
    return out;
}

struct GameServer {
    Child child;
    int port = 0;

    // node server.js with the given options; false when it did not come up.
    bool start(const std::vector<std::string>& options) {
        std::vector<std::string> args = {"node", std::string(OKEY_SOURCE_DIR) + "/tests/peers/game-server/server.js", "--port", "0"};
        args.insert(args.end(), options.begin(), options.end());
        child = spawn(args, {});
        std::string seen;
        if (child.pid <= 0 || !waitForLine(child.out, "\n", 20000, &seen)) return false;
        // "PORT <n>"
        const auto at = seen.find("PORT ");
        if (at == std::string::npos) return false;
        port = std::atoi(seen.c_str() + at + 5);
        drain_ = std::thread([fd = child.out] {
            char buf[4096];
            while (read(fd, buf, sizeof buf) > 0) {
            }
        });
        return port > 0;
    }
    ~GameServer() {
        stop(child);
        if (drain_.joinable()) drain_.join();
        if (child.out >= 0) close(child.out);
    }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port); }

private:
    std::thread drain_;
};

// Seconds since the epoch as the server's W3C date-time.
inline std::string w3cTime(std::chrono::system_clock::time_point t) {
    const std::time_t s = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&s, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S.000Z", &tm);
    return buf;
}

}  // namespace bench
