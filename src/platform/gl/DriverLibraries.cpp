#include "platform/gl/DriverLibraries.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace plat::gl {

void keepDriverLoaded() {
    std::vector<std::string> loaded;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &loaded);
    // NOLOAD takes only what is already there; NODELETE keeps it. The
    // reference taken is never given back, on purpose.
    for (const auto& path : loaded) dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace plat::gl
