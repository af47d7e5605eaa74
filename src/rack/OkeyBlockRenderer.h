#pragma once
// The discard list's item renderer: shows one tile id as a tile widget with
// the hand's okey face, untouchable and filling the renderer. Renderers are
// recycled by the list, so a new id replaces the widget shown before.

#include <cstdint>
#include <optional>

#include "platform/display/DisplayRef.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ListItemRenderer.h"
#include "rules/TileId.h"

namespace okey {

class Block;

class OkeyBlockRenderer : public plat::ui::LayoutGroup, public plat::ui::ListItemRenderer {
public:
    explicit OkeyBlockRenderer(OkeyFace okey);
    ~OkeyBlockRenderer() override;

    // The widget shown now, or nullptr.
    Block* block() const { return block_.get(); }

    // The id an item stands for: an integer (or a whole number) within the
    // id range of a tile widget; nothing for anything else.
    static std::optional<std::int64_t> idOf(const std::any& item);

protected:
    void commitData() override;
    void onDispose() override;

private:
    void releaseBlock();

    OkeyFace okey_;
    // Weak: the table may take a widget it finds in the registry.
    plat::DisplayRef<Block> block_;
    std::optional<std::int64_t> shownId_;
    // The live widget that held the id in the registry map before ours came;
    // the table looks its tiles up there, so the entry is given back to it.
    plat::DisplayRef<Block> displaced_;
};

}  // namespace okey
