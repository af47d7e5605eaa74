#pragma once
// How a reply body is read; the text also forms the Accept header
// ("application/" + text).

#include <string_view>

namespace okey {

enum class ResponseFormat { JSON, XML, TEXT };

constexpr std::string_view responseFormatText(ResponseFormat format) {
    switch (format) {
        case ResponseFormat::XML: return "xml";
        case ResponseFormat::TEXT: return "text";
        case ResponseFormat::JSON: break;
    }
    return "json";
}

}  // namespace okey
