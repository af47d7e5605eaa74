/*
 * Fills a data grid with the players of one server list and acts on the taps in its rows. The two
 * concrete lists differ in the address, the JSON field and the dialog texts they pass to the
 * constructor. initialize builds the grid and starts the load, whose reply replaces the shared row
 * collection; a tap then reaches onTriggered, which reads the row's target and opens a profile or
 * goes on to invite. Invitation mode must be set before initialize, where it decides the columns,
 * while the seat is read at the tap.
 */
#include "social/friends/PlayerList.h"

#include "link/rest/ReplyEnvelope.h"
#include "link/rest/URLPool.h"
#include "link/rest/UrlRequestPool.h"
#include "platform/core/Logger.h"
#include "platform/display/Quad.h"
#include "shell/StaticPool.h"
#include "shell/popups/ConfirmPopUp.h"
#include "social/common/ListRequest.h"
#include "social/friends/FriendListRenderer.h"
#include "social/profile/ProfilePopUp.h"

namespace okey {

PlayerList::PlayerList(std::string name, std::string url, std::string field, Words words)
    : url_(std::move(url)), field_(std::move(field)), words_(std::move(words)) {
    setName(std::move(name));
}

PlayerList::~PlayerList() = default;

MyFriendsList::MyFriendsList()
    : PlayerList("MyFriendsList", URLPool::FRIENDS_URL(), "friends",
                 {"Gönderildi", "Arkadaşınız oyuna davet edildi.", "Hata",
                  "Davet arkadaşınıza ulaştırılamadı. Lütfen daha sonra tekrar deneyin."}) {}

OnlinePlayerList::OnlinePlayerList()
    : PlayerList("OnlinePlayerList", URLPool::ONLINE_PLAYERS_URL(), "online_players",
                 {"Gönderildi", "Oyuncu davet edildi.", "Hata", "Oyuncu başka bir oyunda ya da meşgul."}) {}

void PlayerList::initialize() {
    const float wr = static_cast<float>(StaticPool::STAGE_WIDTH_RATIO);
    auto grid = std::make_unique<plat::ui::DataGrid>();
    grid->setName("dataGrid");
    grid->setCellRendererFactory([] { return std::make_unique<FriendListRenderer>(); });
    grid->setHeaderRendererFactory([] { return std::make_unique<FriendListHeaderRenderer>(); });
    grid->setVerticalDividerFactory([] { return std::make_unique<plat::Quad>(3, 3, 0x000000); });
    // Fixed widths scale with the stage: at a width ratio of 0.5 the photo column is 100 wide and
    // the status column 210. The name column gives NaN, so it has no fixed width.
    std::vector<plat::ui::DataGridColumn> columns = {
        {"photo", "Resim", 200 * wr, {}, {}},
        {"name", "İsim", plat::ui::NaN, {}, {}},
        {"status", "Durum", 420 * wr, {}, {}},
    };
    // The mode is read here once; switching it on after this point adds no button column.
    if (invitationMode_) columns.push_back({"invitation", "Davet", 360 * wr, {}, {}});
    grid->setColumns(std::move(columns));
    rows_ = std::make_shared<plat::ui::ListCollection>();
    grid->setDataProvider(rows_);
    dataGrid_ = addChild(std::move(grid));
    connections_ += dataGrid_->itemTriggered.add([this](int i) { onTriggered(i); });

    load_ = requestList(url_, field_, [this](const nlohmann::json& items) {
        std::vector<std::any> rows;
        for (auto& r : PlayerListRow::readList(items)) rows.emplace_back(std::move(r));
        rows_->setAll(std::move(rows));
    });
}

void PlayerList::draw() {
    LayoutGroupInject::draw();
    if (dataGrid_) dataGrid_->setSize(width(), height());
}

void PlayerList::onDispose() {
    // The load's callback captures this list, so the load is cancelled before the base class
    // disposes.
    load_.cancel();
    invitations_.clear();
    connections_.clear();
    LayoutGroupInject::onDispose();
}

// The pointer leads into the collection and is good until the rows are replaced.
const PlayerListRow* PlayerList::rowAt(int index) const {
    const std::any* a = rows_ ? rows_->at(index) : nullptr;
    return a ? std::any_cast<PlayerListRow>(a) : nullptr;
}

int PlayerList::rowCount() const { return rows_ ? rows_->length() : 0; }

std::size_t PlayerList::pendingInvitations() const {
    std::size_t n = 0;
    for (const auto& h : invitations_) n += h.pending() ? 1 : 0;
    return n;
}

void PlayerList::onTriggered(int index) {
    std::any* a = rows_ ? rows_->at(index) : nullptr;
    auto* row = a ? std::any_cast<PlayerListRow>(a) : nullptr;
    // A tap that hit neither the photo nor the button finds an empty target and ends here.
    if (!row || row->target.empty()) return;
    // Copied, because the field is cleared before the copy is compared.
    const std::string target = row->target;
    // The mark is this tap's; the next tap makes its own.
    row->target.clear();
    if (target == "profile")
        ProfilePopUp::openOther(row->_id);
    else if (target == "invite" && invitationMode_)
        invite(*row);
}

void PlayerList::invite(const PlayerListRow& row) {
    if (!invitation_) {
        plat::Logger::warning("player list: an invitation without a seat");
        return;
    }
    std::erase_if(invitations_, [](const URLLoaderHandle& h) { return !h.pending(); });
    try {
        // The callback holds its own copy of the dialog texts and does not touch the list.
        invitations_.push_back(UrlRequestPool::invitePlayer(
            row._id, invitation_->roomId, invitation_->slot, [words = words_](const nlohmann::json& reply) {
                if (ReplyEnvelope::read(reply).status)
                    ConfirmPopUp::show(words.sentTitle, words.sentMessage);
                else
                    ConfirmPopUp::show(words.failedTitle, words.failedMessage);
            }));
    } catch (const std::exception& e) {
        // An exception while sending is logged and opens no dialog; the failure dialog belongs to
        // a reply whose status is false.
        plat::Logger::warning(std::string("player list: invitation not sent: ") + e.what());
    }
}

}  // namespace okey
