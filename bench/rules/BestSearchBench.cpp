// Time of the best arrangement search on a fixed seeded set of dealt 22-tile
// hands and on the costliest hands at 28 to 30 candidates, beside the literal
// reference on the same set. Ends with one figure line per search.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>

#include "HandGenerator.h"
#include "ReferenceSearch.h"
#include "WorstHands.h"
#include "rules/DeckHelper.h"

namespace {

using namespace okey;

// Fixing the seed keeps the dealt hands the same from run to run, so two timings differ by the
// code and not by the hands.
constexpr std::uint64_t SEED = 20240611;
constexpr std::size_t DEALT_HANDS = 10000;

// Built on the first call and kept for the life of the program. One generator is carried through
// the whole loop, so the hands follow from the seed and their order.
const std::vector<std::vector<Tile>>& dealtHands() {
    static const std::vector<std::vector<Tile>> hands = [] {
        testing::HandGenerator generator(SEED);
        std::vector<std::vector<Tile>> out;
        for (std::size_t i = 0; i < DEALT_HANDS; ++i) out.push_back(generator.dealt(MAX_HAND_TILES));
        return out;
    }();
    return hands;
}

const std::vector<std::vector<Tile>>& worstHands() {
    static const std::vector<std::vector<Tile>> hands = [] {
        std::vector<std::vector<Tile>> out;
        for (const auto& ids : testing::WORST_HANDS) out.push_back(testing::tilesOf(ids));
        return out;
    }();
    return hands;
}

// A fresh copy with the dealt hands first and the worst hands after them. main() gives this one
// set to both searches, so their figures can be compared.
std::vector<std::vector<Tile>> allHands() {
    std::vector<std::vector<Tile>> out = dealtHands();
    out.insert(out.end(), worstHands().begin(), worstHands().end());
    return out;
}

void BM_BestSearchDealt(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        // The index wraps at DEALT_HANDS, so iteration 10000 takes hand 0 again. DoNotOptimize
        // keeps the compiler from dropping a search whose result is not used.
        benchmark::DoNotOptimize(DeckHelper::findBestSerialSets(dealtHands()[i++ % DEALT_HANDS]));
    }
}
BENCHMARK(BM_BestSearchDealt);

void BM_BestSearchWorst(benchmark::State& state) {
    const auto& hand = worstHands()[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) benchmark::DoNotOptimize(DeckHelper::findBestSerialSets(hand));
}
// DenseRange includes both ends, hence the minus one: the arguments run from 0 to the last index,
// and each worst hand gets its own result line.
BENCHMARK(BM_BestSearchWorst)->DenseRange(0, static_cast<int>(testing::WORST_HANDS.size()) - 1);

void BM_ReferenceWorst(benchmark::State& state) {
    const auto& hand = worstHands()[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) benchmark::DoNotOptimize(reference::findBestSerialSets(hand));
}
BENCHMARK(BM_ReferenceWorst)->DenseRange(0, static_cast<int>(testing::WORST_HANDS.size()) - 1);

// Per-hand time: the median of a few runs, so that one interrupt does not
// make the maximum.
template <class Search>
void report(const char* name, const std::vector<std::vector<Tile>>& hands, int runs, Search search) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> perHand;
    // One buffer, overwritten for each hand. runs must be at least 1, because the element at runs
    // / 2 is read below.
    std::vector<double> samples(static_cast<std::size_t>(runs));
    for (const auto& hand : hands) {
        for (auto& s : samples) {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(search(hand));
            s = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        }
        // Only the middle element has to be in its place, so a full sort is not needed: index 1 of
        // 3 runs, index 2 of 5.
        std::nth_element(samples.begin(), samples.begin() + runs / 2, samples.end());
        perHand.push_back(samples[static_cast<std::size_t>(runs / 2)]);
    }
    std::sort(perHand.begin(), perHand.end());
    // The rank is rounded down: of 10 sorted times, q = 0.5 gives 4.5 and so index 4. An empty set
    // of hands is not allowed, as size() - 1 would wrap and back() would have no element.
    auto at = [&](double q) { return perHand[static_cast<std::size_t>(q * static_cast<double>(perHand.size() - 1))]; };
    std::printf("%s p50_us=%.2f p99_us=%.2f max_us=%.2f hands=%zu\n", name, at(0.5), at(0.99), perHand.back(),
                perHand.size());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken out the flags it knows, so whatever is left is a mistyped
    // option and ends the run before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto hands = allHands();
    report("reference-search", hands, 3, [](const std::vector<Tile>& h) { return reference::findBestSerialSets(h); });
    report("best-search", hands, 5, [](const std::vector<Tile>& h) { return DeckHelper::findBestSerialSets(h); });
    return 0;
}
