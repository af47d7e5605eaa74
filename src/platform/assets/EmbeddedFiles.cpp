/*
 * Finds a compiled-in file by exact name, scanning an external constant table from the front;
 * returned pointers refer to the table's own entries, so nobody frees them.
 */
#include "platform/assets/EmbeddedFiles.h"

namespace plat::embedded_data {
extern const EmbeddedFile FILES[];
extern const std::size_t FILE_COUNT;
}  // namespace plat::embedded_data

namespace plat {

const EmbeddedFile* EmbeddedFiles::get(std::string_view name) {
    for (const auto& f : all())
        if (f.name == name) return &f;
    return nullptr;
}

std::span<const EmbeddedFile> EmbeddedFiles::all() {
    return {embedded_data::FILES, embedded_data::FILE_COUNT};
}

}  // namespace plat
