/*
 * Turns an arrangement into JSON with its score ahead of its melds; no melds give an empty array,
 * not null.
 */
#include "rules/Arrangement.h"

namespace okey {

nlohmann::ordered_json toJson(const ArrangementResult& result) {
    nlohmann::ordered_json out;
    out["score"] = result.score;
    out["set"] = nlohmann::ordered_json::array();
    for (const auto& meld : result.set) out["set"].push_back(meld);
    return out;
}

}  // namespace okey
