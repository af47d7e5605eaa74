#include "platform/display/Xml.h"

#include "platform/display/Utf8.h"

#include <cctype>
#include <cmath>
#include <charconv>
#include <cstdlib>

namespace plat {

namespace {

constexpr int MAX_DEPTH = 256;

struct Parser {
    std::string_view s;
    std::size_t i = 0;
    std::string error;

    bool fail(std::string msg) {
        if (error.empty()) error = msg + " at offset " + std::to_string(i);
        return false;
    }
    bool eof() const { return i >= s.size(); }
    bool startsWith(std::string_view p) const { return s.substr(i, p.size()) == p; }
    void skipSpace() {
        while (!eof() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    }
    static bool nameChar(char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return std::isalnum(u) || c == '_' || c == '-' || c == '.' || c == ':' || u >= 0x80;
    }
    bool readName(std::string& out) {
        std::size_t b = i;
        while (!eof() && nameChar(s[i])) ++i;
        if (i == b) return fail("expected a name");
        out.assign(s.substr(b, i - b));
        return true;
    }
    // Decodes entities in raw character data.
    bool decode(std::string_view raw, std::string& out) {
        out.reserve(out.size() + raw.size());
        for (std::size_t k = 0; k < raw.size(); ++k) {
            char c = raw[k];
            if (c != '&') {
                out += c;
                continue;
            }
            std::size_t semi = raw.find(';', k);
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
                if (ec != std::errc() || p != digits.data() + digits.size() || cp == 0 || cp > 0x10FFFF ||
                    (cp >= 0xD800 && cp <= 0xDFFF))
                    return fail("bad character reference");
                appendUtf8(out, static_cast<uint32_t>(cp));
            } else {
                return fail("unknown entity");
            }
            k = semi;
        }
        return true;
    }
    bool skipMisc() {
        for (;;) {
            skipSpace();
            if (startsWith("<?")) {
                std::size_t e = s.find("?>", i);
                if (e == std::string_view::npos) return fail("unterminated declaration");
                i = e + 2;
            } else if (startsWith("<!--")) {
                std::size_t e = s.find("-->", i + 4);
                if (e == std::string_view::npos) return fail("unterminated comment");
                i = e + 3;
            } else if (startsWith("<!DOCTYPE")) {
                std::size_t e = s.find('>', i);
                if (e == std::string_view::npos) return fail("unterminated doctype");
                i = e + 1;
            } else {
                return true;
            }
        }
    }
    bool element(XmlElement& el, int depth) {
        if (depth > MAX_DEPTH) return fail("nesting too deep");
        if (eof() || s[i] != '<') return fail("expected an element");
        ++i;
        if (!readName(el.name)) return false;
        for (;;) {
            skipSpace();
            if (eof()) return fail("unterminated tag");
            if (s[i] == '/') {
                if (!startsWith("/>")) return fail("bad tag end");
                i += 2;
                return true;
            }
            if (s[i] == '>') {
                ++i;
                break;
            }
            std::string key;
            if (!readName(key)) return false;
            skipSpace();
            if (eof() || s[i] != '=') return fail("expected '='");
            ++i;
            skipSpace();
            if (eof() || (s[i] != '"' && s[i] != '\'')) return fail("expected a quoted value");
            char q = s[i++];
            std::size_t e = s.find(q, i);
            if (e == std::string_view::npos) return fail("unterminated value");
            std::string value;
            if (!decode(s.substr(i, e - i), value)) return false;
            i = e + 1;
            el.attributes.emplace_back(std::move(key), std::move(value));
        }
        // Content until the matching end tag.
        for (;;) {
            if (eof()) return fail("missing end tag of " + el.name);
            if (startsWith("</")) {
                i += 2;
                std::string endName;
                if (!readName(endName)) return false;
                if (endName != el.name) return fail("mismatched end tag " + endName);
                skipSpace();
                if (eof() || s[i] != '>') return fail("bad end tag");
                ++i;
                return true;
            }
            if (startsWith("<!--")) {
                std::size_t e = s.find("-->", i + 4);
                if (e == std::string_view::npos) return fail("unterminated comment");
                i = e + 3;
            } else if (startsWith("<![CDATA[")) {
                std::size_t e = s.find("]]>", i + 9);
                if (e == std::string_view::npos) return fail("unterminated CDATA");
                el.text.append(s.substr(i + 9, e - i - 9));
                i = e + 3;
            } else if (startsWith("<?")) {
                std::size_t e = s.find("?>", i);
                if (e == std::string_view::npos) return fail("unterminated instruction");
                i = e + 2;
            } else if (s[i] == '<') {
                auto child = std::make_unique<XmlElement>();
                if (!element(*child, depth + 1)) return false;
                el.children.push_back(std::move(child));
            } else {
                std::size_t e = s.find('<', i);
                if (e == std::string_view::npos) e = s.size();
                if (!decode(s.substr(i, e - i), el.text)) return false;
                i = e;
            }
        }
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

double XmlElement::number(std::string_view key, double fallback) const {
    return number(key).value_or(fallback);
}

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

std::vector<const XmlElement*> XmlElement::childrenNamed(std::string_view childName) const {
    std::vector<const XmlElement*> out;
    for (auto& c : children)
        if (c->name == childName) out.push_back(c.get());
    return out;
}

std::unique_ptr<XmlElement> parseXml(std::string_view text, std::string* error) {
    Parser p;
    p.s = text;
    if (p.startsWith("\xEF\xBB\xBF")) p.i = 3;
    auto root = std::make_unique<XmlElement>();
    bool ok = p.skipMisc() && p.element(*root, 0) && p.skipMisc();
    if (ok && !p.eof()) ok = p.fail("content after the root element");
    if (!ok) {
        if (error) *error = p.error;
        return nullptr;
    }
    return root;
}

}  // namespace plat
