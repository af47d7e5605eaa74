/*
 * Parses XML text into a tree of XmlElement objects and reads typed attribute values from it.
 * parseXml() lets pugixml find the structure, checks that there is exactly one root element, then
 * has Reader copy the nodes recursively while decoding entities. The result owns its strings, so
 * it does not depend on the input text or the pugixml document. A failure at any depth discards
 * the whole tree and reports one message.
 */
#include "platform/display/Xml.h"

#include <pugixml.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/display/Utf8.h"

namespace plat {

namespace {

// Bounds the recursion in Reader::element(), and so the stack used by deeply nested input. The
// root is at depth 0.
constexpr int MAX_DEPTH = 256;

// The library finds the structure; entities are decoded here, strictly: an
// unknown entity or a character reference to nothing is an error, not text.
struct Reader {
    std::string error;

    // Keeps the first message and returns false, so callers can report and leave in one statement.
    bool fail(std::string msg) {
        if (error.empty()) error = std::move(msg);
        return false;
    }

    // Appends to out instead of replacing it, so element text can be gathered from several pieces.
    // On failure out may hold a partial result.
    bool decode(std::string_view raw, std::string& out) {
        out.reserve(out.size() + raw.size());
        for (std::size_t k = 0; k < raw.size(); ++k) {
            char c = raw[k];
            if (c != '&') {
                out += c;
                continue;
            }
            std::size_t semi = raw.find(';', k);
            // Allows at most 11 characters between the ampersand and the semicolon, so a stray
            // ampersand does not pair with a semicolon far away.
            if (semi == std::string_view::npos || semi - k > 12) return fail("bad entity");
            std::string_view ent = raw.substr(k + 1, semi - k - 1);
            if (ent == "amp") out += '&';
            else if (ent == "lt") out += '<';
            else if (ent == "gt") out += '>';
            else if (ent == "quot") out += '"';
            else if (ent == "apos") out += '\'';
            else if (ent.size() > 1 && ent[0] == '#') {
                int base = 10;
                std::string_view digits = ent.substr(1);
                if (!digits.empty() && (digits[0] == 'x' || digits[0] == 'X')) {
                    base = 16;
                    digits = digits.substr(1);
                }
                unsigned long cp = 0;
                auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, base);
                // The whole digit string must be consumed, so "&#12x;" fails, as do zero,
                // surrogates and values past the last Unicode code point. "&#x41;" passes as base
                // 16 and gives "A".
                if (ec != std::errc() || p != digits.data() + digits.size() || cp == 0 || cp > 0x10FFFF ||
                    (cp >= 0xD800 && cp <= 0xDFFF))
                    return fail("bad character reference");
                appendUtf8(out, static_cast<uint32_t>(cp));
            } else {
                return fail("unknown entity &" + std::string(ent) + ";");
            }
            // Continues from the semicolon; the loop's increment then steps past it.
            k = semi;
        }
        return true;
    }

    bool element(const pugi::xml_node& node, XmlElement& el, int depth) {
        if (depth > MAX_DEPTH) return fail("nesting too deep");
        el.name = node.name();
        for (const pugi::xml_attribute& a : node.attributes()) {
            std::string value;
            if (!decode(a.value(), value)) return false;
            el.attributes.emplace_back(a.name(), std::move(value));
        }
        for (const pugi::xml_node& child : node.children()) {
            switch (child.type()) {
                case pugi::node_element: {
                    auto sub = std::make_unique<XmlElement>();
                    if (!element(child, *sub, depth + 1)) return false;
                    el.children.push_back(std::move(sub));
                    break;
                }
                case pugi::node_pcdata:
                    // Text around child elements is joined: "a<b/>c" leaves "ac" in text, and the
                    // position of the child is not kept.
                    if (!decode(child.value(), el.text)) return false;
                    break;
                // CDATA is literal, so it skips decode() and an ampersand in it stays as it is.
                case pugi::node_cdata: el.text += child.value(); break;
                default: break;  // comments, instructions, declarations
            }
        }
        return true;
    }
};

}  // namespace

const std::string* XmlElement::attribute(std::string_view key) const {
    for (auto& [k, v] : attributes)
        if (k == key) return &v;
    return nullptr;
}

std::string XmlElement::attr(std::string_view key, std::string_view fallback) const {
    const std::string* v = attribute(key);
    return v ? *v : std::string(fallback);
}

// Trailing white space is accepted but other trailing text is not: "64 " gives 64 and "64px" gives
// nothing. Infinities and NaN are refused too, so callers can calculate with the result.
std::optional<double> XmlElement::number(std::string_view key) const {
    const std::string* v = attribute(key);
    if (!v || v->empty()) return std::nullopt;
    const char* b = v->c_str();
    char* end = nullptr;
    double d = std::strtod(b, &end);
    while (end && *end && std::isspace(static_cast<unsigned char>(*end))) ++end;
    if (end == b || (end && *end) || !std::isfinite(d)) return std::nullopt;
    return d;
}

// The fallback also replaces a value that is present but malformed.
double XmlElement::number(std::string_view key, double fallback) const {
    return number(key).value_or(fallback);
}

// Only these exact spellings count; "TRUE" or "yes" gives the fallback.
bool XmlElement::boolean(std::string_view key, bool fallback) const {
    const std::string* v = attribute(key);
    if (!v) return fallback;
    if (*v == "true" || *v == "1") return true;
    if (*v == "false" || *v == "0") return false;
    return fallback;
}

const XmlElement* XmlElement::child(std::string_view childName) const {
    for (auto& c : children)
        if (c->name == childName) return c.get();
    return nullptr;
}

// Looks at direct children only, in document order. The pointers belong to this element and end
// with it.
std::vector<const XmlElement*> XmlElement::childrenNamed(std::string_view childName) const {
    std::vector<const XmlElement*> out;
    for (auto& c : children)
        if (c->name == childName) out.push_back(c.get());
    return out;
}

std::unique_ptr<XmlElement> parseXml(std::string_view text, std::string* error) {
    // error may be null, and it is written only on failure.
    auto failed = [&](std::string why) -> std::unique_ptr<XmlElement> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    pugi::xml_document doc;
    // No entity expansion by the library (see Reader); comments, instructions
    // and doctypes are skipped. As a fragment, stray text beside the root is
    // kept, so that it can be refused below.
    const unsigned options = pugi::parse_cdata | pugi::parse_wconv_attribute | pugi::parse_eol | pugi::parse_fragment;
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    if (!parsed) return failed(std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset));

    pugi::xml_node root;
    for (const pugi::xml_node& n : doc.children()) {
        switch (n.type()) {
            case pugi::node_element:
                // Fragment parsing accepts several top-level elements, so a second one has to be
                // refused here.
                if (root) return failed("content after the root element");
                root = n;
                break;
            case pugi::node_pcdata:
            case pugi::node_cdata: return failed("text outside the root element");
            default: break;
        }
    }
    // Fragment parsing also succeeds on empty input or on comments alone, which end up here.
    if (!root) return failed("no root element");
    Reader reader;
    auto out = std::make_unique<XmlElement>();
    if (!reader.element(root, *out, 0)) return failed(reader.error);
    return out;
}

}  // namespace plat
