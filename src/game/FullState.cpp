/*
 * Reads a table snapshot from JSON and keeps every field that can be read, so one bad value does
 * not cost the rest. The small readers share one convention: an absent or null key silently gives
 * nothing, while a malformed value gives nothing and adds a message to the error list passed in.
 * parseFullState() runs them over the object and returns the good fields together with the reasons
 * for the gaps. The hand, the discards and each meld list are taken whole or left out whole.
 */
#include "game/FullState.h"

#include "rules/BlockHelper.h"
#include "table/TableRecords.h"

namespace okey {

namespace {

using Json = nlohmann::json;

// An explicit null counts as a missing key, so the readers below meet only one kind of absence.
// The pointer leads into the caller's JSON and must not outlive it.
const Json* field(const Json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return nullptr;
    return &*it;
}

std::optional<bool> boolean(const Json& o, const char* key, std::vector<std::string>& errors) {
    const Json* v = field(o, key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) {
        errors.push_back(std::string("`") + key + "` is not a Boolean");
        return std::nullopt;
    }
    return v->get<bool>();
}

std::optional<long long> integer(const Json& o, const char* key, std::vector<std::string>& errors) {
    const Json* v = field(o, key);
    if (!v) return std::nullopt;
    // The library keeps unsigned values as a kind of integer; one above INT64_MAX would not fit
    // the signed result, so it is refused here. A number such as 3.0 is a float and is refused
    // too.
    if (!v->is_number_integer() || (v->is_number_unsigned() && v->get<std::uint64_t>() > INT64_MAX)) {
        errors.push_back(std::string("`") + key + "` is not an integer");
        return std::nullopt;
    }
    return v->get<long long>();
}

std::optional<unsigned> count(const Json& o, const char* key, std::vector<std::string>& errors) {
    auto v = integer(o, key, errors);
    if (!v) return std::nullopt;
    // The range is checked on the wide signed value, before the cast: -1 would otherwise become a
    // huge count.
    if (*v < 0 || *v > 0xFFFF) {
        errors.push_back(std::string("`") + key + "` is out of range");
        return std::nullopt;
    }
    return static_cast<unsigned>(*v);
}

std::optional<std::vector<TileId>> tileIds(const Json& v, const char* what, std::vector<std::string>& errors) {
    std::string error;
    auto ids = parseTileIds(v, error);
    if (!ids) {
        errors.push_back(std::string(what) + ": " + error);
        return std::nullopt;
    }
    return std::vector<TileId>(ids->begin(), ids->end());
}

// Rows of tile ids; a pair row must hold exactly two. One bad row leaves the
// whole list out: half a table would be shown as if it were the table.
std::optional<MeldList> rows(const Json& o, const char* key, std::size_t exactSize, std::vector<std::string>& errors) {
    const Json* v = field(o, key);
    if (!v) return std::nullopt;
    if (!v->is_array()) {
        errors.push_back(std::string("`") + key + "` is not a list");
        return std::nullopt;
    }
    MeldList out;
    for (const auto& row : *v) {
        auto ids = tileIds(row, key, errors);
        if (!ids) return std::nullopt;
        // An exactSize of 0 switches the length check off, but an empty row is still refused.
        if (ids->empty() || (exactSize && ids->size() != exactSize)) {
            errors.push_back(std::string("`") + key + "` holds a row of " + std::to_string(ids->size()) + " tiles");
            return std::nullopt;
        }
        out.push_back(std::move(*ids));
    }
    return out;
}

}  // namespace

std::optional<FullState> parseFullState(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    FullState s;
    auto& errors = s.errors;

    s.noRoom = boolean(value, "noRoom", errors).value_or(false);

    if (const Json* hand = field(value, "hand")) {
        auto ids = tileIds(*hand, "hand", errors);
        std::string why;
        if (ids) {
            // checkHand() takes 64-bit ids, hence the copy. If the ids did not parse, why stays
            // empty, so the test further down must look at ids as well.
            std::vector<std::int64_t> wide(ids->begin(), ids->end());
            why = BlockHelper::checkHand(wide);
            if (!why.empty()) errors.push_back("hand: " + why);
        }
        std::optional<OkeySelection> selection;
        if (const Json* sel = field(value, "selection")) {
            std::string error;
            selection = parseOkeySelection(*sel, error);
            if (!selection) errors.push_back("selection: " + error);
        } else {
            errors.push_back("hand without `selection`");
        }
        // A missing or bad threshold leaves only itself empty and does not hold back the hand.
        // Without a hand, neither the thresholds nor the selection are read.
        auto threshold = count(value, "openingThreshold", errors);
        auto doubleThreshold = count(value, "openingDoubleThreshold", errors);
        if (ids && why.empty() && selection) {
            s.hand = std::move(ids);
            s.selection = selection;
            s.openingThreshold = threshold;
            s.openingDoubleThreshold = doubleThreshold;
        }
    }

    if (const Json* discards = field(value, "discardedSlots")) {
        if (!discards->is_array() || discards->size() != 4) {
            errors.push_back("`discardedSlots` is not four lists");
        } else {
            // Filled apart from the result, so that a bad third pile does not leave two good ones
            // behind in it.
            std::array<std::vector<TileId>, 4> piles;
            bool ok = true;
            for (std::size_t seat = 0; seat < 4 && ok; ++seat) {
                auto ids = tileIds((*discards)[seat], "discardedSlots", errors);
                if (!ids) ok = false;
                else piles[seat] = std::move(*ids);
            }
            if (ok) s.discardedSlots = std::move(piles);
        }
    }

    s.openedSet = rows(value, "openedSet", 0, errors);
    s.openedDouble = rows(value, "openedDouble", 2, errors);

    if (auto seat = integer(value, "turnSlot", errors)) {
        // Compared while still signed, so a negative seat is caught before the cast.
        if (*seat >= 0 && *seat < static_cast<long long>(SEAT_COUNT)) s.turnSlot = static_cast<unsigned>(*seat);
        else errors.push_back("`turnSlot` " + std::to_string(*seat) + " is no seat");
    }
    s.unified = boolean(value, "unified", errors).value_or(false);
    if (const Json* t = field(value, "turnTime")) {
        if (t->is_number() && t->get<double>() >= 0) s.turnTime = t->get<double>();
        else errors.push_back("`turnTime` is not a time");
    }
    s.redoCount = integer(value, "redoCount", errors);
    s.firstTurn = boolean(value, "firstTurn", errors).value_or(false);
    // These three stay empty when absent, so a reader can tell "not sent" from false; unified and
    // firstTurn fall back to false.
    s.leftDrawn = boolean(value, "leftDrawn", errors);
    s.blockDrawn = boolean(value, "blockDrawn", errors);
    s.alreadyOpened = boolean(value, "alreadyOpened", errors);
    if (const Json* c = field(value, "customData")) {
        if (c->is_string()) s.customData = c->get<std::string>();
        else errors.push_back("`customData` is not text");
    }
    return s;
}

}  // namespace okey
