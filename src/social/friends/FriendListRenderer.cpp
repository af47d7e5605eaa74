/*
 * Draws one cell of a player grid, and the captions of its header. The column's data field decides
 * what a cell holds: a photo button, an invite button or a label. commitData rebuilds the content
 * only when that field changes and otherwise just refreshes it from the row. A press on either
 * button goes through mark, which notes in the row what was pressed and then tells the grid.
 */
#include "social/friends/FriendListRenderer.h"

#include "link/rest/URLPool.h"
#include "platform/ui/LinearLayout.h"
#include "shell/StaticPool.h"
#include "social/friends/PlayerListRow.h"

namespace okey {

FriendListRenderer::FriendListRenderer() {
    auto row = std::make_shared<plat::ui::HorizontalLayout>();
    row->setVerticalAlign(plat::ui::VerticalAlign::Middle);
    row->setHorizontalAlign(plat::ui::HorizontalAlign::Center);
    setLayout(row);
    setHeight(ROW_HEIGHT * static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO));
    auto ground = std::make_unique<plat::Quad>(10, 10, ROW_COLOR);
    // The skin takes ownership; this pointer is kept so that commitData can recolour the ground.
    ground_ = ground.get();
    setBackgroundSkin(std::move(ground));
}

FriendListHeaderRenderer::FriendListHeaderRenderer() {
    setFontName("ChunkFive1");
    setFontSize(static_cast<float>(0.8 * StaticPool::DEFAULT_FONT_SIZE));
    setFontColor(0xBDBDBD);
    setHAlign(plat::HAlign::Center);
}

void FriendListHeaderRenderer::commitData() { setText(column() ? column()->headerText : std::string()); }

// Creates just one of photo_, invite_ and label_, so the caller must have removed and nulled the
// earlier content.
void FriendListRenderer::build(const std::string& field) {
    builtFor_ = field;
    const float hr = static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO);
    if (field == "photo") {
        auto p = std::make_unique<ImageButton>();
        p->setName("photo");
        p->setSize(PHOTO_SIZE * hr, PHOTO_SIZE * hr);
        connections_ += p->triggered.add([this] { mark("profile"); });
        photo_ = addChild(std::move(p));
    } else if (field == "invitation") {
        auto b = std::make_unique<DefaultButton>();
        b->setName("inviteButton");
        b->setColor("green");
        b->setLabel(INVITE_CAPTION);
        b->setScale(0.8f);
        connections_ += b->triggered.add([this] { mark("invite"); });
        invite_ = addChild(std::move(b));
    } else {
        auto l = std::make_unique<plat::ui::Label>();
        l->setName(field);
        l->setFontName("ChunkFive1");
        l->setFontSize(static_cast<float>(0.9 * StaticPool::DEFAULT_FONT_SIZE));
        l->setFontColor(0xFFFFFF);
        label_ = addChild(std::move(l));
    }
}

void FriendListRenderer::commitData() {
    const plat::ui::DataGridColumn* c = column();
    // Without a column there is no field to build for, so the cell stays as it is.
    if (!c) return;
    if (builtFor_ != c->dataField) {
        // The cell's content goes; its ground stays.
        for (plat::DisplayObject* old : {static_cast<plat::DisplayObject*>(photo_), static_cast<plat::DisplayObject*>(label_),
                                         static_cast<plat::DisplayObject*>(invite_)})
            if (old) removeChild(old);
        // build sets a single pointer, so the others must be null here or the code below would use
        // removed children.
        photo_ = nullptr, label_ = nullptr, invite_ = nullptr;
        connections_.clear();
        build(c->dataField);
    }
    if (ground_) ground_->setColor(rowIndex() % 2 == 0 ? ROW_COLOR : ROW_COLOR_ALT);
    auto* any = data();
    // The pointer form of any_cast gives null for another type instead of throwing, so foreign
    // data leaves the content unchanged.
    const PlayerListRow* row = any ? std::any_cast<PlayerListRow>(any) : nullptr;
    if (!row) return;
    if (photo_) {
        auto url = row->photo.empty() ? std::nullopt : URLPool::parseMediaUrl(std::optional<std::string>(row->photo));
        // Set even when there is no address, because the cell may have shown another player
        // before.
        photo_->setSource(url.value_or(""));
    }
    // A label in a column other than "name" shows the status, or nothing when the row has none.
    if (label_) label_->setText(c->dataField == "name" ? row->name : row->status.value_or(""));
}

void FriendListRenderer::mark(const char* target) {
    auto* any = data();
    auto* row = any ? std::any_cast<PlayerListRow>(any) : nullptr;
    if (!row || !owner()) return;
    // Written through the pointer into the item itself, and before the dispatch: the signal
    // carries only the row index, so a listener needs target to tell "profile" from "invite".
    row->target = target;
    owner()->itemTriggered.dispatch(rowIndex());
}

}  // namespace okey
