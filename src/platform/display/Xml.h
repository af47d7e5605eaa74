#pragma once
// A strict XML reader for asset descriptions (atlases, fonts, layouts), on
// pugixml: elements, attributes, text and the five standard entities plus numeric
// character references. No DTDs, no namespaces. Malformed input gives
// nullptr and an error text, never a crash.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

class XmlElement {
public:
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::unique_ptr<XmlElement>> children;
    std::string text;  // concatenated character data directly inside

    const std::string* attribute(std::string_view key) const;
    std::string attr(std::string_view key, std::string_view fallback = {}) const;
    // Numbers: nothing when missing or not a number.
    std::optional<double> number(std::string_view key) const;
    double number(std::string_view key, double fallback) const;
    bool boolean(std::string_view key, bool fallback = false) const;

    const XmlElement* child(std::string_view childName) const;
    std::vector<const XmlElement*> childrenNamed(std::string_view childName) const;
};

// Parses a document; nullptr with `error` set on malformed input.
std::unique_ptr<XmlElement> parseXml(std::string_view text, std::string* error = nullptr);

}  // namespace plat
