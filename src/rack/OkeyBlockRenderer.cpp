#include "rack/OkeyBlockRenderer.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Logger.h"
#include "platform/ui/AnchorLayout.h"
#include "rack/Block.h"
#include "rack/IGameCoordinator.h"

namespace okey {

namespace {
// Puts a displaced table widget back as the widget of its id, as long as it
// lives and the id has no other owner now.
void giveBack(TileId id, const plat::DisplayRef<Block>& widget) {
    if (!widget) return;
    auto& dict = IGameCoordinator::allBlocksDict;
    auto it = dict.find(id);
    if (it == dict.end() || !it->second) dict[id] = widget;
}
}  // namespace

OkeyBlockRenderer::OkeyBlockRenderer(OkeyFace okey) : okey_(okey) {
    setName("OkeyBlockRenderer");
    setLayout(std::make_shared<plat::ui::AnchorLayout>());
}

OkeyBlockRenderer::~OkeyBlockRenderer() = default;

std::optional<std::int64_t> OkeyBlockRenderer::idOf(const std::any& item) {
    std::optional<std::int64_t> id;
    if (auto* i = std::any_cast<std::int64_t>(&item)) id = *i;
    else if (auto* n = std::any_cast<int>(&item)) id = *n;
    else if (auto* j = std::any_cast<nlohmann::json>(&item)) {
        if (j->is_number_integer()) id = j->get<std::int64_t>();
        else if (j->is_number_float()) {
            const double d = j->get<double>();
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) id = static_cast<std::int64_t>(d);
        }
    }
    return id;
}

void OkeyBlockRenderer::commitData() {
    std::any* item = data();
    if (!item) return;  // back in the pool: what is shown stays until the next item
    auto id = idOf(*item);
    if (id && id == shownId_ && block_) return;  // the same tile again (a selection change)
    releaseBlock();
    if (!id) {
        plat::Logger::warning("OkeyBlockRenderer: an entry of the discarded tiles is no tile id");
        return;
    }
    const auto tileId = static_cast<TileId>(*id);
    plat::DisplayRef<Block> before;
    if (auto it = IGameCoordinator::allBlocksDict.find(tileId); it != IGameCoordinator::allBlocksDict.end())
        before = it->second;
    auto widget = Block::byIndex(*id, okey_);  // logs an id that is no tile
    if (!widget) return;
    widget->setEnabled(false);
    Block* added = addChild(std::move(widget));
    block_ = added;
    shownId_ = id;
    if (before && !before.refersTo(added)) {
        displaced_ = before;
        IGameCoordinator::allBlocksDict[tileId] = before;
    }
}

void OkeyBlockRenderer::releaseBlock() {
    Block* gone = block_.get();
    block_ = {};
    shownId_.reset();
    if (gone && gone->parent() == this) {
        const TileId id = gone->rawIndex;
        gone->dispose();  // leaves the registry and the tree, and is freed
        giveBack(id, displaced_);
    }
    displaced_ = {};
}

void OkeyBlockRenderer::onDispose() {
    releaseBlock();
    plat::ui::LayoutGroup::onDispose();
}

}  // namespace okey
