#include "link/io/IoParser.h"

namespace okey {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Nesting depth of brackets outside strings; a cheap bound before parsing.
bool nestingWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

}  // namespace

IoPacket IoParser::parseUTF(std::string_view text) {
    IoPacket p;
    std::size_t i = 0;
    while (i < text.size() && isDigit(text[i])) {
        const int digit = text[i] - '0';
        if (i == 0) {
            p.packet = digit;
        } else if (i == 1) {
            p.type = digit;
        }
        ++i;
    }
    const std::string_view rest = text.substr(i);
    if (!rest.empty() && nestingWithin(rest, MAX_JSON_DEPTH)) {
        nlohmann::json parsed = nlohmann::json::parse(rest, nullptr, false);
        if (!parsed.is_discarded()) {
            p.data = std::move(parsed);
            p.format = PayLoadType::JSON;
            return p;
        }
    }
    p.data = std::string(rest);
    p.format = PayLoadType::TEXT;
    return p;
}

}  // namespace okey
