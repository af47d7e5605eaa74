#pragma once
// The facts of the current table as the information panel and the score
// sheet show them, from its settings and its current hand.

#include <string>
#include <vector>

#include "shell/RoomSettings.h"

namespace plat {
class TextField;
}
namespace plat::ui {
class LayoutGroup;
}

namespace okey {

inline constexpr std::uint32_t TABLE_CHIPS_COLOR = 0xF6D866;

// In order: the stage (tournament tables only), the entry chips (drawn in
// gold), the hand over the number of hands, then teams, assist and folding.
struct TableFactLine {
    std::string text;
    bool gold = false;
};
std::vector<TableFactLine> tableFactLines(const RoomSettings& settings, unsigned round);

// Replaces the group's fact fields by new single-line fields of the given
// box whose texts shrink to fit; returns them in order.
std::vector<plat::TextField*> putTableFacts(plat::ui::LayoutGroup& group, std::vector<plat::TextField*> old,
                                            const RoomSettings& settings, unsigned round, float width, float height,
                                            const std::string& font, float fontSize);

}  // namespace okey
