/*
 * Builds one page in two variants from the injected data and fills it from a player's record. The
 * open methods store that data first; buildContent then settles the variant, creates the groups
 * and starts one request. Records pass through setInjectedData, which updates the labels and, for
 * another player, the strip and the buttons, while the own strip is filled by its own list
 * request. Layout reads the measured group sizes, so it runs again after a record changes the
 * texts.
 */
#include "social/profile/ProfilePopUp.h"

#include <cmath>

#include "link/auth/UserRecord.h"
#include "link/rest/URLPool.h"
#include "platform/display/Image.h"
#include "platform/ui/LinearLayout.h"
#include "platform/ui/TiledRowsLayout.h"
#include "shell/LanguageSelector.h"
#include "shell/SharedObjectManager.h"
#include "shell/StaticPool.h"
#include "shell/controls/DefaultButton.h"
#include "shell/controls/DefaultLabel.h"
#include "shell/controls/ShellServices.h"
#include "shell/controls/StringHelper.h"
#include "social/banners/AchievementRecord.h"
#include "social/common/Avatar.h"
#include "social/common/ListRequest.h"
#include "social/friends/FriendRequestPopUp.h"
#include "social/friends/PlayerListsPage.h"
#include "social/profile/AchievementRenderer.h"
#include "social/profile/MissionsPopUp.h"

namespace okey {

namespace {
constexpr const char* FRIENDS_CAPTION = "ARKADAŞLAR";
constexpr const char* REQUESTS_CAPTION = "İSTEKLER";

float hr() { return static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO); }
float wr() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }

// Yields a default record when the shared object has no instance, and does not call getInstance in
// that case.
UserRecord storedUser() {
    if (!SharedObjectManager::hasInstance()) return UserRecord();
    return UserRecord(SharedObjectManager::getInstance(StaticPool::APP_NAME).getObject("user"));
}

std::shared_ptr<plat::ui::LinearLayout> column(float gap, plat::ui::HorizontalAlign align) {
    auto l = std::make_shared<plat::ui::VerticalLayout>();
    l->setGap(gap);
    l->setHorizontalAlign(align);
    return l;
}
}  // namespace

ProfilePopUp::ProfilePopUp() : SocialPage("ProfilePopUp", LanguageSelector::PLAYER_PROFILE.LABELS.TITLE_PLAYER_PROFILE) {}

ProfilePopUp::~ProfilePopUp() = default;

ProfilePopUp* ProfilePopUp::openOwn(nlohmann::json userRecord) {
    auto page = std::make_unique<ProfilePopUp>();
    // The qualified call only stores the record and skips this class's override; buildContent
    // shows it once the labels exist.
    page->LayoutGroupInject::setInjectedData(std::move(userRecord));
    return SocialPage::open(std::move(page));
}

ProfilePopUp* ProfilePopUp::openOther(const std::string& playerId) {
    auto page = std::make_unique<ProfilePopUp>();
    // The otherPlayerId key is what selects the other variant in buildContent, which then requests
    // the record for this id.
    page->LayoutGroupInject::setInjectedData({{"otherPlayerId", playerId}});
    return SocialPage::open(std::move(page));
}

std::string ProfilePopUp::winPercentage(double played, double won) {
    // The negated comparison also turns away NaN, which would pass a plain played <= 0 test.
    if (!(played > 0) || !std::isfinite(played) || !std::isfinite(won)) return "0";
    // For 3 wins in 8 games, 37.5 plus 0.5 is 38 and floor keeps 38; for 1 in 3, 33.33 becomes
    // 33.83 and then 33. The result is not capped: 3 wins in 2 games would give 150.
    return StringHelper::numberText(std::floor(won / played * 100 + 0.5));
}

std::unique_ptr<DefaultLabel> ProfilePopUp::makeLabel(const std::string& name, double sizeFactor) {
    auto l = std::make_unique<DefaultLabel>();
    l->setName(name);
    l->setFontSize(static_cast<float>(sizeFactor * StaticPool::DEFAULT_FONT_SIZE));
    return l;
}

// Needs buttonsGroup_ to exist. The group takes ownership and the returned pointer only refers to
// the button; the order of calls is the order in the row.
DefaultButton* ProfilePopUp::addButton(const std::string& name, const std::string& caption, const std::string& color) {
    auto b = std::make_unique<DefaultButton>();
    b->setName(name);
    b->setLabel(caption);
    b->setColor(color);
    b->setBgScaleX(1.3f);
    return buttonsGroup_->addChild(std::move(b));
}

void ProfilePopUp::buildContent() {
    const auto& texts = LanguageSelector::PLAYER_PROFILE;
    const nlohmann::json& data = injectedData();
    // Decided once and kept, because a user record later replaces the injected data and the key
    // can then no longer be tested.
    other_ = data.is_object() && data.contains("otherPlayerId");

    auto info = std::make_unique<plat::ui::LayoutGroup>();
    info->setName("infoGroup");
    info->setLayout(column(16 * hr(), plat::ui::HorizontalAlign::Center));
    infoGroup_ = addChild(std::move(info));
    auto avatar = std::make_unique<Avatar>(AVATAR_SIZE * hr());
    avatar->setName("avatarImageLoader");
    avatar_ = infoGroup_->addChild(std::move(avatar));
    // A non-null username_ tells setInjectedData that the page is built. No record may be shown
    // between this line and the creation of the last label, button and row collection that it
    // writes to.
    username_ = infoGroup_->addChild(makeLabel("usernameLabel", 1.8));
    // Chips and level on one line under the name, so that the column stays
    // clear of the buttons on a wide screen.
    auto line = std::make_unique<plat::ui::LayoutGroup>();
    line->setName("coinLevelGroup");
    auto lineLayout = std::make_shared<plat::ui::HorizontalLayout>();
    lineLayout->setGap(40 * wr());
    lineLayout->setVerticalAlign(plat::ui::VerticalAlign::Middle);
    line->setLayout(lineLayout);
    auto* coinLevel = infoGroup_->addChild(std::move(line));
    coin_ = coinLevel->addChild(makeLabel("coinLabel", 1.5));
    coin_->setFontColor(0xFFD54F);
    level_ = coinLevel->addChild(makeLabel("leveLabel", 1.5));

    auto stats = std::make_unique<plat::ui::LayoutGroup>();
    stats->setName("statsGroup");
    stats->setLayout(column(14 * hr(), plat::ui::HorizontalAlign::Left));
    statsGroup_ = addChild(std::move(stats));
    // Adds a grey caption with its value label beneath it and returns only the value label, the
    // one whose text changes later. The name playedGames gives playedGamesLabel and
    // playedGamesValueLabel.
    auto stat = [this](const std::string& name, const std::string& caption) {
        auto* c = statsGroup_->addChild(makeLabel(name + "Label", 1.25));
        c->setText(caption);
        c->setFontColor(0xBDBDBD);
        return statsGroup_->addChild(makeLabel(name + "ValueLabel", 1.5));
    };
    playedValue_ = stat("playedGames", texts.LABELS.NUM_GAME_PLAYED);
    wonValue_ = stat("wonGames", texts.LABELS.NUM_GAME_WON);
    percentValue_ = stat("wonPercantage", texts.LABELS.WIN_PERCANTAGE);

    auto buttons = std::make_unique<plat::ui::LayoutGroup>();
    buttons->setName("buttonsGroup");
    auto row = std::make_shared<plat::ui::HorizontalLayout>();
    row->setGap(30 * wr());
    buttons->setLayout(row);
    buttonsGroup_ = addChild(std::move(buttons));
    // The buttons of the variant not chosen stay null, so code that uses them has to test other_
    // or the pointer first.
    if (other_) {
        addFriend_ = addButton("addFriendButton", texts.BUTTONS.ADD_FRIEND, "green");
        // Nothing to befriend until the player's record is shown.
        addFriend_->setEnabled(false);
        connections_ += addFriend_->triggered.add([this] { sendFriendship(); });
        report_ = addButton("reportButton", texts.BUTTONS.TO_COMPLAIN, "red");
    } else {
        friends_ = addButton("friendsButton", FRIENDS_CAPTION, "blue");
        connections_ += friends_->triggered.add([] { FriendsPopUp::open(); });
        requests_ = addButton("friendRequestsButton", REQUESTS_CAPTION, "brown");
        connections_ += requests_->triggered.add([] { FriendRequestPopUp::open(); });
    }
    missions_ = addButton("missionsButton", texts.BUTTONS.MISSIONS, "silver");
    connections_ += missions_->triggered.add([] { MissionsPopUp::open(); });

    auto area = std::make_unique<plat::ui::LayoutGroup>();
    area->setName("achievementArea");
    if (auto t = ShellServices::texture("bg_inner_shadow")) {
        auto bg = std::make_unique<plat::Image>(t);
        // Leaves a 16 unit border unstretched on each side: a texture 48 wide has a middle of 16.
        // One of 32 or less would have none, so the middle is held at 1 or more.
        bg->setScale9Grid(plat::Rect{16, 16, std::max(1.0f, t->width() - 32), std::max(1.0f, t->height() - 32)});
        bg->setAlpha(0.85f);
        area->setBackgroundSkin(std::move(bg));
    }
    achievementArea_ = addChild(std::move(area));
    auto list = std::make_unique<plat::ui::List>();
    list->setName("achievementList");
    list->setSelectable(false);
    auto strip = std::make_shared<plat::ui::TiledRowsLayout>();
    strip->setGap(20 * wr());
    strip->setHorizontalAlign(plat::ui::HorizontalAlign::Left);
    list->setLayout(strip);
    const float side = ACHIEVEMENT_SIZE * hr();
    list->setItemRendererFactory([side] { return std::make_unique<AchievementRenderer>(side); });
    achievementRows_ = std::make_shared<plat::ui::ListCollection>();
    list->setDataProvider(achievementRows_);
    achievements_ = achievementArea_->addChild(std::move(list));

    if (other_) {
        const auto& id = data["otherPlayerId"];
        // An id that is not a string is sent as an empty string, not in its own JSON type.
        userInfo_ = requestData(URLPool::USER_INFO_URL(), {{"playerId", id.is_string() ? id : nlohmann::json("")}},
                                [this](const nlohmann::json& reply) {
                                    if (reply.is_object() && reply.contains("user")) setInjectedData(reply["user"]);
                                });
    } else {
        // The labels exist now, so this call displays the record. The parameter is a copy, which
        // matters because data refers to the injected data that the call overwrites.
        setInjectedData(data);
        doneAchievements_ = requestList(URLPool::GET_DONE_ACHIEVEMENT_LIST(), "achievements",
                                        [this](const nlohmann::json& items) { showAchievements(items); });
    }
}

// Replaces the whole strip, so an empty array clears it. The items are wrapped under the key that
// readList is given elsewhere too.
void ProfilePopUp::showAchievements(const nlohmann::json& items) {
    std::vector<std::any> cells;
    for (auto& r : AchievementRecord::readList(nlohmann::json{{"achievements", items}})) cells.emplace_back(r);
    achievementRows_->setAll(std::move(cells));
}

// Before the build a record is only stored; afterwards it is shown first and stored last, since
// the final move leaves nothing to read from it.
void ProfilePopUp::setInjectedData(nlohmann::json record) {
    if (!record.is_object() || record.empty()) return;
    if (!username_) {  // not built yet: shown once it is
        LayoutGroupInject::setInjectedData(std::move(record));
        return;
    }
    UserRecord user(record);
    playerId_ = user.id();
    avatar_->setPhoto(user.photo());
    username_->setText(user.name());
    coin_->setText(StringHelper::parseNumberShort(user.coin()));
    level_->setText(LanguageSelector::PLAYER_PROFILE.LABELS.LEVEL.text() + " " + StringHelper::numberText(user.level()));
    // A record without an extra object leaves the three game figures as they were instead of
    // overwriting them.
    if (record.contains("extra") && record["extra"].is_object()) {
        playedValue_->setText(StringHelper::numberText(user.gameCount()));
        wonValue_->setText(StringHelper::numberText(user.wonCount()));
        percentValue_->setText(winPercentage(user.gameCount(), user.wonCount()));
    }
    if (other_) {
        // The player's own achievements, as their record carries them.
        showAchievements(record.contains("achievements") ? record["achievements"] : nlohmann::json::array());
        UserRecord me = storedUser();
        const bool friendOrSelf = playerId_ == me.id() || me.isFriend(playerId_);
        // Only the first record may enable the button. After a tap has disabled it, a further
        // record for the same player would otherwise switch it on again and allow a second
        // request.
        if (!recordShown_ && !friendOrSelf) addFriend_->setEnabled(true);
        if (friendOrSelf) {
            addFriend_->setEnabled(false);
            report_->setEnabled(false);
        }
    }
    // Set after the button test above, which has to tell the first record from later ones.
    recordShown_ = true;
    LayoutGroupInject::setInjectedData(std::move(record));
    // The new texts can change the width and height of the groups, and their centring depends on
    // both.
    invalidate(plat::ui::Invalidation::LAYOUT);
}

void ProfilePopUp::sendFriendship() {
    // The pointer is null on the own profile, and the id is empty until a record has been shown.
    // The enabled test also stops a second call once the first has disabled the button.
    if (!addFriend_ || !addFriend_->isEnabled() || playerId_.empty()) return;
    addFriend_->setEnabled(false);
    // The reply is not shown; the button stays off while the page lives.
    friendship_ = requestData(URLPool::INVITE_FRIENDSHIP_URL(), {{"playerId", playerId_}}, [](const nlohmann::json&) {});
}

// Works upwards from the bottom: the strip takes a fixed height, the buttons sit above it, and the
// two columns are centred in what remains. The groups are validated first because their sizes are
// read below.
void ProfilePopUp::layoutContent(float x, float y, float width, float height) {
    if (!infoGroup_) return;
    infoGroup_->validate();
    statsGroup_->validate();
    buttonsGroup_->validate();
    const float stripH = (ACHIEVEMENT_SIZE + 50) * hr();
    // The 40 units are split into 20 above and 20 below the buttons. With a ratio of 1, a height
    // of 1000 and buttons 100 high, the strip takes 200 and upperH is 660; the buttons run from
    // 680 to 780 and the strip starts at 800.
    const float upperH = height - stripH - buttonsGroup_->height() - 40 * hr();
    // Centres the column on a quarter of the width. The lower bound of 0 keeps a column taller
    // than upperH from starting above the page area.
    infoGroup_->setPosition(x + width * 0.25f - infoGroup_->width() / 2, y + std::max(0.0f, (upperH - infoGroup_->height()) / 2));
    statsGroup_->setPosition(x + width * 0.58f, y + std::max(0.0f, (upperH - statsGroup_->height()) / 2));
    buttonsGroup_->setPosition(x + (width - buttonsGroup_->width()) / 2, y + upperH + 20 * hr());
    achievementArea_->setPosition(x, y + height - stripH);
    achievementArea_->setSize(width, stripH);
    achievements_->setPosition(25 * wr(), 25 * hr());
    // The list's 150 units plus a margin of 25 above and below make up the strip's 200, so a
    // change to one of these numbers has to be matched in stripH.
    achievements_->setSize(width - 50 * wr(), ACHIEVEMENT_SIZE * hr());
}

// The user and achievement callbacks capture this page, so the requests are cancelled before the
// base class disposes of it.
void ProfilePopUp::onDispose() {
    userInfo_.cancel();
    doneAchievements_.cancel();
    friendship_.cancel();
    SocialPage::onDispose();
}

}  // namespace okey
