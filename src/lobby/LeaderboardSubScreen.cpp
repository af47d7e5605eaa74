/*
 * Builds the leaderboard page, requests the list and keeps the answer twice: in rows_, which
 * openRow() indexes, and in the list's data provider, which feeds the row renderers. The two must
 * hold the same rows in the same order, so applyReply() replaces them together. initialize()
 * creates the children first and sends the request last; draw() derives the positions from the
 * page's current size.
 */
#include "lobby/LeaderboardSubScreen.h"

#include <any>

#include "link/rest/ReplyEnvelope.h"
#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "lobby/LeaderboardItemRenderer.h"
#include "lobby/LobbyArt.h"
#include "lobby/LobbyButtons.h"
#include "lobby/LobbyHooks.h"
#include "platform/core/Logger.h"
#include "platform/ui/Label.h"
#include "platform/ui/LinearLayout.h"
#include "platform/ui/List.h"
#include "platform/ui/ListCollection.h"
#include "shell/LanguageSelector.h"
#include "shell/ScreenPool.h"
#include "shell/controls/AlphaQuad.h"
#include "shell/controls/ExtButton.h"

namespace okey {

using namespace lobbyart;

namespace {
constexpr float PANEL_WIDTH = 1400, PANEL_TOP = 150, PANEL_BOTTOM = 40;
constexpr float PANEL_PAD_X = 60, PANEL_PAD_Y = 45;
constexpr float BAR_WIDTH = 10;
}  // namespace

LeaderboardSubScreen::LeaderboardSubScreen() { setName(ScreenPool::LEADERBOARD_SUB_SCREEN); }

// Done in this destructor because a virtual call from the base class's destructor would no longer
// reach this class's leftPage().
LeaderboardSubScreen::~LeaderboardSubScreen() { leaveNow(); }

void LeaderboardSubScreen::initialize() {
    addChild(pageBackground("bg_leaderboard", pageWidth(), pageHeight(), 0.5f));

    auto title = std::make_unique<plat::ui::Label>(LanguageSelector::LEADERBOARD_SCREEN.LABELS.TITLE_LEADERBOARD.text());
    title->setName("titleLabel");
    title->setFontName("ChunkFive1");
    title->setFontSize(fontSize(1.2f));
    title->setFontColor(0xFFFFFF);
    title->setHAlign(plat::HAlign::Left);
    title->setTouchable(false);
    titleLabel_ = addChild(std::move(title));

    auto panel = std::make_unique<plat::ui::LayoutGroup>();
    panel->setName("contentGroup");
    if (auto bg = slicedPicture("bg_popup", 80, 60, 80, 60)) {
        bg->setAlpha(0.75f);
        panel->setBackgroundSkin(std::move(bg));
    }
    contentGroup_ = addChild(std::move(panel));

    // The height of 1 is provisional; draw() stretches the track to the list's height. The track
    // is added before the list, so the list is drawn over it.
    auto track = std::make_unique<AlphaQuad>(W(BAR_WIDTH), 1, 0xFFFFFF, 0.3f);
    track->setName("scrollTrack");
    track->setTouchable(false);
    scrollTrack_ = contentGroup_->addChild(std::move(track));

    auto list = std::make_unique<plat::ui::List>();
    list->setName("playerList");
    auto layout = std::make_shared<plat::ui::VerticalLayout>();
    layout->setGap(W(10));
    // Justify gives the rows the list's width, from which each row's draw() right-aligns its
    // coins.
    layout->setHorizontalAlign(plat::ui::HorizontalAlign::Justify);
    list->setLayout(layout);
    list->setSelectable(false);
    list->setItemRendererFactory([] { return std::unique_ptr<plat::DisplayObject>(std::make_unique<LeaderboardItemRenderer>()); });
    list->setScrollBarThumbFactory([] {
        return std::unique_ptr<plat::DisplayObject>(std::make_unique<AlphaQuad>(W(BAR_WIDTH), W(BAR_WIDTH), 0xFFCC11, 0.75f));
    });
    // An empty collection from the start lets applyReply() fill the provider without a null test.
    list->setDataProvider(std::make_shared<plat::ui::ListCollection>());
    playerList_ = contentGroup_->addChild(std::move(list));
    connections_ += playerList_->itemTriggered.add([this](int index) { openRow(index); });

    backButton_ = addChild(makeBackButton());
    connections_ += backButton_->triggered.add([this] { goHome(); });

    // The list is ready by now, so the callback can fill it whenever it runs. The handle is kept
    // for leftPage(); a failed load is only logged and leaves the list as it is.
    request_ = URLLoaderInline("GET").loadWithCallback(
        URLPool::GET_LEADERBOARD_URL(),
        URLLoaderCallback([this](const nlohmann::json& reply) { applyReply(reply); },
                          [](const URLLoaderError& e) { plat::Logger::info("leaderboard not loaded: " + e.text); }));
}

// A reply that is no object, or whose status is false, leaves the present rows alone; a good reply
// without a "leaderboard" entry empties them.
void LeaderboardSubScreen::applyReply(const nlohmann::json& reply) {
    if (!reply.is_object()) return;
    const ReplyEnvelope envelope = ReplyEnvelope::read(reply);
    if (!envelope.status) return;
    auto list = envelope.data.find("leaderboard");
    rows_ = list == envelope.data.end() ? std::vector<LeaderboardRow>{} : LeaderboardRow::readList(*list);
    std::vector<std::any> items;
    items.reserve(rows_.size());
    // Each item holds a copy of the LeaderboardRow itself, the exact type the renderer's any_cast
    // asks for; with a pointer in its place the cast would give null.
    for (const auto& row : rows_) items.emplace_back(row);
    playerList_->dataProvider()->setAll(std::move(items));
}

// The index comes from the list and is looked up in rows_. An index outside the rows, a row
// without an id or a hook that is not installed makes the call do nothing.
void LeaderboardSubScreen::openRow(int index) {
    if (index < 0 || index >= static_cast<int>(rows_.size())) return;
    const std::string& id = rows_[static_cast<std::size_t>(index)].id;
    if (id.empty()) return;
    if (const auto& open = LobbyHooks::get().openProfile) open({{"otherPlayerId", id}});
}

void LeaderboardSubScreen::draw() {
    LobbyPage::draw();
    if (!contentGroup_) return;
    const float w = actualWidth(), h = actualHeight();
    backButton_->setPosition(W(30), H(30));
    // The panel keeps 40 design units free on either side. At a ratio of 1, a page 1920 wide gives
    // a panel of 1400 at x 260, while one 1300 wide gives 1220 at x 40.
    const float pw = std::min(W(PANEL_WIDTH), w - W(80));
    const float left = (w - pw) / 2;
    titleLabel_->validate();
    // The title stands 15 units above the panel, so its measured height is needed first.
    titleLabel_->setPosition(left, H(PANEL_TOP) - titleLabel_->height() - H(15));
    // Clamped so that a very low page gives a height of 0, not a negative one. At a ratio of 1 a
    // page 1080 high leaves 1080 - 150 - 40 = 890 for the panel and 890 - 90 = 800 for the list.
    const float ph = std::max(0.0f, h - H(PANEL_TOP) - H(PANEL_BOTTOM));
    contentGroup_->setPosition(left, H(PANEL_TOP));
    contentGroup_->setSize(pw, ph);
    const float listW = pw - 2 * W(PANEL_PAD_X), listH = std::max(0.0f, ph - 2 * H(PANEL_PAD_Y));
    playerList_->setPosition(W(PANEL_PAD_X), H(PANEL_PAD_Y));
    playerList_->setSize(listW, listH);
    if (auto* track = dynamic_cast<plat::Quad*>(scrollTrack_)) {
        track->setSize(W(BAR_WIDTH), listH);
        // Inside the list's right edge: 60 + 1280 - 10 = 1330 for a panel of 1400 at a ratio of 1.
        track->setPosition(W(PANEL_PAD_X) + listW - W(BAR_WIDTH), H(PANEL_PAD_Y));
    }
}

// The reply callback captures this, so the request must not outlast the visit.
void LeaderboardSubScreen::leftPage() { request_.cancel(); }

}  // namespace okey
