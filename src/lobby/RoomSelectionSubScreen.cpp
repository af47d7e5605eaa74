/*
 * Connects the table browser's controls to the realtime connection. initialize builds the cards
 * area, the paging buttons and the back button, then sends the join request whose subscription
 * feeds updateRoomList; from there a payload is read, sorted and handed to the cards. Taps travel
 * the other way, from a card's seat through slideTables_ to joinSeat. leftPage ends both
 * subscriptions and takes back the join.
 */
#include "lobby/RoomSelectionSubScreen.h"

#include "link/client/ZelkWSocketClient.h"
#include "link/codes/SocketCodes.h"
#include "lobby/LobbyArt.h"
#include "lobby/LobbyButtons.h"
#include "lobby/LobbyHooks.h"
#include "lobby/SlideTables.h"
#include "shell/ScreenPool.h"
#include "shell/controls/DefaultButton.h"
#include "shell/popups/ConfirmPopUp.h"

namespace okey {

using namespace lobbyart;

namespace {
constexpr float BACK_LEFT = 30, BACK_TOP = 30;
constexpr float SIDE_MARGIN = 40;
// The cards stand below the bonus button that hangs from the header.
constexpr float TABLES_TOP = 120;
constexpr float PAGING_STRETCH = 0.4f;

ZelkWSocketClient& realtime() { return ZelkWSocketClient::getInstance(); }
}  // namespace

RoomSelectionSubScreen::RoomSelectionSubScreen() { setName(ScreenPool::ROOM_SELECTION_SUB_SCREEN); }

// Called from this body because, once it ends, virtual calls no longer reach this class's
// leftPage.
RoomSelectionSubScreen::~RoomSelectionSubScreen() { leaveNow(); }

void RoomSelectionSubScreen::initialize() {
    slideTables_ = addChild(std::make_unique<SlideTables>());
    connections_ += slideTables_->seatTapped.add([this](const std::string& room, unsigned seat) { joinSeat(room, seat); });

    auto paging = [this](const char* name, const char* arrow) {
        auto b = std::make_unique<DefaultButton>();
        b->setName(name);
        b->setColor("blue");
        b->setLabel(arrow);
        b->setBgScaleX(PAGING_STRETCH);
        return addChild(std::move(b));
    };
    leftSlideButton_ = paging("leftSlideButton", "<");
    rightSlideButton_ = paging("rightSlideButton", ">");
    connections_ += leftSlideButton_->triggered.add([this] { slideTables_->showPreviousPage(); });
    connections_ += rightSlideButton_->triggered.add([this] { slideTables_->showNextPage(); });

    backButton_ = addChild(makeBackButton());
    connections_ += backButton_->triggered.add([this] { goHome(); });

    ResponseSubscription lists;
    lists.response = SocketCodes::RESULT::ROOM_LIST_UPDATED;
    lists.always = true;
    lists.callback = [this](const nlohmann::json& payload, const nlohmann::json&) { updateRoomList(payload); };
    roomList_ = realtime().send(SocketCodes::REQUEST::JOIN_ROOM_SELECTION_AREA, nullptr, std::move(lists));
    // Records that a join was sent, so that leftPage sends a leave request only to match one.
    joinedArea_ = true;

    callHook(LobbyHooks::get().checkCampaign);
}

void RoomSelectionSubScreen::updateRoomList(const nlohmann::json& payload) {
    // A payload may also come in by a direct call to this public method, before initialize has
    // made the cards or after disposal.
    if (isDisposed() || !slideTables_) return;
    std::vector<RoomListEntry> list = RoomListEntry::readList(payload);
    // setTables takes the list's order as the page order, so the sort has to come first.
    RoomListEntry::sort(list);
    slideTables_->setTables(list);
}

// Only the refusal for lack of chips is answered here; no callback is set for a granted seat.
void RoomSelectionSubScreen::joinSeat(const std::string& roomId, unsigned seat) {
    ResponseSubscription refusal;
    refusal.response = SocketCodes::GAME_LOGIC::USER_COIN_NOT_ENOUGH;
    refusal.callback = [](const nlohmann::json&, const nlohmann::json&) {
        ConfirmPopUp::show("Uyarı",
                           "Mevcut çip miktarınız oynamak istediğiniz masanın giriş çipinden düşük. Lütfen farklı bir "
                           "masa seçin ya da çip satın alın.");
    };
    // One refusal wait per page: a second tap before an answer replaces it.
    coinNotEnough_ = realtime().send(SocketCodes::REQUEST::JOIN_ROOM, {{"roomId", roomId}, {"slotId", seat}},
                                     std::move(refusal));
}

void RoomSelectionSubScreen::draw() {
    LobbyPage::draw();
    const float w = actualWidth(), h = actualHeight();
    // initialize creates slideTables_ first and the buttons in the same run, so this one test
    // covers all the pointers used below.
    if (!slideTables_) return;
    backButton_->setPosition(W(BACK_LEFT), H(BACK_TOP));
    // The buttons are validated before they are measured, as both the centring and the cards' left
    // edge depend on their size.
    leftSlideButton_->validate();
    rightSlideButton_->validate();
    const float bw = leftSlideButton_->width();
    leftSlideButton_->setPosition(W(SIDE_MARGIN), (h - leftSlideButton_->height()) / 2);
    rightSlideButton_->setPosition(w - W(SIDE_MARGIN) - bw, (h - rightSlideButton_->height()) / 2);
    // Margin, button, margin on each side. With margins of 40 and a button 60 wide, left is 140,
    // and a page 1000 wide leaves 720 for the cards.
    const float left = W(SIDE_MARGIN) * 2 + bw;
    // Clamped at zero, since a small page would otherwise give a negative size.
    slideTables_->setSize(std::max(0.0f, w - 2 * left), std::max(0.0f, h - H(TABLES_TOP)));
    slideTables_->setPosition(left, H(TABLES_TOP));
}

void RoomSelectionSubScreen::leftPage() {
    // The handles are cancelled before the leave request goes out. Clearing joinedArea_ at the end
    // makes a repeated call send nothing more.
    roomList_.cancel();
    coinNotEnough_.cancel();
    if (joinedArea_ && ZelkWSocketClient::hasInstance())
        ZelkWSocketClient::getInstance().send(SocketCodes::REQUEST::LEAVE_ROOM_SELECTION_AREA);
    joinedArea_ = false;
}

}  // namespace okey
