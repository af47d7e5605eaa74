/*
 * Turns a room's settings and the current hand into text fields in two steps: one function builds
 * the ordered lines, the other swaps the caller's previous fields in the group for one new field
 * per line. The caller keeps the returned pointers and passes them back as the old fields next
 * time.
 */
#include "panels/TableFacts.h"

#include <memory>

#include "platform/display/TextField.h"
#include "platform/ui/LayoutGroup.h"

namespace okey {

std::vector<TableFactLine> tableFactLines(const RoomSettings& settings, unsigned round) {
    std::vector<TableFactLine> lines;
    // Without a stage the list has five lines instead of six, so a fact's index is not fixed.
    if (auto stage = settings.stageText()) lines.push_back({*stage});
    lines.push_back({std::to_string(settings.min_coin), true});
    lines.push_back({settings.roundText(round)});
    lines.push_back({settings.teamText()});
    lines.push_back({settings.assistText()});
    lines.push_back({settings.foldText()});
    return lines;
}

std::vector<plat::TextField*> putTableFacts(plat::ui::LayoutGroup& group, std::vector<plat::TextField*> old,
                                            const RoomSettings& settings, unsigned round, float width, float height,
                                            const std::string& font, float fontSize) {
    // A first call passes an empty list and removes nothing.
    for (auto* field : old) group.removeChild(field);
    std::vector<plat::TextField*> fields;
    for (const auto& line : tableFactLines(settings, round)) {
        auto field = std::make_unique<plat::TextField>(width, height, line.text, font, fontSize,
                                                       line.gold ? TABLE_CHIPS_COLOR : 0xFFFFFF);
        field->setWordWrap(false);
        field->setAutoScale(true);
        field->setHAlign(plat::HAlign::Center);
        field->setVAlign(plat::VAlign::Center);
        field->setTouchable(false);
        // The group owns the field; the list only points to it.
        fields.push_back(group.addChild(std::move(field)));
    }
    return fields;
}

}  // namespace okey
