// The scenario rules as a table: counters, offers and the time of the check
// in, the offer shown out.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "social/store/CampaignOffer.h"
#include "social/store/CampaignRules.h"

namespace okey {
namespace {

using Decision = CampaignRules::Decision;
constexpr int64_t H = CampaignRules::HOUR_MS;
constexpr int64_t NOW = 1767225600000;  // 2026-01-01T00:00Z

// An empty interval stands for an offer that names none. Without the purchase button the offer has
// nothing to buy, which matters where billing is not supported.
CampaignOffer offerWith(std::optional<double> interval, bool purchase = true) {
    CampaignOffer o;
    o.image = "media/campaigns/sale.png";
    o.imageWidth = 1200;
    o.imageHeight = 760;
    o.interval = interval;
    o.productId = "com.brevalon.sale.coin1";
    if (purchase) o.buttons.push_back({"purchase", "buy.png", 600, 676, 380, 120});
    o.buttons.push_back({"close", "close.png", 1140, 62, 100, 100});
    return o;
}

// One row of the table. Rows are filled by position, so the order of these fields is part of every
// row: the two intervals, the last shows, then the four flags and the result. A row that stops
// early gets the defaults: 24 hours, nothing open, billing supported and offers fetched.
struct Case {
    const char* name;
    CampaignCounters counters;
    std::optional<double> saleInterval = 24, specialInterval = 24;
    // Last shows by kind and letter, as hours before the check.
    std::map<std::string, int64_t> shownHoursAgo;
    bool saleOpen = false, specialOpen = false, billing = true, updated = true;
    // Empty when the check is to show nothing.
    std::optional<Decision> shown;
};

// Lets a row name just the counters its rule looks at. The rest keep their defaults, apart from
// entered_game.
CampaignCounters counters(std::function<void(CampaignCounters&)> set) {
    CampaignCounters c;
    c.total.entered_game = 5;  // no first start unless a case says so
    set(c);
    return c;
}

TEST(CampaignRules, ScenarioTable) {
    const Decision saleA{OfferKind::Sale, 'A'}, saleC{OfferKind::Sale, 'C'};
    auto special = [](char l) { return Decision{OfferKind::Special, l}; };
    // Many rows test precedence rather than a single rule. The sale scenarios are tried before the
    // special ones, and within a kind the first that holds is chosen before its interval is looked
    // at. If that one was shown too recently, the later scenarios of the same kind aren't tried.
    const Case cases[] = {
        {"nothing holds", counters([](auto&) {})},
        {"first start: special A", counters([](auto& c) { c.total.entered_game = 1; }), 24, 24, {}, false, false, true,
         true, special('A')},
        {"last result lost: sale A", counters([](auto& c) { c.total.lose_chain = 1; }), 24, 24, {}, false, false, true,
         true, saleA},
        {"bought in this run: sale C", counters([](auto& c) { c.session.purchase = 1; }), 24, 24, {}, false, false,
         true, true, saleC},
        {"sale A before sale C", counters([](auto& c) {
             // Both sale scenarios hold here, and the one for a lost game wins.
             c.total.lose_chain = 2;
             c.session.purchase = 1;
         }),
         24, 24, {}, false, false, true, true, saleA},
        {"sale A throttled: nothing, even where sale C holds", counters([](auto& c) {
             // Sale A was shown 2 hours ago, less than its 24, and sale C doesn't step in although
             // the purchase would allow it.
             c.total.lose_chain = 1;
             c.session.purchase = 1;
         }),
         24, 24, {{"sale A", 2}}, false, false, true, true, std::nullopt},
        {"sale A throttled: the special check still runs", counters([](auto& c) {
             // Throttling ends the sale side alone: the closed sale still brings up special J.
             c.total.lose_chain = 1;
             c.session.canceled_sale = 1;
         }),
         24, 24, {{"sale A", 2}}, false, false, true, true, special('J')},
        {"sale A again after its interval", counters([](auto& c) { c.total.lose_chain = 1; }), 24, 24,
         {{"sale A", 24}}, false, false, true, true, saleA},
        {"a fraction of an hour", counters([](auto& c) { c.total.lose_chain = 1; }), 0.5, 24, {{"sale A", 1}}, false,
         false, true, true, saleA},
        {"each scenario throttled by itself", counters([](auto& c) { c.session.purchase = 1; }), 24, 24,
         {{"sale A", 1}}, false, false, true, true, saleC},
        {"days in a row, nothing bought: special C", counters([](auto& c) { c.total.daily_entered_chain = 2; }), 24,
         24, {}, false, false, true, true, special('C')},
        {"days in a row but bought: the sale offer", counters([](auto& c) {
             // Special C needs a run without a purchase, so the bought item leaves the field to
             // sale C.
             c.total.daily_entered_chain = 3;
             c.session.purchase = 1;
         }),
         24, 24, {}, false, false, true, true, saleC},
        {"sale used: special D", counters([](auto& c) { c.session.used_sale = 1; }), 24, 24, {}, false, false, true,
         true, special('D')},
        {"sale closed: special J", counters([](auto& c) { c.session.canceled_sale = 1; }), 24, 24, {}, false, false,
         true, true, special('J')},
        {"daily bonus: special E", counters([](auto& c) { c.session.collected_daily_bonus = true; }), 24, 24, {},
         false, false, true, true, special('E')},
        {"out of a tournament: special F", counters([](auto& c) { c.session.failed_tournament = 1; }), 24, 24, {},
         false, false, true, true, special('F')},
        {"lost everything in this run: special G", counters([](auto& c) {
             // Both conditions are needed: a loss in this run and no chips left. The next row has
             // the same loss with 10 chips and shows nothing.
             c.session.lose_chain = 1;
             c.total.chips = 0;
         }),
         24, 24, {}, false, false, true, true, special('G')},
        {"a loss with chips left is not G", counters([](auto& c) {
             // The starting amount equals the chips left, so special H, which needs fewer chips
             // than at sign-in, doesn't hold either.
             c.session.lose_chain = 1;
             c.total.chips = 10;
             c.session.started_chips = 10;
         }),
         24, 24, {}, false, false, true, true, std::nullopt},
        {"fewer chips than at sign-in: special H", counters([](auto& c) {
             c.session.started_chips = 5000;
             c.total.chips = 4000;
         }),
         24, 24, {}, false, false, true, true, special('H')},
        {"first start blocks the rest within its interval", counters([](auto& c) {
             // Special A still holds but was shown 3 hours ago. Special D, which the used sale
             // would bring up, isn't reached.
             c.total.entered_game = 1;
             c.session.used_sale = 1;
         }),
         24, 24, {{"special A", 3}}, false, false, true, true, std::nullopt},
        {"no offers fetched yet", counters([](auto& c) { c.total.lose_chain = 1; }), 24, 24, {}, false, false, true,
         false, std::nullopt},
        {"a special pop-up open: no sale", counters([](auto& c) { c.total.lose_chain = 1; }), 24, 24, {}, false, true,
         true, true, std::nullopt},
        {"a sale pop-up open: no special", counters([](auto& c) { c.total.entered_game = 1; }), 24, 24, {}, true,
         false, true, true, std::nullopt},
        {"a sale pop-up open: not a second one", counters([](auto& c) { c.total.lose_chain = 1; }), 24, 24, {}, true,
         false, true, true, std::nullopt},
        {"interval 0 shows nothing", counters([](auto& c) { c.total.lose_chain = 1; }), 0, 24, {}, false, false, true,
         true, std::nullopt},
        {"no interval shows nothing", counters([](auto& c) { c.total.entered_game = 1; }), 24, std::nullopt, {},
         false, false, true, true, std::nullopt},
        {"nothing to buy on this device", counters([](auto& c) { c.total.lose_chain = 1; }), 24, 24, {}, false, false,
         false, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The situation holds pointers to these two, so they must live until decide() has
        // returned.
        CampaignOffer sale = offerWith(c.saleInterval), special = offerWith(c.specialInterval);
        CampaignRules::Situation s;
        s.counters = c.counters;
        s.updated = c.updated;
        s.sale = &sale;
        s.special = &special;
        s.saleOpen = c.saleOpen;
        s.specialOpen = c.specialOpen;
        s.billingSupported = c.billing;
        s.nowMs = NOW;
        s.lastShowAt = [&](OfferKind kind, char letter) -> int64_t {
            auto it = c.shownHoursAgo.find(std::string(kind == OfferKind::Sale ? "sale " : "special ") + letter);
            // 0 means never shown, which lies far more than any interval in the table before NOW.
            // Otherwise the hours are taken off NOW: "sale A" at 24 gives a gap of exactly 24
            // hours, which is enough to show it again, and a gap of 1 hour is enough for an
            // interval of 0.5.
            return it == c.shownHoursAgo.end() ? 0 : NOW - it->second * H;
        };
        // Two empty values compare equal, so rows that expect nothing are checked the same way as
        // the others.
        EXPECT_EQ(CampaignRules::decide(s), c.shown);
    }
}

TEST(CampaignRules, OffersWithoutPurchaseShowWhereNothingCanBeBought) {
    CampaignOffer onlyClose = offerWith(24, false);
    // This call and the one for the buying offer differ just in the purchase button, so that
    // button alone decides the result where billing is not supported.
    EXPECT_TRUE(CampaignRules::mayShow(&onlyClose, 0, NOW, false, false));
    CampaignOffer buying = offerWith(24);
    EXPECT_FALSE(CampaignRules::mayShow(&buying, 0, NOW, false, false));
    // The offer may be null, as when none was fetched; the answer is then no, even with billing
    // supported.
    EXPECT_FALSE(CampaignRules::mayShow(nullptr, 0, NOW, false, true));
}

TEST(CampaignRules, DailyChainCountsStartsWithin24HoursOnAnotherDay) {
    // Weekdays as the local calendar gives them (0 Sunday).
    struct Case {
        const char* name;
        // Both conditions have to be met: at most 24 hours between the starts, and another
        // weekday. 23:00 to 01:00 is 2 hours from day 4 to day 5 and chains; 08:00 to 20:00 is 12
        // hours but stays on day 4. Exactly 24 hours still counts, 25 doesn't. A previous time of
        // 0 stands for no earlier start.
        int64_t previous, now;
        int prevDay, today;
        bool chains;
    } cases[] = {
        {"23:00 then 01:00 the next day", NOW + 23 * H, NOW + 25 * H, 4, 5, true},
        {"08:00 and 20:00 the same day", NOW + 8 * H, NOW + 20 * H, 4, 4, false},
        {"25 hours apart", NOW, NOW + 25 * H, 4, 5, false},
        {"exactly 24 hours", NOW, NOW + 24 * H, 4, 5, true},
        {"the very first start", 0, NOW, 4, 4, false},
        {"a week later, the same weekday", NOW, NOW + 7 * 24 * H, 4, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CampaignRules::chainsDailyStart(c.previous, c.now, c.prevDay, c.today), c.chains);
    }
}

TEST(CampaignRules, CountersReadLenientlyNeverBelowZero) {
    // One kind of bad value in each field. The negative numbers, the string and the null all
    // become 0, while 2.7 loses its fraction and is read as 2.
    auto total = CampaignCounters::totalsFrom(nlohmann::json::parse(
        R"({"entered_game":-3,"last_entered_time":"x","daily_entered_chain":2.7,"lose_chain":null,"chips":-50})"));
    EXPECT_EQ(total.entered_game, 0);
    EXPECT_EQ(total.last_entered_time, 0);
    EXPECT_EQ(total.daily_entered_chain, 2);
    EXPECT_EQ(total.lose_chain, 0);
    EXPECT_EQ(total.chips, 0);
    // An array where an object belongs gives a session with its default values instead of an
    // error.
    auto session = CampaignCounters::sessionFrom(nlohmann::json::array());
    EXPECT_EQ(session.purchase, 0);
    EXPECT_FALSE(session.collected_daily_bonus);
}

TEST(CampaignOffer, ParsedWithChecks) {
    std::string why;
    // The size is fine here, so it is the absent button list that refuses the offer, and the
    // reason is written to the string passed in.
    EXPECT_FALSE(CampaignOffer::parse(nlohmann::json::parse(R"({"image":"a.png","imageWidth":10,"imageHeight":10})"),
                                      &why));
    EXPECT_EQ(why, "the offer has no button list");
    // An empty button list is accepted, as the last case below shows, so here the width of 0 is
    // the cause. The reason argument can be left out.
    EXPECT_FALSE(CampaignOffer::parse(nlohmann::json::parse(R"({"buttons":[],"imageWidth":0,"imageHeight":10})")));
    EXPECT_FALSE(CampaignOffer::parse("text"));

    // Numbers written as strings are read as numbers: "1200" and "12.5". Of the five entries in
    // the list three are dropped: the one whose x is no number, the bare 7 and the one with a
    // negative width. A bad button costs the offer that button, not the whole offer.
    auto o = CampaignOffer::parse(nlohmann::json::parse(R"({
        "image":"media/x.png","imageWidth":"1200","imageHeight":760,"product_id":"com.brevalon.sale.coin1",
        "interval":"12.5",
        "buttons":[{"type":"purchase","image":"b.png","x":600,"y":676,"width":380,"height":120},
                   {"type":"close","image":"c.png","x":"nope","y":1,"width":1,"height":1},
                   7,
                   {"type":"info","image":"i.png","x":1,"y":1,"width":-5,"height":1},
                   {"type":"close","image":"c.png","x":1140,"y":62,"width":100,"height":100}]})"));
    ASSERT_TRUE(o);
    EXPECT_EQ(o->imageWidth, 1200);
    ASSERT_TRUE(o->interval);
    EXPECT_DOUBLE_EQ(*o->interval, 12.5);
    // Only the two usable buttons are kept, in order.
    ASSERT_EQ(o->buttons.size(), 2u);
    EXPECT_EQ(o->buttons[0].type, "purchase");
    // 1140 is the x of the last entry, which shows that the close button kept is the sound one and
    // not the one with "nope".
    EXPECT_EQ(o->buttons[1].x, 1140);
    EXPECT_TRUE(o->hasButton("close"));

    // An interval that can't be read leaves the field empty but doesn't refuse the offer, and
    // neither does the absent image. By the rule table above, such an offer is then not shown.
    auto noInterval = CampaignOffer::parse(
        nlohmann::json::parse(R"({"imageWidth":1,"imageHeight":1,"interval":"soon","buttons":[]})"));
    ASSERT_TRUE(noInterval);
    EXPECT_FALSE(noInterval->interval);
}

}  // namespace
}  // namespace okey
