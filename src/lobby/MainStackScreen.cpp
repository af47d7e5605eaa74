/*
 * Builds the lobby shell and runs its entry steps in a fixed order: header, pages, campaign
 * checks, then a requested page. initialize() creates the children and keeps raw pointers to them,
 * while draw() gives the header parts their places from the actual size. The user reply goes
 * through onUserInfo(), which may show a level-up notice and ask the server for the daily bonus;
 * that second reply writes new values to the shared stored user. onDispose() cuts the connections
 * and requests whose callbacks hold this.
 */
#include "lobby/MainStackScreen.h"

#include <cmath>

#include "link/auth/AuthHelper.h"
#include "link/auth/UserRecord.h"
#include "link/rest/ReplyEnvelope.h"
#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "lobby/BonusButton.h"
#include "lobby/BonusRules.h"
#include "lobby/CoinIndicator.h"
#include "lobby/LeaderboardSubScreen.h"
#include "lobby/LobbyButtons.h"
#include "lobby/LevelIndicator.h"
#include "lobby/LobbyArt.h"
#include "lobby/LobbyHooks.h"
#include "lobby/MainSubScreen.h"
#include "lobby/QuickPlayRules.h"
#include "lobby/RoomSelectionSubScreen.h"
#include "lobby/TournamentLobbySubScreen.h"
#include "lobby/TournamentSubScreen.h"
#include "lobby/W3cDateTime.h"
#include "panels/ProfileButton.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/display/Quad.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/ImageSkin.h"
#include "shell/LanguageSelector.h"
#include "shell/ScreenPool.h"
#include "shell/SharedObjectManager.h"
#include "shell/StaticPool.h"
#include "shell/UserHelper.h"
#include "shell/controls/AlphaQuad.h"
#include "shell/controls/ExtButton.h"
#include "shell/controls/ShellServices.h"
#include "shell/controls/StringHelper.h"
#include "shell/popups/ConfirmPopUp.h"
#include "shell/settings/GeneralOptionsPopUp.h"

namespace okey {

using namespace lobbyart;

namespace {
// Header places in design units (x by W, y by H).
constexpr float PROFILE_LEFT = 15, PROFILE_TOP = 10;
constexpr float LEVEL_LEFT = 335;
constexpr float COIN_LEFT = 1150;
constexpr float BUY_CHIP_WIDTH = 280, BUY_CHIP_HEIGHT = 96;
constexpr float OPTIONS_SIZE = 102;
constexpr float RIGHT_MARGIN = 20, BUTTON_GAP = 20;
constexpr float BONUS_CENTRE_OFFSET = -30;
constexpr uint32_t HEADER_COLOR = 0x0A1E32;
constexpr float HEADER_ALPHA = 1.0f;

SharedObjectManager& store() { return SharedObjectManager::getInstance(StaticPool::APP_NAME); }

// The navigator gets a recipe, not a page: the lambda makes a new Page each time it is called.
template <typename Page>
plat::ui::StackScreenNavigatorItem pageItem() {
    return {[] { return std::unique_ptr<plat::DisplayObject>(std::make_unique<Page>()); }, {}};
}

}  // namespace

void MainStackScreen::registerScreen() {
    ScreenPool::setScreenFactory(ScreenPool::MAIN_STACK_SCREEN, [] {
        return std::unique_ptr<plat::DisplayObject>(std::make_unique<MainStackScreen>());
    });
}

// A shown object of another class is passed over: the cast gives null and nothing is refreshed.
void MainStackScreen::refreshShown(plat::DisplayObject& shown) {
    if (auto* shell = dynamic_cast<MainStackScreen*>(&shown)) shell->refreshUI();
}

// A 4:3 screen (1.33) takes -45 and a 16:9 screen (1.78) takes -75, both through H. The negative
// offset starts the button above the page area, where the header covers its top.
float MainStackScreen::shownBonusTop() { return H(StaticPool::SCREEN_RATIO < 1.4 ? -45 : -75); }

MainStackScreen::MainStackScreen() { setName(ScreenPool::MAIN_STACK_SCREEN); }

MainStackScreen::~MainStackScreen() = default;

void MainStackScreen::initialize() {
    if (auto bg = ShellServices::texture("bg_lobby")) setBackgroundSkin(std::make_unique<plat::Image>(bg));

    // 1. The screen view, where an analytics service exists.
    callHook(LobbyHooks::get().screenView, "MainScreen");
    // 2. A fresh user record; its reply also redraws the header.
    if (AuthHelper::hasInstance()) {
        auto signal = AuthHelper::getInstance().updateUserInfo();
        // The connection is a member so that onDispose() can cut it before a late reply calls into
        // a shell that is gone.
        userInfo_ = signal->add([this](const nlohmann::json& user) { onUserInfo(user); });
    }
    buildHeader();
    // 3. The pages.
    buildPages();
    // 4 and 5. The campaign offers.
    const LobbyHooks& hooks = LobbyHooks::get();
    if (hooks.updateCampaignEvents) {
        // The answer may come after the shell is gone, and there is no connection here to cut. The
        // lambda holds only a weak pointer: once onDispose() resets alive_, it expires and the
        // answer is dropped.
        std::weak_ptr<bool> alive = alive_;
        hooks.updateCampaignEvents([alive](bool ok) {
            if (ok && !alive.expired()) callHook(LobbyHooks::get().checkCampaign);
        });
    }
    if (hooks.campaignUpdated && hooks.campaignUpdated()) callHook(hooks.checkCampaign);

    // A page asked for by the last table opens once, over the home page.
    if (!StaticPool::redirectScreen.empty()) {
        // Copied before the clear, which would otherwise empty the name too. Clearing before the
        // lookup makes the request good for one build even when the page id is unknown.
        const std::string page = StaticPool::redirectScreen;
        StaticPool::redirectScreen.clear();
        if (screenNavigator_->hasScreen(page)) screenNavigator_->pushScreen(page, {}, plat::ui::Transition::none());
        else plat::Logger::warning("lobby: no page " + page + " to open");
    }
}

void MainStackScreen::buildHeader() {
    // The pages first: the header lies over them, and the bonus button hangs
    // from behind it.
    auto content = std::make_unique<plat::ui::LayoutGroup>();
    content->setName("contentGroup");
    content->setLayout(std::make_shared<plat::ui::AnchorLayout>());
    contentGroup_ = addChild(std::move(content));

    auto header = std::make_unique<plat::ui::LayoutGroup>();
    header->setName("headerGroup");
    headerGroup_ = addChild(std::move(header));
    // Made 1 by 1 as a placeholder; draw() stretches it over the whole header.
    headerBar_ = headerGroup_->addChild(std::make_unique<AlphaQuad>(1, 1, HEADER_COLOR, HEADER_ALPHA));
    headerBar_->setName("headerBar");

    auto profile = std::make_unique<ProfileButton>(store().getObject("user"));
    profile->setName("profileButton");
    profileButton_ = headerGroup_->addChild(std::move(profile));
    connections_ += profileButton_->triggered.add([this] { openProfile(); });

    levelIndicator_ = headerGroup_->addChild(std::make_unique<LevelIndicator>());
    coinIndicator_ = headerGroup_->addChild(std::make_unique<CoinIndicator>());

    buyChipButton_ = headerGroup_->addChild(makePictureButton(LanguageSelector::MAIN_TOP_BAR.BUTTONS.BUY_CHIP.text(),
                                                          W(BUY_CHIP_WIDTH), W(BUY_CHIP_HEIGHT), 0x2E7D32));
    buyChipButton_->setName("buyChipButton");
    connections_ += buyChipButton_->triggered.add([] { callHook(LobbyHooks::get().openCoinStore); });

    optionsButton_ = headerGroup_->addChild(makePictureButton("btn_options", W(OPTIONS_SIZE), W(OPTIONS_SIZE), 0x455A64));
    optionsButton_->setName("optionsButton");
    connections_ += optionsButton_->triggered.add([] { GeneralOptionsPopUp::open(); });

}

void MainStackScreen::buildPages() {
    auto nav = std::make_unique<plat::ui::StackScreenNavigator>();
    nav->setName("screenNavigator");
    // Four zero margins tie the navigator to the edges of contentGroup_, so it follows each size
    // that draw() gives the group.
    nav->setLayoutData(std::make_shared<plat::ui::AnchorLayoutData>(0.0f, 0.0f, 0.0f, 0.0f));
    nav->addScreen(ScreenPool::MAIN_SUB_SCREEN, pageItem<MainSubScreen>());
    nav->addScreen(ScreenPool::TOURNAMENT_SUB_SCREEN, pageItem<TournamentSubScreen>());
    nav->addScreen(ScreenPool::ROOM_SELECTION_SUB_SCREEN, pageItem<RoomSelectionSubScreen>());
    nav->addScreen(ScreenPool::TOURNAMENT_LOBBY_SUB_SCREEN, pageItem<TournamentLobbySubScreen>());
    nav->addScreen(ScreenPool::LEADERBOARD_SUB_SCREEN, pageItem<LeaderboardSubScreen>());
    screenNavigator_ = contentGroup_->addChild(std::move(nav));
    // The size first, so that the first page is made at the page's size.
    const float w = std::isnan(explicitWidth()) ? static_cast<float>(StaticPool::STAGE_WIDTH) : explicitWidth();
    // An unset explicit size is NaN, and then the stage's size is used. With a height of 1080 px
    // and a header of 170 px the pages get 910 px; the max keeps a shell lower than its header
    // from giving them a negative height.
    const float h = std::isnan(explicitHeight()) ? static_cast<float>(StaticPool::STAGE_HEIGHT) : explicitHeight();
    screenNavigator_->setSize(w, std::max(0.0f, h - H(HEADER_HEIGHT)));
    connections_ += screenNavigator_->transitionComplete.add([this] { onPageShown(); });
    screenNavigator_->setRootScreenID(ScreenPool::MAIN_SUB_SCREEN);

    // Above the pages, hanging from the header.
    bonusButton_ = contentGroup_->addChild(std::make_unique<BonusButton>());
    bonusButton_->anchor().setHorizontalCenter(W(BONUS_CENTRE_OFFSET));
}

void MainStackScreen::draw() {
    LayoutGroupInject::draw();
    const float w = actualWidth(), h = actualHeight();
    const float headerH = H(HEADER_HEIGHT);
    if (auto* bar = dynamic_cast<plat::Quad*>(headerBar_)) bar->setSize(w, headerH);
    headerGroup_->setSize(w, headerH);
    profileButton_->setPosition(W(PROFILE_LEFT), H(PROFILE_TOP));
    // validate() must come first, since the height read on the next line centres the indicator. A
    // height of 90 px in a 170 px header gives a top of 40. The coin indicator follows the same
    // order.
    levelIndicator_->validate();
    levelIndicator_->setPosition(W(LEVEL_LEFT), (headerH - levelIndicator_->height()) / 2);
    coinIndicator_->validate();
    coinIndicator_->setPosition(W(COIN_LEFT), (headerH - coinIndicator_->height()) / 2);
    optionsButton_->setPosition(w - W(RIGHT_MARGIN) - optionsButton_->width(),
                                (headerH - optionsButton_->height()) / 2);
    // Measured from the options button, which must therefore be placed first. At one pixel per
    // design unit and a width of 1920, the options button starts at 1920 - 20 - 102 = 1798 and
    // this one at 1798 - 20 - 280 = 1498.
    buyChipButton_->setPosition(optionsButton_->x() - W(BUTTON_GAP) - buyChipButton_->width(),
                                (headerH - buyChipButton_->height()) / 2);
    contentGroup_->setPosition(0, headerH);
    contentGroup_->setSize(w, std::max(0.0f, h - headerH));
}

void MainStackScreen::refreshUI() {
    // The stored user can change at a time when the child pointers below are still null or the
    // children are already disposed, so such a call is ignored. Nothing is lost before
    // initialize(), because the header reads the stored user when it is built.
    if (!isInitialized() || isDisposed()) return;
    const UserRecord user(store().getObject("user"));
    profileButton_->updateAvatar(user.photo(), user.name());
    coinIndicator_->showStored();
    levelIndicator_->updateData();
    bonusButton_->setTimer();
}

// Goes to 200 design units above the page area's top, against 45 or 75 in the shown place. Only
// the offset changes; the button stays a child of contentGroup_.
void MainStackScreen::hideBonus() { bonusButton_->moveTo(H(-200), plat::Ease::QuadInOut); }

void MainStackScreen::showBonus() { bonusButton_->moveTo(shownBonusTop(), plat::Ease::QuadInOut); }

void MainStackScreen::onPageShown() {
    const std::string& page = screenNavigator_->activeScreenID();
    // These three pages send the button away; the home page and the room selection bring it back.
    // This runs on transitionComplete, so the button moves after the slide and not along with it.
    if (page == ScreenPool::TOURNAMENT_SUB_SCREEN || page == ScreenPool::TOURNAMENT_LOBBY_SUB_SCREEN ||
        page == ScreenPool::LEADERBOARD_SUB_SCREEN)
        hideBonus();
    else
        showBonus();
}

void MainStackScreen::onUserInfo(const nlohmann::json& user) {
    showLevelUp(user);
    askDailyBonus(user);
}

void MainStackScreen::showLevelUp(const nlohmann::json& user) {
    const UserRecord record(user);
    // No bonus in the record means there is no level-up to announce. An amount that wholeChips()
    // rejects still gives the notice, only without the sentence about the chips.
    if (!record.levelUpBonus()) return;
    const double bonus = *record.levelUpBonus();
    std::string message = "Tebrikler seviye atladınız!";
    if (QuickPlayRules::wholeChips(bonus)) message += " Ayrıca " + StringHelper::numberText(bonus) + " coin kazandınız.";
    ConfirmPopUp::show("Seviye Atladınız", message);
    URLLoaderInline loader("PUT");
    loader.setData({{"notification_name", "show_level_up"}});
    // The player has the notice by now, so both outcomes of the request are ignored. The handle is
    // kept for onDispose() to detach.
    notificationRequest_ = loader.loadWithCallback(URLPool::NOTICATION_STATUS_URL(),
                                                   URLLoaderCallback([](const nlohmann::json&) {}, [](const URLLoaderError&) {}));
}

void MainStackScreen::askDailyBonus(const nlohmann::json& user) {
    if (!user.is_object()) return;
    // A record without timers, or without the last bonus time, sends no request, as there is
    // nothing to judge the due time by.
    auto timers = user.find("timers");
    if (timers == user.end() || !timers->is_object()) return;
    auto last = timers->find("last_daily_bonus_time");
    if (last == timers->end()) return;
    if (!BonusRules::isDailyBonusDue(*last, plat::Runtime::current().clock().epochMs())) return;
    URLLoaderInline loader("GET");
    loader.setData({{"bonusType", "auto_daily"}});
    // The reply handler holds this, so the handle is kept and onDispose() cancels the request
    // through it.
    dailyBonusRequest_ = loader.loadWithCallback(
        URLPool::BONUS_URL(), URLLoaderCallback([this](const nlohmann::json& reply) { onDailyBonus(reply); },
                                                [](const URLLoaderError&) {}));
}

void MainStackScreen::onDailyBonus(const nlohmann::json& reply) {
    const ReplyEnvelope envelope = ReplyEnvelope::read(reply);
    if (!envelope.status) return;
    const nlohmann::json& data = envelope.data;
    // Time and coin total are checked and stored separately: an unreadable time does not hold back
    // a good total, and both stay stored even if the bonus amount below is unusable. When data is
    // not an object, find() gives end() and nothing is stored.
    if (auto t = data.find("last_daily_bonus_time"); t != data.end() && W3cDateTime::parseValue(*t))
        store().setProperty("user", "timers.last_daily_bonus_time", *t, true);
    if (auto c = data.find("new_coin"); c != data.end() && c->is_number() && QuickPlayRules::wholeChips(c->get<double>()))
        store().setProperty("user", "coin", *c, true);
    auto bonus = data.find("bonus");
    if (bonus == data.end() || !bonus->is_number() || !QuickPlayRules::wholeChips(bonus->get<double>())) {
        plat::Logger::warning("daily bonus: the reply has no usable amount");
        return;
    }
    ConfirmPopUp::show("Günlük Ödül!", "Tebrikler! bugün ilk girişiniz olduğu için " +
                                           StringHelper::numberText(bonus->get<double>()) +
                                           " coin kazandınız. Yarın yine bekleriz :)");
}

void MainStackScreen::openProfile() {
    // The pop-up opened on the tap (ProfileButton::openProfile); it gets the
    // refreshed record when the reply comes.
    if (!AuthHelper::hasInstance()) return;
    // The handler does not hold this and looks the hook up only when the reply comes, so it calls
    // whatever hook is installed at that moment.
    auto signal = AuthHelper::getInstance().updateUserInfo();
    profileRefresh_ = signal->addOnce([](const nlohmann::json& user) {
        callHook(LobbyHooks::get().updateOpenProfile, user);
    });
}

void MainStackScreen::onDispose() {
    // This is the one strong owner, so the weak pointer in the campaign callback expires here.
    alive_.reset();
    userInfo_.disconnect();
    profileRefresh_.disconnect();
    notificationRequest_.detach();  // a notice sent is sent: nobody waits on it
    dailyBonusRequest_.cancel();
    // Several of these handlers hold this and use the child pointers, so they are dropped before
    // the base class disposes.
    connections_.clear();
    LayoutGroupInject::onDispose();
}

}  // namespace okey
