/*
 * Reads single members of a JSON object into typed variables. Each reader asks given() for the
 * member, directly or through readInt, returns early when there is none, and writes the output
 * only after its checks have passed, so a caller's default survives both absence and error.
 */
#include "shell/JsonFields.h"

#include <cmath>
#include <limits>

namespace okey::fields {

namespace {
using Json = nlohmann::json;

const Json* given(const Json& o, const char* key) {
    auto it = o.find(key);
    return it == o.end() || it->is_null() ? nullptr : &*it;
}
}  // namespace

bool readBool(const Json& o, const char* key, bool& out, std::string& error) {
    const Json* v = given(o, key);
    if (!v) return true;
    if (!v->is_boolean()) {
        error = std::string("`") + key + "` is not a Boolean";
        return false;
    }
    out = v->get<bool>();
    return true;
}

bool readInt(const Json& o, const char* key, std::optional<std::int64_t>& out, std::string& error) {
    const Json* v = given(o, key);
    if (!v) return true;
    if (v->is_number_integer()) {
        // Above INT64_MAX the conversion below would turn the value negative, so
        // 9223372036854775808 is refused here.
        if (v->is_number_unsigned() && v->get<std::uint64_t>() > std::uint64_t(INT64_MAX)) {
            error = std::string("`") + key + "` is out of range";
            return false;
        }
        out = v->get<std::int64_t>();
        return true;
    }
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // 2500.0 passes and 2500.5 does not; the limit lies below 2^63, about 9.22e18, so the cast
        // cannot overflow.
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.0e18) {
            out = static_cast<std::int64_t>(d);
            return true;
        }
    }
    error = std::string("`") + key + "` is not an integer";
    return false;
}

bool readUnsigned(const Json& o, const char* key, std::optional<std::uint32_t>& out, std::string& error) {
    // Read into a local first, so out stays unchanged when the range check fails: 4294967295
    // passes, 4294967296 and -1 do not.
    std::optional<std::int64_t> v;
    if (!readInt(o, key, v, error)) return false;
    if (!v) return true;
    if (*v < 0 || *v > std::numeric_limits<std::uint32_t>::max()) {
        error = std::string("`") + key + "` is out of range";
        return false;
    }
    out = static_cast<std::uint32_t>(*v);
    return true;
}

bool readText(const Json& o, const char* key, std::string& out, std::string& error) {
    const Json* v = given(o, key);
    if (!v) return true;
    if (!v->is_string()) {
        error = std::string("`") + key + "` is not text";
        return false;
    }
    out = v->get<std::string>();
    return true;
}

}  // namespace okey::fields
