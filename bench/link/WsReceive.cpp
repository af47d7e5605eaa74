// Receiving large binary messages: 1 MiB each, sent by the ws-peer of
// tests/peers on 127.0.0.1 as fast as the connection takes them. Our
// transport (over the platform's socket, on the runtime's loop) and Node's
// `ws` client at the version tests/peers pins take turns on the same peer in
// the same run; each figure is the median of its rounds.
//
// Our loop is driven frame after frame, as the tests' pump does: the figure
// is what the socket and the transport cost, not the frame rate's pacing.
// For comparison one more round runs under the loop as the client runs it
// (one network poll per frame, at most 60 a second), reported on stderr.
//
// Ends with: ws-receive ours_mib_s=<n> node_mib_s=<n> ratio=<ours/node>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "link/websocket/WebSocket.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "support/NodePeer.h"

namespace {

constexpr int ROUNDS = 7;
constexpr int MESSAGES = 192;
constexpr std::size_t MESSAGE_BYTES = 1024 * 1024;
constexpr double MIB = 1024.0 * 1024.0;

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Node's client, kept running beside us and asked for one round at a time.
class NodeClient {
public:
    explicit NodeClient(uint16_t port) {
        int toNode[2], fromNode[2];
        if (pipe(toNode) != 0 || pipe(fromNode) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toNode[0], 0);
            dup2(fromNode[1], 1);
            close(toNode[1]);
            close(fromNode[0]);
            const std::string script = std::string(OKEY_SOURCE_DIR) + "/bench/link/ws-receive.js";
            const std::string portText = std::to_string(port);
            execlp("node", "node", script.c_str(), portText.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toNode[0]);
        close(fromNode[1]);
        in_ = fdopen(toNode[1], "w");
        out_ = fdopen(fromNode[0], "r");
        char line[256];
        ready_ = out_ && std::fgets(line, sizeof line, out_) && std::strncmp(line, "READY", 5) == 0;
    }
    ~NodeClient() {
        if (in_) fclose(in_);  // its standard input ends: it exits
        if (out_) fclose(out_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    bool ready() const { return ready_; }
    // 0 when node gives no figure.
    double mibPerSecond(int count, std::size_t bytes) {
        if (!ready_) return 0;
        std::fprintf(in_, "run %d %zu\n", count, bytes);
        std::fflush(in_);
        char line[256];
        if (!std::fgets(line, sizeof line, out_)) return 0;
        const char* at = std::strstr(line, "node_mib_s=");
        return at ? std::strtod(at + 11, nullptr) : 0;
    }

private:
    pid_t pid_ = -1;
    FILE* in_ = nullptr;
    FILE* out_ = nullptr;
    bool ready_ = false;
};

class OurClient {
public:
    explicit OurClient(uint16_t port) : ws_("ws://127.0.0.1:" + std::to_string(port) + "/", "*") {
        bag_ += ws_.message.add([this](const okey::transport::WebSocketMessage& m) {
            if (m.isText()) return;
            bytes_ += m.binaryData.size();
            if (++received_ >= target_ && paced_) runtime_.quit();
        });
        bag_ += ws_.closed.add([this] {
            closed_ = true;
            if (paced_) runtime_.quit();
        });
        ws_.connect();
        pump([&] { return ws_.connected() || closed_; }, 10000);
    }
    bool ready() const { return ws_.connected(); }
    double mibPerSecond(int count, std::size_t bytes) {
        received_ = 0;
        bytes_ = 0;
        target_ = count;
        const auto start = Clock::now();
        ws_.sendUTF("cmd:stream:" + std::to_string(count) + ":" + std::to_string(bytes));
        if (!pump([&] { return received_ >= count || closed_; }, 60000) || closed_) return 0;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        return static_cast<double>(bytes_) / MIB / seconds;
    }

    // One round under runtime.run(), the client's own loop; the runtime
    // cannot run again after it.
    double pacedMibPerSecond(int count, std::size_t bytes) {
        received_ = 0;
        bytes_ = 0;
        target_ = count;
        paced_ = true;
        const auto start = Clock::now();
        ws_.sendUTF("cmd:stream:" + std::to_string(count) + ":" + std::to_string(bytes));
        runtime_.run();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        return received_ >= count ? static_cast<double>(bytes_) / MIB / seconds : 0;
    }

private:
    template <typename Done>
    bool pump(Done done, int timeoutMs) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (Clock::now() >= deadline) return false;
            runtime_.runFrame();
        }
        return true;
    }

    plat::RealClock clock_;
    plat::Runtime runtime_{clock_};
    okey::transport::WebSocket ws_;
    plat::ConnectionBag bag_;
    int received_ = 0;
    int target_ = 0;
    bool paced_ = false;
    std::size_t bytes_ = 0;
    bool closed_ = false;
};

}  // namespace

int main() {
    plat::Logger::setSink([](plat::LogLevel level, const std::string& line) {
        if (level >= plat::LogLevel::Warning) std::fprintf(stderr, "%s\n", line.c_str());
    });
    okey::transport::testing::NodePeer peer;
    if (!peer.start("ws-peer.js")) {
        std::fprintf(stderr, "ws-receive: the ws peer did not start (is node installed, and npm ci run in tests/peers?)\n");
        return 1;
    }
    OurClient ours(peer.port());
    NodeClient node(peer.port());
    if (!ours.ready() || !node.ready()) {
        std::fprintf(stderr, "ws-receive: a client did not connect (ours %d, node %d)\n", ours.ready(), node.ready());
        return 1;
    }
    // Warm-up, then turn about: both sides meet the same moments of a busy machine.
    ours.mibPerSecond(MESSAGES / 4, MESSAGE_BYTES);
    node.mibPerSecond(MESSAGES / 4, MESSAGE_BYTES);
    std::vector<double> oursRuns, nodeRuns;
    for (int round = 0; round < ROUNDS; ++round) {
        oursRuns.push_back(ours.mibPerSecond(MESSAGES, MESSAGE_BYTES));
        nodeRuns.push_back(node.mibPerSecond(MESSAGES, MESSAGE_BYTES));
        std::fprintf(stderr, "ws-receive: round %d ours %.0f node %.0f MiB/s\n", round + 1, oursRuns.back(),
                     nodeRuns.back());
    }
    const double o = median(oursRuns);
    const double n = median(nodeRuns);
    if (o <= 0 || n <= 0) {
        std::fprintf(stderr, "ws-receive: a side gave no figure\n");
        return 1;
    }
    OurClient paced(peer.port());
    if (paced.ready()) {
        std::fprintf(stderr, "ws-receive: under the client's frame-paced loop ours %.0f MiB/s\n",
                     paced.pacedMibPerSecond(MESSAGES, MESSAGE_BYTES));
    }
    std::printf("ws-receive ours_mib_s=%.0f node_mib_s=%.0f ratio=%.2f\n", o, n, o / n);
    return 0;
}
