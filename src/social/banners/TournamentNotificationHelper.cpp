/*
 * Asks the server for the player's tournament state and, when the reply passes showsBanner, slides
 * a picture in from the right on the pop-up manager's top layer. The layer owns the banner group
 * and group_ only refers to it, so the group is reused while it lives and built anew after that.
 * wait_ holds the open request and slide_ the latest slide. The destructor stops that slide before
 * removing the group, because the tween moves the group through a plain pointer.
 */
#include "social/banners/TournamentNotificationHelper.h"

#include <stdexcept>

#include "link/codes/SocketCodes.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/Tween.h"
#include "platform/display/Image.h"
#include "platform/ui/LinearLayout.h"
#include "platform/ui/PopUpManager.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"

namespace okey {

namespace {
TournamentNotificationHelper* g_instance = nullptr;
std::unique_ptr<TournamentNotificationHelper> g_owned;
const char* const TITLES[] = {"Bronz Turnuva", "Gümüş Turnuva", "Altın Turnuva"};
}  // namespace

TournamentNotificationHelper& TournamentNotificationHelper::getInstance() {
    if (!g_instance) g_owned = std::make_unique<TournamentNotificationHelper>();
    return *g_instance;
}

bool TournamentNotificationHelper::hasInstance() { return g_instance != nullptr; }

// An empty send falls back to clientRealtimeSend(), which is what getInstance gets.
TournamentNotificationHelper::TournamentNotificationHelper(RealtimeSend send)
    : send_(send ? std::move(send) : clientRealtimeSend()) {
    if (g_instance) throw std::logic_error("call getInstance");
    g_instance = this;
}

TournamentNotificationHelper::~TournamentNotificationHelper() {
    slide_.kill();
    if (auto* g = group_.get()) g->removeFromParent();
    if (g_instance == this) g_instance = nullptr;
}

bool TournamentNotificationHelper::showsBanner(const nlohmann::json& state) {
    // A missing status reads as null, and JSON values of different types are never equal, so a
    // status of 1 or "true" is refused as well.
    if (!state.is_object() || state.value("status", nlohmann::json()) != true) return false;
    if (!state.contains("state") || !state["state"].is_object()) return false;
    const auto& title = state["state"].value("title", nlohmann::json());
    if (!title.is_string()) return false;
    // The whole title must match byte for byte: "Altın Turnuva" passes, "altın turnuva" does not.
    for (const char* t : TITLES)
        if (title.get<std::string>() == t) return true;
    return false;
}

void TournamentNotificationHelper::checkTournament() {
    ResponseSubscription sub;
    sub.response = SocketCodes::RESULT::TOURNAMENT_STATE;
    sub.callback = [this](const nlohmann::json& state, const nlohmann::json&) {
        if (showsBanner(state)) showTournament(TEXTURE);
    };
    wait_ = send_(SocketCodes::REQUEST::GET_TOURNAMENT_STATE, nullptr, std::move(sub));
}

void TournamentNotificationHelper::showTournament(const std::string& texture, const std::string&) {
    plat::DisplayObjectContainer* layer = plat::ui::PopUpManager::instance().topLayer();
    // Without a layer the call changes nothing, and the banner is not kept for later.
    if (!layer) return;
    const float W = static_cast<float>(StaticPool::STAGE_WIDTH);
    const float H = static_cast<float>(StaticPool::STAGE_HEIGHT);
    const float wr = static_cast<float>(StaticPool::STAGE_WIDTH_RATIO);
    const float hr = static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO);

    plat::ui::LayoutGroup* group = group_.get();
    if (!group) {
        auto made = std::make_unique<plat::ui::LayoutGroup>();
        made->setName("tournamentBanner");
        auto column = std::make_shared<plat::ui::VerticalLayout>();
        column->setGap(20 * hr);
        made->setLayout(column);
        made->setTouchable(false);
        group = layer->addChild(std::move(made));
        group_ = group;
    }
    // One banner: the new picture takes the old one's place.
    while (group->numChildren() > 0) group->removeChild(group->getChildAt(0));
    float pictureWidth = 0;
    if (auto t = ShellServices::texture(texture)) {
        auto picture = std::make_unique<plat::Image>(t);
        picture->setName("tournamentPicture");
        const float width = std::min(0.25f * W, 0.5f * W);
        // The scale is taken from the unscaled width and applies to both axes, which keeps the
        // proportions. On a 1920 wide stage an 800 wide texture gets 480 / 800 = 0.6; pictureWidth
        // is then 480 and the slide ends at x = 1440, flush with the right edge.
        picture->setScale(width / picture->width());
        pictureWidth = picture->width();
        group->addChild(std::move(picture));
    }
    // Placed off stage before the tween is added, so a reused group does not show its new picture
    // at the old resting place first.
    group->setPosition(1.6f * W, H - 300 * wr);
    auto tween = plat::Tween::create(SLIDE_IN_SECONDS);
    tween->target(*group).fromTo("x", [group](float x) { group->setX(x); }, 1.6f * W, W - pictureWidth);
    plat::DisplayRef<plat::DisplayObjectContainer> layerRef(layer);
    // Brings the banner to the front of its layer as the slide starts: among four children it goes
    // to index 3. The parent is checked because a child index has meaning only within the banner's
    // own layer.
    tween->onStart([layerRef, group] {
        if (auto* l = layerRef.get(); l && group->parent() == l) l->setChildIndex(group, l->numChildren() - 1);
    });
    slide_ = plat::ScopedAnim(plat::Juggler::main().add(tween));
}

}  // namespace okey
