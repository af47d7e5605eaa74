// Time of one bot request from the text message as it arrives to the reply
// text as it is written: packet parse, the searches, the reply's JSON. The
// requests are seeded dealt hands, the costliest hands the rules benchmark
// knows (with and without an offered tile that keeps them at the limit of
// the exhaustive search), full hands with an offered 23rd tile, and lay-off
// requests against a full map. Ends with one figure line.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "HandGenerator.h"
#include "WorstHands.h"
#include "link/codes/SocketCodes.h"
#include "link/io/IoParser.h"
#include "rules/HarvestMap.h"
#include "table/BotWork.h"

namespace {

using namespace okey;
using nlohmann::json;

constexpr std::uint64_t SEED = 20240612;
constexpr std::size_t DEALT = 3000;

json selection(std::optional<TileId> given) {
    json s = {{"indicator", {{"value", 12}, {"colorIndex", 3}}}, {"okey", {{"value", 13}, {"colorIndex", 3}}}};
    if (given) {
        s["givenBlock"] = {{"colorIndex", *given / 26}, {"value", *given % 13 + 1}, {"isFakeOkey", false},
                           {"isOkey", *given > 103}, {"rawIndex", *given}, {"isClosed", false}};
    }
    return s;
}

std::string message(const json& payload) {
    return "42" + json::array({SocketCodes::GAME_LOGIC::BOT_WORK, payload}).dump();
}

std::string boardMessage(const std::vector<TileId>& hand, std::optional<TileId> given) {
    return message({{"type", "calculateBotBoard"}, {"botId", "bot0001"}, {"roomId", "room0001"}, {"hand", hand},
                    {"selection", selection(given)}});
}

// A map with several options for every tile, as a table full of melds gives.
HarvestMap fullMap() {
    HarvestMap map;
    for (TileId id = 0; id <= LAST_TILE_ID; ++id) {
        for (std::int64_t row = 0; row < 6; ++row) {
            map[id].push_back(HarvestOption{std::nullopt, std::nullopt, std::nullopt, row, 2, row % 2 ? 1 : -1});
            map[id].push_back(HarvestOption{std::nullopt, std::nullopt, std::nullopt, row + 6, 1, std::nullopt});
        }
        map[id].push_back(HarvestOption{true, 1, true, 0, std::nullopt, std::nullopt});
    }
    return map;
}

std::vector<std::string> requests() {
    std::vector<std::string> out;
    std::mt19937_64 rng(SEED);
    testing::HandGenerator generator(SEED);
    auto notIn = [&](const std::vector<TileId>& hand) {
        std::vector<TileId> rest;
        for (TileId id = 0; id <= LAST_TILE_ID; ++id)
            if (std::find(hand.begin(), hand.end(), id) == hand.end()) rest.push_back(id);
        return rest[rng() % rest.size()];
    };
    for (std::size_t i = 0; i < DEALT; ++i) {
        std::vector<TileId> hand;
        for (const Tile& t : generator.dealt(MAX_HAND_TILES)) hand.push_back(t.rawIndex);
        out.push_back(boardMessage(hand, i % 2 ? std::optional<TileId>(notIn(hand)) : std::nullopt));
    }
    for (const auto& hand : testing::WORST_HANDS) {
        out.push_back(boardMessage(hand, std::nullopt));
        // Every tile the hand lacks, offered in turn: the costliest of them is
        // searched exhaustively with 23 tiles.
        for (TileId id = 0; id <= LAST_TILE_ID; ++id)
            if (std::find(hand.begin(), hand.end(), id) == hand.end()) out.push_back(boardMessage(hand, id));
    }
    for (std::size_t i = 0; i < 200; ++i) {
        std::vector<TileId> hand;
        for (const Tile& t : generator.dealt(MAX_HAND_TILES)) hand.push_back(t.rawIndex);
        out.push_back(message({{"type", "calculateHarvestBlocks"}, {"botId", "bot0002"}, {"roomId", "room0001"},
                               {"hand", hand}}));
    }
    return out;
}

const HarvestMap& map() {
    static const HarvestMap m = fullMap();
    return m;
}

// The whole path; an empty text for a request that is refused.
std::string handle(const std::string& text) {
    const IoPacket packet = IoParser::parseUTF(text);
    if (!packet.data.is_array() || packet.data.size() < 2) return {};
    std::string error;
    const auto reply = BotWork::reply(packet.data[1], &map(), error);
    if (!reply) return {};
    nlohmann::ordered_json event = nlohmann::ordered_json::array();
    event.push_back(SocketCodes::REQUEST::BOT_WORK_DONE);
    event.push_back(*reply);
    return "42" + event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void BM_BotWork(benchmark::State& state) {
    static const std::vector<std::string> all = requests();
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(handle(all[i++ % all.size()]));
}
BENCHMARK(BM_BotWork);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    using Clock = std::chrono::steady_clock;
    const std::vector<std::string> all = requests();
    std::vector<double> perRequest;
    std::vector<double> samples(5);
    std::size_t refused = 0;
    for (const std::string& text : all) {
        for (auto& s : samples) {
            const auto start = Clock::now();
            const std::string reply = handle(text);
            s = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            if (reply.empty()) ++refused;
            benchmark::DoNotOptimize(reply);
        }
        // The median of a few runs, so that one interrupt does not make the maximum.
        std::nth_element(samples.begin(), samples.begin() + 2, samples.end());
        perRequest.push_back(samples[2]);
    }
    std::sort(perRequest.begin(), perRequest.end());
    auto at = [&](double q) { return perRequest[static_cast<std::size_t>(q * static_cast<double>(perRequest.size() - 1))]; };
    if (refused) std::fprintf(stderr, "bot-work: %zu requests refused\n", refused);
    std::printf("bot-work p50_us=%.0f p99_us=%.0f max_us=%.0f requests=%zu\n", at(0.5), at(0.99), perRequest.back(),
                perRequest.size());
    return refused ? 1 : 0;
}
