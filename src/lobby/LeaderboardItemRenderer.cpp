/*
 * Shows one LeaderboardRow, handed over in a std::any, as a line of badge, photo, name and coins.
 * initialize() builds the children and ends with commitData(), which copies the row into them and
 * asks for a new layout; draw() then places them from their measured sizes. Data set before the
 * children exist is passed over by commitData() and picked up by that closing call.
 */
#include "lobby/LeaderboardItemRenderer.h"

#include <any>

#include "link/rest/URLPool.h"
#include "lobby/LeaderboardRow.h"
#include "lobby/LobbyArt.h"
#include "platform/display/FragmentFilter.h"
#include "platform/display/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/LinearLayout.h"
#include "shell/PlayerName.h"
#include "shell/controls/DefaultLabel.h"
#include "shell/controls/ShellServices.h"

namespace okey {

using namespace lobbyart;

namespace {
constexpr float BADGE_SIZE = 84, PHOTO_SIZE = 90, PAD = 24;
constexpr uint32_t COIN_COLOR = 0xFFCC11;
}  // namespace

LeaderboardItemRenderer::LeaderboardItemRenderer() {
    setName("LeaderboardItemRenderer");
    setHeight(W(ROW_HEIGHT));
}

void LeaderboardItemRenderer::initialize() {
    if (auto bg = slicedPicture("bg_leader_item", 32, 32, 32, 32)) setBackgroundSkin(std::move(bg));

    auto rank = std::make_unique<plat::ui::LayoutGroup>();
    rank->setName("rankGroup");
    rank->setTouchable(false);
    if (auto badge = picture("bg_leader_order")) {
        badge->setWidth(W(BADGE_SIZE));
        badge->setHeight(W(BADGE_SIZE));
        rankBadge_ = rank->addChild(std::move(badge));
    }
    auto order = std::make_unique<DefaultLabel>();
    order->setName("orderLabel");
    order->setTouchable(false);
    rankGroup_ = addChild(std::move(rank));
    // The label joins the group after the badge, so the number is drawn over it. The group is
    // given no layout; draw() centres the label by hand.
    orderLabel_ = rankGroup_->addChild(std::move(order));

    auto photo = std::make_unique<plat::ui::ImageLoader>();
    photo->setName("photoImageLoader");
    photo->setSize(W(PHOTO_SIZE), W(PHOTO_SIZE));
    photo->setScaleMode(plat::ui::ScaleMode::FillCrop);
    photo->setTouchable(false);
    photoImageLoader_ = addChild(std::move(photo));

    auto name = std::make_unique<DefaultLabel>();
    name->setName("nameLabel");
    name->setTouchable(false);
    nameLabel_ = addChild(std::move(name));

    auto coins = std::make_unique<plat::ui::LayoutGroup>();
    coins->setName("coinGroup");
    coins->setTouchable(false);
    auto layout = std::make_shared<plat::ui::HorizontalLayout>();
    layout->setGap(W(12));
    layout->setVerticalAlign(plat::ui::VerticalAlign::Middle);
    coins->setLayout(layout);
    coinGroup_ = addChild(std::move(coins));
    if (auto icon = picture("ic_coin")) {
        icon->setName("coinIcon");
        icon->setWidth(W(52));
        icon->setHeight(W(52));
        coinGroup_->addChild(std::move(icon));
    }
    auto coin = std::make_unique<DefaultLabel>();
    coin->setName("coinLabel");
    coin->setFontColor(COIN_COLOR);
    coinLabel_ = coinGroup_->addChild(std::move(coin));
    commitData();
}

void LeaderboardItemRenderer::commitData() {
    if (!orderLabel_) return;
    // any_cast on a pointer gives null for another type instead of throwing, so missing data and
    // data of a foreign type both end in an empty player id.
    const auto* row = data() ? std::any_cast<LeaderboardRow>(data()) : nullptr;
    if (!row) {
        playerId_.clear();
        return;
    }
    // index() counts from 0 and places from 1: index 0 shows "1" and takes the first badge.
    const int place = index() + 1;
    orderLabel_->setText(std::to_string(place));
    const LeaderboardRow::Badge badge = LeaderboardRow::badgeFor(place);
    if (rankBadge_) {
        rankBadge_->setColor(badge.tint);
        // The null filter matters for a renderer that gets another row: one that showed place 3
        // and now shows place 4 must lose its glow.
        rankBadge_->setFilter(badge.glows ? std::make_shared<plat::GlowFilter>(badge.tint, 1.0f, 2.0f) : nullptr);
    }
    nameLabel_->setText(PlayerName::plain(row->name));
    coinLabel_->setText(chipsText(row->coin));
    auto url = URLPool::parseMediaUrl(std::optional<std::string>(row->photo));
    // An empty photo takes the placeholder whatever parseMediaUrl() makes of it, and so does a
    // photo that yields no URL.
    if (url && !row->photo.empty()) photoImageLoader_->setSource(*url);
    else photoImageLoader_->setTexture(ShellServices::texture("img_no_photo"));
    playerId_ = row->id;
    // New texts have new widths, so draw() has to centre the number and right-align the coins
    // again.
    invalidate(plat::ui::Invalidation::LAYOUT);
}

void LeaderboardItemRenderer::draw() {
    LayoutGroupInject::draw();
    if (!rankGroup_) return;
    const float w = actualWidth(), h = W(ROW_HEIGHT);
    // Labels and coin group are validated before their sizes are read, since a text set by
    // commitData() may not have been measured yet.
    orderLabel_->validate();
    orderLabel_->setPosition((W(BADGE_SIZE) - orderLabel_->width()) / 2, (W(BADGE_SIZE) - orderLabel_->height()) / 2);
    rankGroup_->setPosition(W(PAD), (h - W(BADGE_SIZE)) / 2);
    // At a width ratio of 1 the badge starts at 24, the photo at 24 * 2 + 84 = 132 and the name at
    // 132 + 90 + 24 = 246.
    photoImageLoader_->setPosition(W(PAD) * 2 + W(BADGE_SIZE), (h - W(PHOTO_SIZE)) / 2);
    nameLabel_->validate();
    nameLabel_->setPosition(photoImageLoader_->x() + W(PHOTO_SIZE) + W(PAD), (h - nameLabel_->height()) / 2);
    coinGroup_->validate();
    // Placed from the right edge, so amounts of different length end at the same x.
    coinGroup_->setPosition(w - W(PAD) * 2 - coinGroup_->width(), (h - coinGroup_->height()) / 2);
}

}  // namespace okey
