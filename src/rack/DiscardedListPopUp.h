#pragma once
// The pop-up listing the discarded tiles the server returned: a title, the
// tiles in rows (one OkeyBlockRenderer each, in the order given) and a button
// that slides the pop-up out and frees it, and its tile widgets with it.

#include <cstdint>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/anim/Animatable.h"
#include "platform/core/Signal.h"
#include "rules/TileId.h"
#include "shell/controls/LayoutGroupInject.h"

namespace plat {
class Image;
}
namespace plat::ui {
class Label;
class List;
}  // namespace plat::ui

namespace okey {

class DefaultButton;

class DiscardedListPopUp : public LayoutGroupInject {
public:
    static constexpr double SLIDE_IN_SECONDS = 0.5;
    static constexpr double SLIDE_OUT_SECONDS = 0.15;
    // Design units by the width ratio; the slide-in is placed for this width.
    static constexpr float DESIGN_WIDTH = 1500;
    static constexpr float DESIGN_HEIGHT = 900;

    // Adds a pop-up for the reply (modal, centred); the okey face is the
    // current hand's, which the wild tiles in the list carry.
    static DiscardedListPopUp* open(const nlohmann::json& reply, OkeyFace okey);
    // The entries of `discardedBlocks` in the injected data, in their order;
    // a missing or malformed list is an empty one.
    static std::vector<nlohmann::json> entriesOf(const nlohmann::json& injected);

    explicit DiscardedListPopUp(OkeyFace okey);
    ~DiscardedListPopUp() override;

    // A new list shows at once once the pop-up is built.
    void setInjectedData(nlohmann::json data) override;

    // Slides the pop-up out, then removes and frees it.
    void close();
    bool isClosing() const { return closing_; }

    plat::ui::Label* titleLabel() const { return titleLabel_; }
    plat::ui::List* blockList() const { return blockList_; }
    plat::ui::LayoutGroup* buttonsGroup() const { return buttonsGroup_; }
    DefaultButton* actionButton() const { return actionButton_; }

protected:
    void initialize() override;
    void onDispose() override;

private:
    void showEntries();

    OkeyFace okey_;
    plat::ui::Label* titleLabel_ = nullptr;
    plat::ui::List* blockList_ = nullptr;
    plat::ui::LayoutGroup* buttonsGroup_ = nullptr;
    DefaultButton* actionButton_ = nullptr;
    bool closing_ = false;
    plat::ScopedAnim slide_;
    plat::ConnectionBag connections_;
};

}  // namespace okey
