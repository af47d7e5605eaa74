/*
 * Filters log lines by level, masks secrets in them and hands the result to a sink, or to stderr
 * while no sink is set. mask() works in two passes: registered secrets are replaced first, then
 * one scan blanks the values behind token names and the Authorization and Cookie headers. The
 * sink, minimum level and secrets share one process-wide LogState, made on first use.
 */
#include "platform/core/Logger.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <vector>

namespace plat {

namespace {
struct LogState {
    Logger::Sink sink;
    LogLevel minLevel = LogLevel::Info;
    std::vector<std::string> secrets;
};

LogState& state() {
    static LogState s;
    return s;
}

const char* levelName(LogLevel l) {
    switch (l) {
        case LogLevel::Detail: return "detail";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Fatal: return "fatal";
    }
    return "?";
}

// Folds only the text to lower case, so word must be passed in lower case. A word that would run
// past the end does not match.
bool iequalsAt(std::string_view text, size_t pos, std::string_view word) {
    if (pos + word.size() > text.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        unsigned char a = static_cast<unsigned char>(text[pos + i]);
        if (std::tolower(a) != static_cast<unsigned char>(word[i])) return false;
    }
    return true;
}
}  // namespace

void Logger::write(LogLevel level, std::string_view text) {
    auto& st = state();
    // Checked before masking, so a dropped line costs no scan.
    if (level < st.minLevel) return;
    std::string line = mask(text);
    if (st.sink) {
        st.sink(level, line);
    } else {
        std::fprintf(stderr, "[%s] %s\n", levelName(level), line.c_str());
    }
}

Logger::Sink Logger::setSink(Sink sink) {
    auto old = std::move(state().sink);
    // An empty function here sends later lines to stderr again.
    state().sink = std::move(sink);
    return old;
}

void Logger::setMinLevel(LogLevel level) { state().minLevel = level; }
LogLevel Logger::minLevel() { return state().minLevel; }

void Logger::addSecret(const std::string& secret) {
    if (secret.size() < 4) return;  // too short to mask without mangling ordinary text
    auto& v = state().secrets;
    if (std::find(v.begin(), v.end(), secret) != v.end()) return;
    // Longest first: a secret inside a longer one must not mask only part of
    // the longer one and leave the rest readable.
    auto at = std::find_if(v.begin(), v.end(), [&](const std::string& s) { return s.size() < secret.size(); });
    v.insert(at, secret);
}

void Logger::removeSecret(const std::string& secret) { std::erase(state().secrets, secret); }
void Logger::clearSecrets() { state().secrets.clear(); }

std::string Logger::mask(std::string_view input) {
    std::string text(input);
    for (const auto& s : state().secrets) {
        // The search goes on behind the three inserted asterisks, so a replacement is not scanned
        // again for the same secret.
        for (size_t pos = text.find(s); pos != std::string::npos; pos = text.find(s, pos + 3))
            text.replace(pos, s.size(), "***");
    }
    // name=value pairs whose name ends in "token" (token=, access_token=, pushToken=...).
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // A JSON member "...token": "value", with or without blanks around the colon.
        size_t jsonValue = 0;
        if (iequalsAt(text, i, "token\"")) {
            size_t j = i + 6;
            while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
            if (j < text.size() && text[j] == ':') {
                ++j;
                while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
                // Stays 0 unless a colon and an opening quote follow, so "token": null is copied
                // as it is.
                if (j < text.size() && text[j] == '"') jsonValue = j + 1;
            }
        }
        if (iequalsAt(text, i, "token=") || jsonValue) {
            bool quoted = jsonValue != 0;
            size_t valueStart = quoted ? jsonValue : i + 6;
            // Keeps the name and separator. In access_token=abc&x=1 the match starts at index 7
            // and the value at 13; the scan stops at the & on 16, giving access_token=***&x=1.
            out.append(text, i, valueStart - i);
            size_t j = valueStart;
            while (j < text.size()) {
                char c = text[j];
                if (quoted ? c == '"' : (c == '&' || c == ' ' || c == '\n' || c == '"' || c == '\'' || c == ';'))
                    break;
                ++j;
            }
            // An empty value stays empty, which shows in the log that no token was there.
            if (j > valueStart) out += "***";
            i = j;
            continue;
        }
        if (iequalsAt(text, i, "authorization:") || iequalsAt(text, i, "cookie:")) {
            size_t colon = text.find(':', i);
            out.append(text, i, colon + 1 - i);
            // These headers lose the whole rest of the line, since a cookie header may hold
            // several pairs: "Cookie: a=1; b=2" becomes "Cookie: ***".
            size_t j = colon + 1;
            while (j < text.size() && text[j] != '\r' && text[j] != '\n') ++j;
            out += " ***";
            i = j;
            continue;
        }
        out += text[i++];
    }
    return out;
}

}  // namespace plat
