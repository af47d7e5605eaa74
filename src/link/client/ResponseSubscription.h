#pragma once
// A wait for the next event of one code, given with a send. Replies carry no
// request id: every waiting subscription of the code whose conditions the
// event meets fires on it, and is then dropped unless `always` is set.

#include <cstdint>
#include <functional>

#include <nlohmann/json.hpp>

namespace okey {

struct ResponseSubscription {
    // The event's payload, then the subscription's own params (an array).
    using Callback = std::function<void(const nlohmann::json& payload, const nlohmann::json& params)>;

    int32_t response = 0;  // the awaited event code
    Callback callback;
    // Fields the payload must hold with equal values (null: no conditions).
    nlohmann::json conds;
    nlohmann::json params = nlohmann::json::array();
    bool always = false;  // stays after firing

    // True when the payload meets every condition. Equality is loose: a
    // number equals its decimal text and a Boolean equals 1 or 0. A field the
    // payload lacks (or a payload that is no object) meets no condition.
    bool matches(const nlohmann::json& payload) const;
    static bool looseEquals(const nlohmann::json& a, const nlohmann::json& b);
};

}  // namespace okey
