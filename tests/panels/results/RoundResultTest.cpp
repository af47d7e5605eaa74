// The ranks the client gives a result's entries, the local player's win or
// loss, and reading the server's result without trusting it.
#include <gtest/gtest.h>

#include <vector>

#include "panels/RoundResult.h"

namespace okey::test {
namespace {

using nlohmann::json;

// Rank and reward keep their defaults here, so the ranks the tests look at come from assignRanks
// alone.
ResultEntry entry(std::string id, double score) {
    ResultEntry e;
    e.userId = std::move(id);
    e.score = score;
    return e;
}

// A score that is not higher than those before it shares their rank. For 10, 5, 20 the 5 does not
// exceed 10 and stays at rank 1, then 20 exceeds both and gets 2. A tie leaves no gap, so 10, 10,
// 25 gives 1, 1, 2 and not 1, 1, 3.
TEST(RoundResultTest, RanksAreDenseOverTheListOrder) {
    struct Case {
        std::vector<double> scores;
        std::vector<unsigned> ranks;
    } cases[] = {
        {{10, 10, 25, 40}, {1, 1, 2, 3}},
        {{-101, 30, 30, 45}, {1, 2, 2, 3}},
        {{10, 5, 20}, {1, 1, 2}},  // out of order: never sorted
        {{7, 7, 7, 7}, {1, 1, 1, 1}},
        {{3}, {1}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        std::vector<ResultEntry> list;
        for (double s : c.scores) list.push_back(entry("", s));
        assignRanks(list);
        std::vector<unsigned> ranks;
        for (const auto& e : list) ranks.push_back(e.rank);
        // The scores are printed on a failure because the cases have no name of their own.
        EXPECT_EQ(ranks, c.ranks) << ::testing::PrintToString(c.scores);
    }
}

// The outcome comes from the reward when it gives one, and from the rank otherwise: rank 1 wins,
// also when shared. A player missing from a filled list has lost, while an empty list gives
// Unknown.
TEST(RoundResultTest, WinOrLossOfTheLocalPlayer) {
    struct Case {
        const char* what;
        std::vector<double> scores;
        const char* me;
        // Empty means the local entry gets no reward at all, so its rank decides.
        std::optional<bool> won;  // the local entry's reward.won
        ResultOutcome outcome;
    } cases[] = {
        {"first with the lowest score", {10, 20, 30, 40}, "u0", {}, ResultOutcome::Win},
        {"second, tied with the first", {10, 10, 30, 40}, "u1", {}, ResultOutcome::Win},
        {"rank 2", {10, 20, 30, 40}, "u1", {}, ResultOutcome::Loss},
        {"not in the list", {10, 20, 30, 40}, "someone", {}, ResultOutcome::Loss},
        {"the reward says won at rank 2 (a team game)", {10, 20, 30, 40}, "u2", true, ResultOutcome::Win},
        {"the reward says lost at rank 1", {10, 20, 30, 40}, "u0", false, ResultOutcome::Loss},
        {"no scores at all", {}, "u0", {}, ResultOutcome::Unknown},
    };
    for (const auto& c : cases) {
        std::vector<ResultEntry> list;
        int i = 0;
        for (double s : c.scores) {
            // Ids follow the list position, u0 for the first score, which is what the me column
            // refers to.
            ResultEntry e = entry("u" + std::to_string(i++), s);
            if (c.won && e.userId == c.me) e.reward = ResultReward{"1", "1", c.won};
            list.push_back(e);
        }
        // Without a reward the outcome rests on the rank, so the ranks must be assigned before
        // outcomeFor is asked.
        assignRanks(list);
        EXPECT_EQ(outcomeFor(list, c.me), c.outcome) << c.what;
    }
}

TEST(RoundResultTest, AResultIsReadWithoutTrustingIt) {
    auto r = RoundResult::fromJson(json::parse(R"({
        "userScores": [
            {"user": {"id": "a", "name": "Ayşe", "photo": "p/a.png"}, "score": -101,
             "reward": {"coin": 1500, "xp": 20, "won": true}},
            {"user": {"id": 42, "name": "<b>Mehmet</b>"}, "score": "30"},
            "junk",
            {"user": "not an object", "score": {}},
            {"user": {"id": "c"}, "score": 45, "reward": {"coin": "1,5K", "won": "yes"}}
        ],
        "detailScores": {"users": [], "scores": []},
        "nextRound": true, "roundStartTime": 9.7, "finishedUserName": "Ayşe", "tournamentId": "t1"})"));
    // Five items go in and four come out, so the indexes after "junk" shift by one: userScores[2]
    // is the fourth item of the JSON.
    ASSERT_EQ(r.userScores.size(), 4u);  // the non-object entry dropped
    EXPECT_EQ(r.userScores[0].name, "Ayşe");
    EXPECT_EQ(r.userScores[0].scoreText, "-101");
    ASSERT_TRUE(r.userScores[0].reward);
    EXPECT_EQ(r.userScores[0].reward->coin, "1500");
    EXPECT_EQ(r.userScores[0].reward->won, true);
    EXPECT_EQ(r.userScores[1].userId, "42");
    EXPECT_EQ(r.userScores[1].name, "<b>Mehmet</b>");  // plain text, shown as it is
    EXPECT_EQ(r.userScores[1].score, 30);              // a number written as text compares as a number
    // A user that is not an object still leaves an entry, with an empty id and, for a score that
    // is no number, 0.
    EXPECT_EQ(r.userScores[2].userId, "");
    EXPECT_EQ(r.userScores[2].score, 0);
    EXPECT_EQ(r.userScores[3].reward->coin, "1,5K");
    EXPECT_FALSE(r.userScores[3].reward->won);  // not a Boolean: not given
    EXPECT_TRUE(r.detailScores);
    EXPECT_TRUE(r.nextRound);
    // The fraction is cut off, not rounded: 9.7 would round to 10.
    EXPECT_EQ(r.roundStartTime, 9);
    EXPECT_EQ(r.finishedUserName, "Ayşe");
    EXPECT_TRUE(r.isTournament);

    // A root that is no object, an empty or null tournament id, a number where a Boolean belongs
    // and containers of the wrong type all end in the same defaults.
    for (const char* text : {R"("x")", R"({"tournamentId": ""})", R"({"tournamentId": null, "nextRound": 1})",
                             R"({"userScores": {}, "roundStartTime": "soon"})"}) {
        auto bare = RoundResult::fromJson(json::parse(text));
        EXPECT_TRUE(bare.userScores.empty()) << text;
        EXPECT_FALSE(bare.isTournament) << text;
        EXPECT_FALSE(bare.nextRound) << text;
        EXPECT_EQ(bare.roundStartTime, 0) << text;
    }
    // The flag is derived from the id, and a number counts as an id as much as text does.
    EXPECT_TRUE(RoundResult::fromJson(json::parse(R"({"tournamentId": 7})")).isTournament);
}

}  // namespace
}  // namespace okey::test
