/*
 * Lists friendship requests and posts the player's answers to them. setList fetches the rows and
 * replaces the contents of the collection the list reads; a renderer takes its row in commitData,
 * and its buttons pass the row's id with a yes or no back to the page's answer(), whose reply
 * callback calls setList again. buildContent has to create that collection before the first load,
 * because the load's callback writes to it without a null check. The callbacks of both kinds of
 * request capture the page, so their handles are members that onDispose lets go of.
 */
#include "social/friends/FriendRequestPopUp.h"

#include "link/rest/URLPool.h"
#include "platform/display/Quad.h"
#include "platform/ui/LinearLayout.h"
#include "platform/ui/PopUpManager.h"
#include "shell/StaticPool.h"
#include "shell/controls/DefaultButton.h"
#include "shell/controls/DefaultLabel.h"
#include "social/common/Avatar.h"
#include "social/common/ListRequest.h"
#include "social/friends/PlayerListRow.h"

namespace okey {

namespace {
float hr() { return static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO); }
float wr() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }
// rowId returns a reference, so its empty result must be an object that outlives the call.
const std::string NO_ID;
}  // namespace

PlayerRequestRenderer::PlayerRequestRenderer(Answer answer) : answer_(std::move(answer)) {
    // The row spans the list: photo and name at the left, the answers at the right.
    auto row = std::make_shared<plat::ui::HorizontalLayout>();
    // Horizontal distances scale by the width ratio and vertical ones by the height ratio.
    row->setGap(40 * wr());
    row->setPadding({12 * hr(), 24 * wr(), 12 * hr(), 24 * wr()});
    row->setVerticalAlign(plat::ui::VerticalAlign::Middle);
    setLayout(row);
    setBackgroundSkin(std::make_unique<plat::Quad>(10, 10, 0x1E1E1E));

    photo_ = addChild(std::make_unique<Avatar>(110 * hr()));
    photo_->setName("playerPhotoImageLoader");
    auto name = std::make_unique<DefaultLabel>();
    name->setName("playerNameLabel");
    name->setFontSize(static_cast<float>(1.1 * StaticPool::DEFAULT_FONT_SIZE));
    auto grow = std::make_shared<plat::ui::PercentLayoutData>();
    // The name takes the width that the photo and the buttons leave, which keeps the buttons at
    // the right edge.
    grow->setPercentWidth(100);
    name->setLayoutData(grow);
    name_ = addChild(std::move(name));

    auto buttons = std::make_unique<plat::ui::LayoutGroup>();
    buttons->setName("buttonsGroup");
    auto line = std::make_shared<plat::ui::HorizontalLayout>();
    line->setGap(20 * wr());
    buttons->setLayout(line);
    buttonsGroup_ = addChild(std::move(buttons));
    auto make = [this](const char* name, const char* caption, const char* color, bool accept) {
        auto b = std::make_unique<DefaultButton>();
        b->setName(name);
        b->setLabel(caption);
        b->setColor(color);
        b->setScale(0.8f);
        // The id is read at the tap and not captured here, because commitData can give this
        // renderer another row later. An empty id means there is no row, and the tap does nothing.
        connections_ += b->triggered.add([this, accept] {
            if (answer_ && !playerId_.empty()) answer_(playerId_, accept);
        });
        return buttonsGroup_->addChild(std::move(b));
    };
    yes_ = make("yesButton", YES_CAPTION, "green", true);
    no_ = make("noButton", NO_CAPTION, "red", false);
}

// A null data pointer or a value of another type ends as a null row. Id, photo and name are then
// all blanked, so no earlier player's id stays behind the buttons.
void PlayerRequestRenderer::commitData() {
    auto* a = data();
    const auto* row = a ? std::any_cast<PlayerListRow>(a) : nullptr;
    playerId_ = row ? row->_id : std::string();
    photo_->setPhoto(row ? row->photo : std::string());
    name_->setText(row ? row->name : std::string());
}

FriendRequestPopUp::FriendRequestPopUp() : SocialPage("FriendRequestPopUp", TITLE) {}

FriendRequestPopUp* FriendRequestPopUp::open() {
    return plat::ui::PopUpManager::instance().addPopUp(std::make_unique<FriendRequestPopUp>());
}

void FriendRequestPopUp::buildContent() {
    auto list = std::make_unique<plat::ui::List>();
    list->setName("requestList");
    list->setSelectable(false);
    auto rowsLayout = std::make_shared<plat::ui::VerticalLayout>();
    rowsLayout->setGap(12 * hr());
    rowsLayout->setHorizontalAlign(plat::ui::HorizontalAlign::Justify);
    list->setLayout(rowsLayout);
    list->setItemRendererFactory([this] {
        return std::make_unique<PlayerRequestRenderer>(
            [this](const std::string& id, bool accept) { answer(id, accept); });
    });
    // The page and the list share this collection, so a later setAll needs no new data provider.
    rows_ = std::make_shared<plat::ui::ListCollection>();
    list->setDataProvider(rows_);
    list_ = addChild(std::move(list));
    setList();
}

void FriendRequestPopUp::setList() {
    // The namespace is spelled out because the member requestList() would hide the free function
    // of that name.
    load_ = okey::requestList(URLPool::INVITE_FRIENDSHIP_URL(), "requests", [this](const nlohmann::json& items) {
        std::vector<std::any> rows;
        for (auto& r : PlayerListRow::readList(items)) rows.emplace_back(std::move(r));
        rows_->setAll(std::move(rows));
    });
}

void FriendRequestPopUp::answer(const std::string& playerId, bool accept) {
    // Finished handles are dropped before the new one is added, so the vector does not grow with
    // each answer: three handles of which two are done become one, then two with the new one.
    std::erase_if(answers_, [](const URLLoaderHandle& h) { return !h.pending(); });
    answers_.push_back(requestData(URLPool::REPLY_FRIENDSHIP_INVITATION_URL(),
                                   {{"playerId", playerId}, {"answer", accept ? "true" : "false"}},
                                   [this](const nlohmann::json&) { setList(); }));
}

int FriendRequestPopUp::rowCount() const { return rows_ ? rows_->length() : 0; }

// The reference points into the collection, so it must not be kept across a setList, whose reply
// replaces the rows.
const std::string& FriendRequestPopUp::rowId(int index) const {
    const std::any* a = rows_ ? rows_->at(index) : nullptr;
    const auto* row = a ? std::any_cast<PlayerListRow>(a) : nullptr;
    return row ? row->_id : NO_ID;
}

std::size_t FriendRequestPopUp::pendingAnswers() const {
    std::size_t n = 0;
    // Finished handles stay until the next answer, so the vector's size alone would count too
    // many.
    for (const auto& h : answers_) n += h.pending() ? 1 : 0;
    return n;
}

void FriendRequestPopUp::layoutContent(float x, float y, float width, float height) {
    // The list is null until buildContent has run.
    if (!list_) return;
    list_->setPosition(x, y);
    list_->setSize(width, height);
}

void FriendRequestPopUp::onDispose() {
    load_.cancel();
    answers_.clear();
    SocialPage::onDispose();
}

}  // namespace okey
