// Decoding of received realtime packets (the Engine.IO and Socket.IO types,
// then the JSON payload) on a fixed mix of what a table sends: heartbeats,
// small events and 2 KB state events. The same packets go through Node's
// engine.io-parser (the version tests/peers pins) with JSON.parse, in the
// same run, so the two figures come from one machine at one time.
//
// Ends with: packet-decode ours_per_s=<n> node_per_s=<n> ratio=<ours/node>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "link/io/IoParser.h"

namespace {

constexpr int RUN_MS = 500;
constexpr int ROUNDS = 6;

// Keys in the order the server writes them, not sorted.
using Json = nlohmann::ordered_json;

// A table's state as the server sends it after a reconnection: about 2 KB.
std::string stateEvent(int round) {
    Json players = Json::array();
    for (int seat = 0; seat < 4; ++seat) {
        players.push_back({{"_id", "5f1c9a" + std::to_string(1000 + seat * 7 + round)},
                           {"name", seat == 1 ? "Ayşe Yılmaz" : "Oyuncu " + std::to_string(seat)},
                           {"seatIndex", seat},
                           {"coin", 125000 + seat * 3100 + round},
                           {"level", 12 + seat},
                           {"photo", "https://example.invalid/p/" + std::to_string(seat) + ".jpg"},
                           {"isBot", seat == 3},
                           {"score", {{"total", 101 - seat * 17}, {"rounds", {45, -12, 68}}}}});
    }
    Json rack = Json::array();
    for (int i = 0; i < 21; ++i) rack.push_back({{"n", 1 + (i * 5 + round) % 13}, {"c", i % 4}, {"okey", i == 7}});
    Json discards = Json::array();
    for (int i = 0; i < 18; ++i) discards.push_back({{"n", 1 + (i * 3) % 13}, {"c", (i + 1) % 4}, {"seat", i % 4}});
    Json state = {{"roomId", "r-" + std::to_string(4821 + round)},
                            {"turnSlot", round % 4},
                            {"remainingTime", 27.5},
                            {"indicator", {{"n", 9}, {"c", 2}}},
                            {"players", players},
                            {"rack", rack},
                            {"discards", discards},
                            {"melds", Json::array({{{"type", "run"}, {"tiles", {3, 4, 5, 6}}}})},
                            {"pot", 40000},
                            {"rules", {{"doubles", true}, {"folding", false}, {"minOpen", 101}}}};
    std::string text = "42";
    text += Json::array({130, state}).dump();
    return text;
}

// Per 10 packets: 2 heartbeats, 6 small events, 2 state events.
std::vector<std::string> mix() {
    std::vector<std::string> out;
    for (int round = 0; round < 10; ++round) {
        out.push_back("3");
        out.push_back("2");
        for (int i = 0; i < 6; ++i) {
            const int code = i % 2 ? 128 : 113;
            std::string text = "42";
            text += Json::array({code, {{"turnSlot", (round + i) % 4},
                                                  {"tile", {{"n", 1 + (round * 3 + i) % 13}, {"c", i % 4}}},
                                                  {"time", 30}}})
                        .dump();
            out.push_back(std::move(text));
        }
        out.push_back(stateEvent(round));
        out.push_back(stateEvent(round + 100));
    }
    return out;
}

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Packets decoded per second of this thread's CPU time, over a run of about durationMs.
double oursPerSecond(const std::vector<std::string>& packets, int durationMs) {
    using clock = std::chrono::steady_clock;
    std::size_t sink = 0;
    std::size_t rounds = 0;
    const auto end = clock::now() + std::chrono::milliseconds(durationMs);
    const double start = cpuMs();
    while (clock::now() < end) {
        for (const auto& text : packets) {
            const okey::IoPacket p = okey::IoParser::parseUTF(text);
            sink += p.data.is_array() ? p.data.size() : 1;
        }
        ++rounds;
    }
    const double spent = cpuMs() - start;
    if (sink == 0) std::fputs("", stderr);  // keeps the work
    return static_cast<double>(rounds * packets.size()) / (spent / 1000.0);
}

// Node, kept running beside us and asked for one run at a time.
class NodeSide {
public:
    explicit NodeSide(const std::vector<std::string>& packets) {
        file_ = std::filesystem::temp_directory_path() / ("okey-packet-mix-" + std::to_string(getpid()) + ".json");
        std::ofstream(file_) << nlohmann::json(packets).dump();
        int toNode[2], fromNode[2];
        if (pipe(toNode) != 0 || pipe(fromNode) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toNode[0], 0);
            dup2(fromNode[1], 1);
            close(toNode[1]);
            close(fromNode[0]);
            const std::string script = std::string(OKEY_SOURCE_DIR) + "/bench/link/packet-decode.js";
            execlp("node", "node", script.c_str(), file_.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toNode[0]);
        close(fromNode[1]);
        in_ = fdopen(toNode[1], "w");
        out_ = fdopen(fromNode[0], "r");
    }
    ~NodeSide() {
        if (in_) fclose(in_);  // its standard input ends: it exits
        if (out_) fclose(out_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        std::filesystem::remove(file_);
    }
    // 0 when node gives no figure.
    double perSecond(int durationMs) {
        if (!in_ || !out_) return 0;
        std::fprintf(in_, "run %d\n", durationMs);
        std::fflush(in_);
        char line[256];
        if (!std::fgets(line, sizeof line, out_)) return 0;
        const char* at = std::strstr(line, "node_per_s=");
        return at ? std::strtod(at + 11, nullptr) : 0;
    }

private:
    std::filesystem::path file_;
    pid_t pid_ = -1;
    FILE* in_ = nullptr;
    FILE* out_ = nullptr;
};

}  // namespace

int main() {
    const std::vector<std::string> packets = mix();
    std::size_t bytes = 0;
    for (const auto& p : packets) bytes += p.size();
    std::fprintf(stderr, "packet-decode: %zu packets, %zu bytes per round, state events of %zu bytes\n", packets.size(),
                 bytes, stateEvent(0).size());
    NodeSide node(packets);
    oursPerSecond(packets, 300);  // warm-up, as node has
    // Turn about, several times: the best run of each side is the one the
    // rest of the machine disturbed least.
    double bestOurs = 0, bestNode = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        bestOurs = std::max(bestOurs, oursPerSecond(packets, RUN_MS));
        bestNode = std::max(bestNode, node.perSecond(RUN_MS));
    }
    if (bestNode <= 0) {
        std::fprintf(stderr, "packet-decode: node gave no figure (is node installed, and npm ci run in tests/peers?)\n");
        return 1;
    }
    std::printf("packet-decode ours_per_s=%.0f node_per_s=%.0f ratio=%.2f\n", bestOurs, bestNode, bestOurs / bestNode);
    return 0;
}
