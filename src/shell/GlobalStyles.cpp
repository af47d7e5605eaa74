#include "shell/GlobalStyles.h"

#include "shell/StaticPool.h"

namespace okey {

void GlobalStyles::install() {
    LABEL = plat::ui::TextFormat{};
    LABEL.font = "ChunkFive1";
    LABEL.size = static_cast<float>(StaticPool::DEFAULT_FONT_SIZE);
    LABEL.color = 0xFFFFFF;
    LABEL.hAlign = plat::HAlign::Left;
    installed = true;
}

}  // namespace okey
