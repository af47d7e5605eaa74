/*
 * Splits a text message into its leading type digits and a body, which is tried as JSON before
 * being kept as text.
 */
#include "link/io/IoParser.h"

#include "platform/net/JsonReader.h"

namespace okey {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

IoPacket IoParser::parseUTF(std::string_view text) {
    IoPacket p;
    std::size_t i = 0;
    // For 42[128,{}] this sets packet 4 and type 2, leaving [128,{}] as the body.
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
    if (!rest.empty() && plat::readJson(rest, p.data, MAX_JSON_DEPTH) == plat::JsonRead::Ok) {
        p.format = PayLoadType::JSON;
        return p;
    }
    p.data = std::string(rest);
    p.format = PayLoadType::TEXT;
    return p;
}

}  // namespace okey
