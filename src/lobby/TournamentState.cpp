/*
 * Turns an untrusted JSON reply into a TournamentState whose values are in known ranges, so that
 * the pages can index and loop with them unchecked. Small helpers read one field each and give
 * nothing for a missing or wrongly typed one; read assembles the reply and goes into the nested
 * state only when the status is true. The prompt methods then build dialog words from the numbers
 * that survived.
 */
#include "lobby/TournamentState.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Logger.h"
#include "shell/controls/StringHelper.h"

namespace okey {

namespace {
using Json = nlohmann::json;

// A missing or non-numeric field is dropped silently, while a number that is negative, not finite
// or too large is also logged. Whole numbers up to this limit are held exactly by a double.
std::optional<double> amount(const Json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number()) return std::nullopt;
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < 0 || v > 9.0e15) {
        plat::Logger::warning(std::string("tournament state: `") + key + "` out of range");
        return std::nullopt;
    }
    return v;
}

// Accepts JSON integers only: 3 is read, 3.0 is not.
std::optional<int64_t> whole(const Json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int64_t>();
}

std::string text(const Json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<double> prize(const Json& prizes, const char* key) {
    auto it = prizes.find(key);
    if (it == prizes.end() || !it->is_object()) return std::nullopt;
    return amount(*it, "chip");
}

TournamentState::State readState(const Json& s) {
    TournamentState::State state;
    // Anything outside 1 to 6 leaves the type at 0, which matches none of the cases that open a
    // result or show stages.
    if (auto t = whole(s, "stateType"); t && *t >= 1 && *t <= 6) state.stateType = static_cast<int>(*t);
    state.title = text(s, "title");
    if (auto i = whole(s, "stageIndex")) {
        // The range check protects the icon array, which the page indexes with this value.
        if (*i >= 0 && *i < TournamentState::STAGE_COUNT) state.stageIndex = static_cast<int>(*i);
        else plat::Logger::warning("tournament state: stage index out of range");
    }
    if (auto p = s.find("prize"); p != s.end() && p->is_object()) {
        state.currentPrize = prize(*p, "current");
        state.nextPrize = prize(*p, "next");
    }
    const int64_t maxLosses = whole(s, "maxLosses").value_or(0);
    // Clamped first, since it is the upper bound for the losses on the next line. A reply of 25
    // and 30 becomes 20 and 20; a negative maximum makes both 0.
    state.maxLosses = static_cast<int>(std::clamp<int64_t>(maxLosses, 0, TournamentState::MAX_LOSS_MARKS));
    state.totalLosses = static_cast<int>(std::clamp<int64_t>(whole(s, "totalLosses").value_or(0), 0, state.maxLosses));
    if (auto r = s.find("result"); r != s.end()) state.result = *r;
    return state;
}
}  // namespace

TournamentState TournamentState::read(const Json& payload) {
    TournamentState t;
    if (!payload.is_object()) return t;
    auto status = payload.find("status");
    // Only a JSON true counts as success; 1 or "true" reads as a refusal.
    t.status = status != payload.end() && status->is_boolean() && status->get<bool>();
    t.error = text(payload, "error");
    t.type = text(payload, "type");
    t.minCoin = amount(payload, "minCoin");
    t.minLevel = amount(payload, "minLevel");
    if (t.status) {
        auto s = payload.find("state");
        if (s != payload.end() && s->is_object()) t.state = readState(*s);
    }
    return t;
}

std::optional<TournamentState::Prompt> TournamentState::joinPrompt() const {
    // Without the fee the sentence cannot be completed, so there is no prompt and the caller shows
    // no dialog.
    if (!minCoin) return std::nullopt;
    return Prompt{"Turnuvaya Katıl!", "Turnuvaya girmek için " + StringHelper::numberText(*minCoin) +
                                          " çip ödeyeceksiniz. Girmek istediğinize emin misiniz?"};
}

std::optional<TournamentState::Prompt> TournamentState::notEnoughCoinPrompt() const {
    if (!minCoin) return std::nullopt;
    return Prompt{"Çip Yetersiz!", "Turnuvaya katılmak için en az " + StringHelper::numberText(*minCoin) + " çip gerekiyor."};
}

std::optional<TournamentState::Prompt> TournamentState::notEnoughLevelPrompt() const {
    if (!minLevel) return std::nullopt;
    return Prompt{"Uyarı", "Turnuvaya katılmak için " + StringHelper::numberText(*minLevel) + ". seviyeye ulaşmalısınız"};
}

}  // namespace okey
