/*
 * Builds a page with a tab bar over player lists and passes the page's invitation mode and seat on
 * to them. buildContent creates the navigator and then calls the subclass's addTabs, which
 * registers a factory and a property setter for each list. That setter copies mode and seat when
 * the tab is added, so both must be set on the page before its content is built.
 */
#include "social/friends/PlayerListsPage.h"

#include "platform/display/Quad.h"
#include "platform/ui/Button.h"
#include "shell/LanguageSelector.h"
#include "shell/StaticPool.h"
#include "social/friends/PlayerList.h"

namespace okey {

namespace {
constexpr uint32_t TAB_COLOR = 0x2B2B2B;
constexpr uint32_t TAB_SELECTED_COLOR = 0x3F8FD2;
constexpr float TAB_HEIGHT = 100;

std::unique_ptr<plat::ui::Button> makeTab() {
    auto b = std::make_unique<plat::ui::Button>();
    // Each call makes its own two skins, since a button takes ownership of those it is given.
    b->setDefaultSkin(std::make_unique<plat::Quad>(10, 10, TAB_COLOR));
    b->setDefaultSelectedSkin(std::make_unique<plat::Quad>(10, 10, TAB_SELECTED_COLOR));
    plat::ui::TextFormat f;
    f.font = "ChunkFive1";
    f.size = static_cast<float>(StaticPool::DEFAULT_FONT_SIZE);
    f.color = 0xFFFFFF;
    f.hAlign = plat::HAlign::Center;
    b->setTextFormat(f);
    return b;
}
}  // namespace

PlayerListsPage::PlayerListsPage(std::string name, std::string title) : SocialPage(std::move(name), std::move(title)) {}

// The navigator hands over a plain display object; the cast leaves a view that is no PlayerList
// untouched.
void PlayerListsPage::applyInvitation(plat::DisplayObject& o, bool mode, const std::optional<SeatInvitation>& seat) {
    if (auto* list = dynamic_cast<PlayerList*>(&o)) {
        list->setInvitationMode(mode);
        list->setInvitation(seat);
    }
}

void PlayerListsPage::buildContent() {
    auto tabs = std::make_unique<plat::ui::TabNavigator>();
    tabs->setName("tabNavigator");
    tabs->tabBar()->setTabFactory(makeTab);
    tabs->tabBar()->setGap(6 * static_cast<float>(StaticPool::STAGE_WIDTH_RATIO));
    tabs_ = addChild(std::move(tabs));
    // Comes after tabs_ is assigned, because addListTab adds to it.
    addTabs();
}

void PlayerListsPage::layoutContent(float x, float y, float width, float height) {
    if (!tabs_) return;
    tabs_->setPosition(x, y);
    tabs_->setSize(width, height);
    // The bar's height follows the stage's height: at a ratio of 0.5 it is 50.
    const float th = TAB_HEIGHT * static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO);
    tabs_->tabBar()->setHeight(th);
}

PlayerList* PlayerListsPage::activeList() const {
    // Null before the content is built, and also when the view shown is no PlayerList.
    return tabs_ ? dynamic_cast<PlayerList*>(tabs_->activeView()) : nullptr;
}

FriendsPopUp::FriendsPopUp() : PlayerListsPage("FriendsPopUp", LanguageSelector::FRIENDS_SCREEN.LABELS.TITLE_FRIENDS) {}

FriendsPopUp* FriendsPopUp::open() { return SocialPage::open(std::make_unique<FriendsPopUp>()); }

// This page's open() sets neither mode nor seat, so the list gets the defaults: no invite column
// and no seat.
void FriendsPopUp::addTabs() {
    addListTab<MyFriendsList>("MyFriendsList", LanguageSelector::FRIENDS_SCREEN.LABELS.MY_FRIENDS);
}

GameInvitationPopUp::GameInvitationPopUp()
    : PlayerListsPage("GameInvitationPopUp", LanguageSelector::FRIENDS_SCREEN.LABELS.TITLE_INVITATION) {}

GameInvitationPopUp* GameInvitationPopUp::open(SeatInvitation seat) {
    auto page = std::make_unique<GameInvitationPopUp>();
    // Mode and seat go in before the page is opened, as the tabs copy them when they are added.
    page->setInvitationMode(true);
    page->setInvitation(std::move(seat));
    return SocialPage::open(std::move(page));
}

void GameInvitationPopUp::addTabs() {
    addListTab<OnlinePlayerList>("OnlinePlayerList", LanguageSelector::FRIENDS_SCREEN.LABELS.ONLINE_PLAYERS);
    addListTab<MyFriendsList>("MyFriendsList", LanguageSelector::FRIENDS_SCREEN.LABELS.MY_FRIENDS);
}

}  // namespace okey
