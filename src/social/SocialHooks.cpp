/*
 * Connects the social pop-ups to the rest of the application. installSocialHooks() assigns the
 * functions that the lobby, seat badges, table panel and gift choice call, and
 * uninstallSocialHooks() empties them again. The remaining entry points take events in:
 * achievements become banners, gift echoes go to the gift choice and the table, and sign-ins set
 * up the push listener. Two globals carry state between calls: a reference to the own profile
 * opened last, and the push listener, which is owned here.
 */
#include "social/SocialHooks.h"

#include <memory>

#include "game/GameScreen.h"
#include "lobby/LobbyHooks.h"
#include "panels/OpponentIndicator.h"
#include "panels/ProfileButton.h"
#include "platform/core/Logger.h"
#include "platform/display/DisplayRef.h"
#include "platform/ui/PopUpManager.h"
#include "shell/SharedObjectManager.h"
#include "shell/StaticPool.h"
#include "social/banners/AchievementRecord.h"
#include "social/banners/SlideNotificationHelper.h"
#include "social/banners/TournamentNotificationHelper.h"
#include "social/friends/PlayerListsPage.h"
#include "social/gift/GiftChoice.h"
#include "social/gift/GiftListPopUp.h"
#include "social/notification/PushNotificationClientTavrel.h"
#include "social/notification/PushNotificationListener.h"
#include "social/profile/ProfilePopUp.h"

namespace okey {

namespace {

// The own profile opened last: the lobby's refreshed record goes to it.
plat::DisplayRef<ProfilePopUp> g_ownProfile;
// Owned here, while the push client is given only the raw pointer; it must therefore live until
// the client's listeners are unset.
std::unique_ptr<PushNotificationListener> g_push;

nlohmann::json storedUser() {
    // Asking hasInstance() first keeps a read from creating the manager; without one the player's
    // record is an empty object.
    if (!SharedObjectManager::hasInstance()) return nlohmann::json::object();
    return SharedObjectManager::getInstance(StaticPool::APP_NAME).getObject("user");
}

// A full record of the signed-in player: the opener's when it is one (the
// lobby header's), else the stored one (the seat badge holds only a name
// and a photo).
void openOwnProfile(const nlohmann::json& data) {
    const bool full = data.is_object() && data.contains("_id");
    g_ownProfile = ProfilePopUp::openOwn(full ? data : storedUser());
}

// A record with otherPlayerId opens that player's page, and any other record leads to the own
// profile. An id that is not a string is logged and opens nothing, rather than showing the own
// profile by mistake.
void openProfile(const nlohmann::json& data) {
    if (data.is_object() && data.contains("otherPlayerId")) {
        const auto& id = data["otherPlayerId"];
        if (id.is_string()) ProfilePopUp::openOther(id.get<std::string>());
        else plat::Logger::warning("social: a profile asked for without a player id");
        return;
    }
    openOwnProfile(data);
}

void updateOpenProfile(const nlohmann::json& user) {
    ProfilePopUp* page = g_ownProfile.get();
    // A refreshed record is dropped silently when the page is gone, is closing or is no longer a
    // pop-up.
    if (!page || page->isClosing() || !plat::ui::PopUpManager::instance().isPopUp(page)) return;
    page->setInjectedData(user);
}

// The table screen shown now, as the gift choice needs it.
std::optional<GiftTable> shownTable() {
    GameScreen* screen = GameScreen::instance();
    if (!screen || !screen->isOnStage()) return std::nullopt;
    // Each callback below copies this reference instead of the raw pointer, since the table record
    // can be kept longer than the screen lives. Once the screen is gone, the gift state calls do
    // nothing and the target list comes back empty.
    const plat::DisplayRef<GameScreen> ref(screen);
    GiftTable table;
    table.screen = plat::DisplayRef<plat::DisplayObjectContainer>(ref);
    table.showGiftState = [ref] {
        if (GameScreen* s = ref.get()) s->showGiftState();
    };
    table.hideGiftState = [ref] {
        if (GameScreen* s = ref.get()) s->hideGiftState();
    };
    table.tourTargets = [ref] {
        std::vector<plat::DisplayObject*> targets;
        GameScreen* s = ref.get();
        if (!s) return targets;
        // A missing gift button is entered as null so that positions hold: index 0 is the gift
        // button, and 1 to 3 are the left, top and right opponents. Without an opponents group the
        // list ends after index 0.
        targets.push_back(s->gamePanelGroup ? s->gamePanelGroup->giftButton : nullptr);
        if (Opponents* o = s->opponentsGroup) {
            targets.push_back(o->leftOpponent);
            targets.push_back(o->topOpponent);
            targets.push_back(o->rightOpponent);
        }
        return targets;
    };
    return table;
}

// A badge tapped during the gift choice: the choice sends its gift, once
// until the echo.
class ChoiceGiftSender final : public IGiftSender {
public:
    // The record passed in is ignored, because the gift choice already knows which gift is active.
    void sendGift(const std::string& playerId, const nlohmann::json&) override { GiftChoice::sendTo(playerId); }
};
// Lives as long as the program, because the badge hooks keep only its address.
ChoiceGiftSender g_giftSender;

nlohmann::json activeGiftRecord() {
    const auto& gift = GiftChoice::activeGift();
    // No active gift is reported as a JSON null, not as an empty object.
    if (!gift) return nullptr;
    return {{"id", gift->id}, {"label", gift->label}, {"thumbnail", gift->thumbnail}};
}

void openInvitation(const std::string& roomId, unsigned slot) {
    // Seats run from 0 to 3, so slot 4 is refused. The slot is unsigned, so a caller's -1 arrives
    // as a very large number and is refused too.
    if (roomId.empty() || slot > 3) {
        plat::Logger::warning("social: no invitation without a table and a seat");
        return;
    }
    GameInvitationPopUp::open(SeatInvitation{roomId, static_cast<int>(slot)});
}

}  // namespace

void installSocialHooks() {
    LobbyHooks& lobby = LobbyHooks::get();
    lobby.openProfile = openProfile;
    lobby.updateOpenProfile = updateOpenProfile;
    lobby.openFriends = [] { FriendsPopUp::open(); };

    // This button always leads to the own profile, while the lobby's hook above may also open
    // another player's.
    ProfileButton::openProfile = [](ProfileButton& button) { openOwnProfile(button.injectedData()); };

    SeatBadgeHooks& badges = OpponentIndicator::hooks;
    badges.openProfile = [](const std::string& id) { ProfilePopUp::openOther(id); };
    badges.openInvitation = openInvitation;
    badges.activeGift = activeGiftRecord;
    badges.giftSender = &g_giftSender;

    TablePanel::openGiftCatalogue = [] { GiftListPopUp::open(); };
    GiftChoice::setTableLocator(shownTable);
}

void uninstallSocialHooks() {
    LobbyHooks& lobby = LobbyHooks::get();
    lobby.openProfile = {};
    lobby.updateOpenProfile = {};
    lobby.openFriends = {};
    ProfileButton::openProfile = {};
    // Assigning an empty value resets the whole set of badge hooks at once, including ones added
    // to the struct later.
    OpponentIndicator::hooks = {};
    TablePanel::openGiftCatalogue = {};
    GiftChoice::setTableLocator({});
    // Only the reference is dropped; a page still open is not closed by this.
    g_ownProfile.reset();
}

void onAchievementGained(const nlohmann::json& payload) {
    const auto records = AchievementRecord::readList(payload);
    // Leaves before the banner helper is fetched, so a payload without readable records does not
    // touch it.
    if (records.empty()) return;
    SlideNotificationHelper& banners = SlideNotificationHelper::getInstance();
    for (const auto& r : records) banners.showAchievement(r.icon, r.desc);
}

void onGiftEcho(const nlohmann::json& payload, GameScreen* table) {
    const auto echo = GiftEcho::read(payload);
    if (!echo) return;
    // The table given by the caller wins; the live screen is used only when that is null.
    GameScreen* screen = table ? table : GameScreen::instance();
    if (!screen) return;  // no table to show it on (and no gift choice without one)
    // The choice hears of the echo first, together with the local player's seat, and only then
    // does the screen show the gift. The choice gets the parsed echo, the screen the raw payload.
    GiftChoice::onEcho(*echo, static_cast<int>(screen->mySeat()));
    screen->sendGiftToSlot(payload);
}

void onRealtimeConnected() { TournamentNotificationHelper::getInstance().checkTournament(); }

void startPushNotifications(const std::string& appId) {
    // The listener is made on the first sign-in and reused on later ones, so the client keeps
    // pointing at the same object.
    if (!g_push) g_push = std::make_unique<PushNotificationListener>();
    PushNotificationClientTavrel& client = PushNotificationClientTavrel::getInstance();
    client.setPushNotificationListener(g_push.get());
    client.setFriendNotificationListener(g_push.get());
    client.setTournamentNotificationListener(g_push.get());
    // Comes after the listeners are set, so that whatever the client reports while starting
    // already has somewhere to go.
    client.initialize(appId);
}

void stopPushNotifications() {
    // Stopping must not create a client just to clear its listeners.
    if (PushNotificationClientTavrel::hasInstance()) {
        PushNotificationClientTavrel& client = PushNotificationClientTavrel::getInstance();
        client.setPushNotificationListener(nullptr);
        client.setFriendNotificationListener(nullptr);
        client.setTournamentNotificationListener(nullptr);
    }
    // Released last: until the three listeners are unset, the client still points at this object.
    g_push.reset();
}

}  // namespace okey
