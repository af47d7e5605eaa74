/*
 * Draws one room as a card and reports taps on its free seats. initialize builds the picture, the
 * options group and the seat buttons; setInfo and setUsers then fill them and may be called again
 * for each new list. shown_ holds what each seat displays and serves both to skip needless
 * rebuilding and to decide whether a tap counts. Positions are set in draw, once the contents have
 * been measured.
 */
#include "lobby/TableSelectionItemRenderer.h"

#include "link/rest/URLPool.h"
#include "lobby/LobbyArt.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/LinearLayout.h"
#include "shell/PlayerName.h"
#include "shell/StaticPool.h"
#include "shell/controls/AlphaQuad.h"
#include "shell/controls/ExtButton.h"
#include "shell/controls/ShellServices.h"
#include "shell/controls/StringHelper.h"

namespace okey {

using namespace lobbyart;

namespace {
constexpr float TABLE_WIDTH = 620, TABLE_HEIGHT = 400;
constexpr float LINE_WIDTH = 200;
constexpr float PHOTO_SIZE = 75;
// Seat centres on the card (W), by the server's seat number.
constexpr float SEAT_X[] = {480, 870, 480, 90};
constexpr float SEAT_Y[] = {575, 320, 65, 320};
}  // namespace

TableSelectionItemRenderer::TableSelectionItemRenderer() {
    setName("TableSelectionItemRenderer");
    // Set in the constructor, so the height is already known when SlideTables works out the card's
    // scale from it.
    setSize(W(CARD_WIDTH), W(CARD_HEIGHT));
}

TableSelectionItemRenderer::~TableSelectionItemRenderer() = default;

void TableSelectionItemRenderer::initialize() {
    auto table = pictureOr("img_table", W(TABLE_WIDTH), W(TABLE_HEIGHT), 0x1B5E20);
    table->setTouchable(false);
    // Centres the picture: in design units (960 - 620) / 2 = 170 from the left and (640 - 400) / 2
    // = 120 from the top.
    table->setPosition((W(CARD_WIDTH) - W(TABLE_WIDTH)) / 2, (W(CARD_HEIGHT) - W(TABLE_HEIGHT)) / 2);
    addChild(std::move(table));

    auto info = std::make_unique<plat::ui::LayoutGroup>();
    info->setName("gameInfoGroup");
    info->setTouchable(false);
    auto layout = std::make_shared<plat::ui::VerticalLayout>();
    layout->setHorizontalAlign(plat::ui::HorizontalAlign::Center);
    layout->setPadding(plat::ui::Padding{W(8), W(18), W(8), W(18)});
    info->setLayout(layout);
    // A dark backing keeps the lines readable over the table's picture.
    info->setBackgroundSkin(std::make_unique<AlphaQuad>(1, 1, 0x000000, 0.55f));
    gameInfoGroup_ = addChild(std::move(info));

    static constexpr const char* NAMES[] = {"bottomButton", "rightButton", "topButton", "leftButton"};
    for (unsigned s = 0; s < SEAT_COUNT; ++s) {
        auto button = std::make_unique<ExtButton>();
        button->setName(NAMES[s]);
        button->setIconPosition(plat::ui::IconPosition::Top);
        button->setGap(W(6));
        plat::ui::TextFormat format;
        format.font = "ChunkFive1";
        format.size = fontSize();
        format.color = 0xFFFFFF;
        format.hAlign = plat::HAlign::Center;
        button->setTextFormat(format);
        seats_[s] = addChild(std::move(button));
        // roomId_ and shown_ are read at the moment of the tap, so the connection stays right when
        // the card gets another id or the seat changes hands. Without a room id nothing is sent.
        connections_ += seats_[s]->triggered.add([this, s] {
            if (roomId_ && !shown_[s]) seatTapped.dispatch(*roomId_, s);
        });
        // Gives the new button its free-seat look. seatSet_ is still false here, so showSeat does
        // not take the empty shown_ for a seat already drawn.
        showSeat(s, std::nullopt);
    }
}

void TableSelectionItemRenderer::setInfo(bool isAssist, bool isTeam, bool isFolding, std::int64_t minCoin,
                                         std::uint32_t turns) {
    // Options may be set on a fresh card; validating it first lets initialize create the group
    // that the lines go into.
    if (!gameInfoGroup_) validate();
    // The lines only: the group's background skin stays.
    for (plat::DisplayObject* item : gameInfoGroup_->layoutItems()) gameInfoGroup_->removeChild(item);
    const std::string lines[] = {
        StringHelper::numberText(static_cast<double>(minCoin)) + " $",
        "TUR: " + std::to_string(turns),
        isTeam ? "EŞLİ" : "EŞSİZ",
        isAssist ? "YARDIMLI" : "YARDIMSIZ",
        isFolding ? "KATLAMALI" : "KATLAMASIZ",
    };
    for (int i = 0; i < 5; ++i) {
        const float size = fontSize();
        auto field = std::make_unique<plat::TextField>(W(LINE_WIDTH), size * 1.25f, lines[i], "ChunkFive1", size,
                                                       i == 0 ? ENTRY_COLOR : 0xFFFFFF);
        field->setAutoScale(true);
        field->setWordWrap(false);
        field->setName("infoLine" + std::to_string(i));
        gameInfoGroup_->addChild(std::move(field));
    }
    invalidate(plat::ui::Invalidation::LAYOUT);
}

// Reads the texts back from the displayed fields, not from a stored copy. Before initialize, or
// where a line is absent, the string stays empty.
std::array<std::string, 5> TableSelectionItemRenderer::infoTexts() const {
    std::array<std::string, 5> out;
    if (!gameInfoGroup_) return out;
    const auto lines = gameInfoGroup_->layoutItems();
    for (std::size_t i = 0; i < 5 && i < lines.size(); ++i)
        if (auto* f = dynamic_cast<plat::TextField*>(lines[i])) out[i] = f->text();
    return out;
}

void TableSelectionItemRenderer::setUsers(const std::array<std::optional<SeatOccupant>, SEAT_COUNT>& users) {
    if (!gameInfoGroup_) validate();
    for (unsigned s = 0; s < SEAT_COUNT; ++s) showSeat(s, users[s]);
}

// Brings one seat's button in line with its occupant, and does nothing before that button exists.
void TableSelectionItemRenderer::showSeat(unsigned s, const std::optional<SeatOccupant>& user) {
    ExtButton* button = seats_[s];
    if (!button) return;
    // True if the seat has been drawn before and is still free, or still has an occupant with the
    // same name and photo. An unchanged seat then keeps its loaded photo when a new list comes in,
    // while a change of photo alone is enough to rebuild it.
    const bool same = seatSet_[s] && ((!user && !shown_[s]) || (user && shown_[s] && user->name == shown_[s]->name &&
                                                                user->photo == shown_[s]->photo));
    seatSet_[s] = true;
    shown_[s] = user;
    if (same) return;
    if (user) {
        auto photo = std::make_unique<plat::ui::ImageLoader>();
        photo->setName("photo");
        photo->setSize(W(PHOTO_SIZE), W(PHOTO_SIZE));
        photo->setScaleMode(plat::ui::ScaleMode::FillCrop);
        // An empty photo string or one that does not parse as a media URL gets the stock picture.
        if (auto url = URLPool::parseMediaUrl(std::optional<std::string>(user->photo)); url && !user->photo.empty())
            photo->setSource(*url);
        else
            photo->setTexture(ShellServices::texture("img_no_photo"));
        button->setDefaultIcon(std::move(photo));
        button->setLabel(PlayerName::plain(user->name));
        // A button is reused as players come and go, so each branch sets icon, label and enabled
        // state; one left out would carry over from the previous occupant.
        button->setEnabled(false);
    } else {
        // The picture may be absent. The icon is then cleared explicitly, or the photo of a player
        // who has left would stay on a free seat.
        auto sit = picture("btn_sit_table");
        if (sit) {
            sit->setScale(1.3f * static_cast<float>(StaticPool::STAGE_WIDTH_RATIO));
            button->setDefaultIcon(std::move(sit));
        } else {
            button->setDefaultIcon(nullptr);
        }
        button->setLabel("");
        button->setEnabled(true);
    }
}

void TableSelectionItemRenderer::draw() {
    LayoutGroupInject::draw();
    if (gameInfoGroup_) {
        // setInfo may have replaced the lines, so the group is validated to get its current size
        // before it is centred.
        gameInfoGroup_->validate();
        gameInfoGroup_->setPosition((W(CARD_WIDTH) - gameInfoGroup_->width()) / 2,
                                    (W(CARD_HEIGHT) - gameInfoGroup_->height()) / 2);
    }
    for (unsigned s = 0; s < SEAT_COUNT; ++s) {
        ExtButton* b = seats_[s];
        if (!b) continue;
        // Validated first because the width changes with the name. For seat 1 at (870, 320) and a
        // button 100 wide, the left edge is 870 - 50 = 820 and the top is 320 - 37.5 = 282.5 in
        // design units. The vertical offset uses half of PHOTO_SIZE, not half the button's height,
        // so a label does not push the photo upwards.
        b->validate();
        // The icon's centre on the seat's place; a name hangs below it.
        b->setPosition(W(SEAT_X[s]) - b->width() / 2, W(SEAT_Y[s]) - W(PHOTO_SIZE) / 2);
    }
}

}  // namespace okey
