/*
 * Offers three kinds of tournament and acts on the server's answer to the one chosen. A button
 * press goes to choose, which sends the kind and starts a timeout; the reply goes to
 * tournamentCallback, which turns each known refusal into a dialog or a redirect. Agreeing to the
 * entry dialog calls join, and its confirmation opens the tournament lobby. Light, picture and
 * button of a kind share one index across the parallel arrays. leftPage withdraws the waits and
 * timers that would act on the page later.
 */
#include "lobby/TournamentSubScreen.h"

#include "link/client/ZelkWSocketClient.h"
#include "link/codes/SocketCodes.h"
#include "lobby/LobbyArt.h"
#include "lobby/LobbyButtons.h"
#include "lobby/LobbyHooks.h"
#include "platform/anim/Juggler.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/display/DisplayRef.h"
#include "platform/display/Image.h"
#include "shell/LanguageSelector.h"
#include "shell/ScreenPool.h"
#include "shell/controls/DefaultButton.h"
#include "shell/popups/ConfirmPopUp.h"
#include "shell/popups/YesNoPopUp.h"

namespace okey {

using namespace lobbyart;

namespace {
constexpr float KIND_SIZE = 300;
constexpr float LIGHT_SIZE = 520;
constexpr float COLUMN_GAP = 560;
constexpr float KIND_CENTRE_Y = 420;
constexpr float BUTTON_Y = 680;
// These four arrays run in step, bronze, silver, gold; reordering one means reordering the others
// and the names and captions in initialize.
const char* const TYPES[] = {"BRONZE", "SILVER", "GOLD"};
const char* const KIND_PICTURES[] = {"img_tournament_bronze", "img_tournament_silver", "img_tournament_gold"};
const char* const BUTTON_COLORS[] = {"brown", "silver", "green"};
constexpr uint32_t LIGHT_COLORS[] = {0xE0A060, 0xE8F0FF, 0xFFE066};
}  // namespace

TournamentSubScreen::TournamentSubScreen() { setName(ScreenPool::TOURNAMENT_SUB_SCREEN); }

TournamentSubScreen::~TournamentSubScreen() { leaveNow(); }

void TournamentSubScreen::initialize() {
    addChild(pageBackground("bg_tournaments", pageWidth(), pageHeight(), 0.3f));
    const auto& t = LanguageSelector::TOURNAMENTS_SCREEN.BUTTONS;
    const TextEntry* captions[] = {&t.BRONZE_TOURNAMENT, &t.SILVER_TOURNAMENT, &t.GOLD_TOURNAMENT};
    static constexpr const char* NAMES[] = {"bronze", "silver", "gold"};
    for (int i = 0; i < 3; ++i) {
        auto light = std::make_unique<plat::ui::LayoutGroup>();
        light->setName(std::string(NAMES[i]) + "Light");
        light->setTouchable(false);
        // Without the glow picture the light group is still made, only empty, so the intro and
        // draw find a target at each index.
        if (auto glow = picture("inner_shadow_circle")) {
            glow->setWidth(W(LIGHT_SIZE));
            glow->setHeight(W(LIGHT_SIZE));
            glow->setColor(LIGHT_COLORS[i]);
            light->addChild(std::move(glow));
        }
        // Lights and pictures start invisible and are brought to full alpha by startIntro; the
        // buttons are visible and usable from the start.
        light->setAlpha(0);
        lights_[i] = addChild(std::move(light));

        auto content = std::make_unique<plat::ui::LayoutGroup>();
        content->setName(std::string(NAMES[i]) + "ContentGroup");
        content->setTouchable(false);
        content->addChild(pictureOr(KIND_PICTURES[i], W(KIND_SIZE), W(KIND_SIZE), LIGHT_COLORS[i]));
        content->setAlpha(0);
        contents_[i] = addChild(std::move(content));

        auto button = std::make_unique<DefaultButton>();
        button->setName(std::string(NAMES[i]) + "Button");
        button->setColor(BUTTON_COLORS[i]);
        button->setLabel(captions[i]->text());
        button->setBgScaleX(1.4f);
        buttons_[i] = addChild(std::move(button));
        // A copy for each button, captured by value, so the handler does not depend on the loop
        // variable.
        const std::string type = TYPES[i];
        connections_ += buttons_[i]->triggered.add([this, type] { choose(type); });
    }
    backButton_ = addChild(makeBackButton());
    connections_ += backButton_->triggered.add([this] { goHome(); });

    // Has to follow the loop, since the tweens take their targets from lights_ and contents_.
    startIntro();
    callHook(LobbyHooks::get().checkCampaign);
}

void TournamentSubScreen::startIntro() {
    struct Step {
        plat::DisplayObject* target;
        double seconds, delay;
        plat::EaseFn ease;
    };
    // The kinds appear one after another: bronze from 0.1 s, silver from 0.7 s, when the bronze
    // picture has just finished (0.2 + 0.5), and gold from 1.05 s. The last tween ends at 1.3 s.
    // Lights flicker at random and pictures evenly, while gold fades in smoothly.
    const Step steps[] = {
        {lights_[0], 0.35, 0.1, plat::easing::jagged(20, 5, plat::Jitter::Random, 11)},
        {contents_[0], 0.5, 0.2, plat::easing::jagged(20, 0.5f, plat::Jitter::Even)},
        {lights_[1], 0.3, 0.7, plat::easing::jagged(20, 5, plat::Jitter::Random, 23)},
        {contents_[1], 0.5, 0.7, plat::easing::jagged(20, 0.5f, plat::Jitter::Even)},
        {lights_[2], 0.25, 1.05, plat::easing::function(plat::Ease::Linear)},
        {contents_[2], 0.25, 1.05, plat::easing::function(plat::Ease::Linear)},
    };
    for (std::size_t i = 0; i < 6; ++i) {
        plat::DisplayObject* o = steps[i].target;
        auto tween = plat::Juggler::main().tween(steps[i].seconds);
        tween->target(*o).setEase(steps[i].ease).setDelay(steps[i].delay).animate(
            "alpha", [o] { return o->alpha(); }, [o](float a) { o->setAlpha(a); }, 1);
        // The tween holds a raw pointer to its target. Keeping the animation in a member ties it
        // to the page: members are destroyed before the base class, and so before the children it
        // holds.
        intro_[i] = plat::ScopedAnim(tween->handle());
    }
}

void TournamentSubScreen::choose(const std::string& type) {
    if (stateRequest_.waiting()) {
        plat::Logger::info("tournaments: " + type + " ignored, an earlier choice awaits its answer");
        return;
    }
    stateRequest_.send({{"type", type}}, [this](const TournamentState& reply, const nlohmann::json&) {
        // The answer came in time, so the timeout is stopped first; left running, it could later
        // withdraw the wait of a newer choice.
        replyTimeout_.cancel();
        tournamentCallback(reply);
    });
    auto& scheduler = plat::Runtime::current().scheduler();
    // After ten seconds without an answer the wait is withdrawn, which makes waiting() false again
    // and lets the next press through.
    replyTimeout_ = plat::ScopedTimer(scheduler, scheduler.setTimeout(REPLY_TIMEOUT_MS, [this, type] {
        plat::Logger::warning("tournaments: no answer to " + type + ", the choice is given up");
        stateRequest_.cancel();
    }));
}

void TournamentSubScreen::tournamentCallback(const TournamentState& reply) {
    // Only refusals are handled: the offer to enter is itself a refusal with the word
    // NO_TOURNAMENT. An unknown error word falls through the chain below and does nothing.
    if (reply.status || isDisposed()) return;
    // A dialog can still be open when the page is gone, so its handler holds this reference
    // instead of a plain this and joins only if the page still exists.
    plat::DisplayRef<TournamentSubScreen> self(this);
    if (reply.error == TournamentState::NO_TOURNAMENT) {
        auto prompt = reply.joinPrompt();
        if (!prompt) return;
        // Copied because the reply is only borrowed for this call, while the player answers the
        // dialog later. The kind joined is the one named in the reply.
        const std::string type = reply.type;
        YesNoPopUp::show(prompt->title, prompt->message, [self, type] {
            if (auto* page = self.get()) page->join(type);
        });
    } else if (reply.error == TournamentState::NOT_ENOUGH_COIN) {
        auto prompt = reply.notEnoughCoinPrompt();
        if (!prompt) return;
        YesNoPopUp::show(prompt->title, prompt->message, [] { callHook(LobbyHooks::get().openCoinStore); }, {},
                         "Çip Satın Al", "Kapat");
    } else if (reply.error == TournamentState::NOT_ENOUGH_LEVEL) {
        auto prompt = reply.notEnoughLevelPrompt();
        if (!prompt) return;
        ConfirmPopUp::show(prompt->title, prompt->message);
    } else if (reply.error == TournamentState::ALREADY_ANOTHER_TOURNAMENT) {
        auto& scheduler = plat::Runtime::current().scheduler();
        // Moves on after a short delay instead of from within the reply callback. The timer is a
        // member, so leftPage can stop it if the player leaves in those 300 ms.
        redirect_ = plat::ScopedTimer(scheduler, scheduler.setTimeout(OWN_TOURNAMENT_DELAY_MS, [this] {
            goDeeper(ScreenPool::TOURNAMENT_LOBBY_SUB_SCREEN);
        }));
    }
}

// Waits for the joined event before moving on. The content of the event is ignored: its arrival
// alone opens the lobby page. The callback uses this directly, so joinWait_ must be cancelled when
// the page is left.
void TournamentSubScreen::join(const std::string& type) {
    ResponseSubscription joined;
    joined.response = SocketCodes::RESULT::JOINED_TOURNAMENT;
    joined.callback = [this](const nlohmann::json&, const nlohmann::json&) {
        goDeeper(ScreenPool::TOURNAMENT_LOBBY_SUB_SCREEN);
    };
    joinWait_ = ZelkWSocketClient::getInstance().send(SocketCodes::REQUEST::JOIN_TOURNAMENT, {{"type", type}},
                                                     std::move(joined));
}

void TournamentSubScreen::draw() {
    LobbyPage::draw();
    // The back button is the last widget initialize creates, so once it is set the three arrays
    // are filled too.
    if (!backButton_) return;
    const float w = actualWidth();
    backButton_->setPosition(W(30), H(30));
    for (int i = 0; i < 3; ++i) {
        // The middle column sits on the page's centre and the others one gap to each side: on a
        // width of 1920 with a gap of 560 the centres are 400, 960 and 1520.
        const float cx = w / 2 + (i - 1) * W(COLUMN_GAP);
        const float cy = H(KIND_CENTRE_Y);
        lights_[i]->validate();
        lights_[i]->setPosition(cx - W(LIGHT_SIZE) / 2, cy - W(LIGHT_SIZE) / 2);
        contents_[i]->validate();
        contents_[i]->setPosition(cx - W(KIND_SIZE) / 2, cy - W(KIND_SIZE) / 2);
        buttons_[i]->validate();
        // Light and picture are centred by their fixed sizes, but a button's width is measured,
        // which is why it is validated first.
        buttons_[i]->setPosition(cx - buttons_[i]->width() / 2, H(BUTTON_Y));
    }
}

// Each of these would otherwise act on a page no longer shown: open a dialog, log a given-up
// choice or switch to the lobby page.
void TournamentSubScreen::leftPage() {
    stateRequest_.cancel();
    replyTimeout_.cancel();
    joinWait_.cancel();
    redirect_.cancel();
}

}  // namespace okey
