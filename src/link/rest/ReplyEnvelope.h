#pragma once
// The JSON object every REST reply comes in. Read leniently: a reply that is
// not an object, or lacks fields, reads as a refusal with empty fields.

#include <string>

#include <nlohmann/json.hpp>

namespace okey {

struct ReplyEnvelope {
    bool status = false;     // true only when the reply says exactly true
    std::string message;     // a text for the user, on refusal
    std::string error;       // an error word callers test ("need_a_playing")
    nlohmann::json data;     // the reply's fields; an empty object when absent

    static ReplyEnvelope read(const nlohmann::json& reply);
};

}  // namespace okey
