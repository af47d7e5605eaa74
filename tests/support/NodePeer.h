#pragma once
// Runs one Node.js protocol peer from tests/peers as a child process, reads
// the lines it prints, and ends it (by its own pid) when the test is done:
// its standard input closes, which every peer takes as the end.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace okey::transport::testing {

class NodePeer {
public:
    NodePeer() = default;
    NodePeer(const NodePeer&) = delete;
    NodePeer& operator=(const NodePeer&) = delete;
    ~NodePeer() { stop(); }

    static std::string peersDir() { return std::string(OKEY_SOURCE_DIR) + "/tests/peers"; }
    // Empty when the peer can run here, else why not.
    static std::string missing(std::string_view package) {
        if (system("node --version >/dev/null 2>&1") != 0) return "node is not installed";
        if (!std::filesystem::exists(peersDir() + "/node_modules/" + std::string(package)))
            return "run npm ci in tests/peers";
        return "";
    }

    // Starts `node <script> <args...>` and waits for its "PORT <n>" line.
    bool start(const std::string& script, int timeoutMs = 10000) { return start(script, {}, timeoutMs); }
    bool start(const std::string& script, const std::vector<std::string>& args, int timeoutMs = 10000) {
        // A peer started again reads only the new process's lines.
        lines_.clear();
        pending_.clear();
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return false;
        pid_ = fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            const std::string path = peersDir() + "/" + script;
            std::vector<char*> argv{const_cast<char*>("node"), const_cast<char*>(path.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execvp("node", argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        stdin_ = in[1];
        stdout_ = out[0];
        fcntl(stdout_, F_SETFL, fcntl(stdout_, F_GETFL) | O_NONBLOCK);
        std::string line;
        if (!waitForLine("PORT ", timeoutMs, &line)) return false;
        port_ = static_cast<uint16_t>(std::stoi(line.substr(5)));
        return true;
    }

    uint16_t port() const { return port_; }

    // Reads what has arrived without blocking.
    void poll() {
        if (stdout_ < 0) return;
        char buf[4096];
        while (true) {
            const ssize_t n = read(stdout_, buf, sizeof buf);
            if (n <= 0) break;
            pending_.append(buf, static_cast<std::size_t>(n));
        }
        std::size_t nl;
        while ((nl = pending_.find('\n')) != std::string::npos) {
            lines_.push_back(pending_.substr(0, nl));
            pending_.erase(0, nl + 1);
        }
    }
    const std::vector<std::string>& lines() {
        poll();
        return lines_;
    }
    bool hasLine(std::string_view prefix, std::string* found = nullptr) {
        for (const std::string& l : lines())
            if (l.starts_with(prefix)) {
                if (found) *found = l;
                return true;
            }
        return false;
    }
    bool waitForLine(std::string_view prefix, int timeoutMs, std::string* found = nullptr) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!hasLine(prefix, found)) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            pollfd p{stdout_, POLLIN, 0};
            ::poll(&p, 1, 20);
        }
        return true;
    }

    void stop() {
        if (stdin_ >= 0) close(stdin_);  // the peer exits when its input ends
        stdin_ = -1;
        if (pid_ > 0) {
            int status = 0;
            for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i) {
                pollfd none{-1, 0, 0};
                ::poll(&none, 0, 20);
                if (i == 99) {
                    kill(pid_, SIGKILL);
                    waitpid(pid_, &status, 0);
                }
            }
        }
        pid_ = -1;
        if (stdout_ >= 0) close(stdout_);
        stdout_ = -1;
    }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    uint16_t port_ = 0;
    std::string pending_;
    std::vector<std::string> lines_;
};

}  // namespace okey::transport::testing
