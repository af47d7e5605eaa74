#pragma once
// Files compiled into the program (the theme atlas, the splash picture, the
// bitmap fonts), so they exist before the asset folder is read and on any
// install. Looked up by their path under assets/embedded, e.g.
// "fonts/ChunkFive1.fnt".

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace plat {

struct EmbeddedFile {
    std::string_view name;
    const unsigned char* data = nullptr;
    std::size_t size = 0;

    std::span<const uint8_t> bytes() const { return {data, size}; }
    std::string_view text() const { return {reinterpret_cast<const char*>(data), size}; }
};

class EmbeddedFiles {
public:
    // nullptr when no such file was compiled in.
    static const EmbeddedFile* get(std::string_view name);
    static std::span<const EmbeddedFile> all();
};

}  // namespace plat
