/*
 * Turns the data bound to a column or row into the score grid's visible cells. The constructors
 * build the child tree once, and commitData then sets texts, visibility and tints for whatever is
 * bound at that moment, so a renderer can be bound again without showing traces of its former
 * cell. Both renderers take the team flag from the board while committing, so the board must set
 * it beforehand and outlive them.
 */
#include "panels/ScoreBoardCells.h"

#include "panels/SeatBadge.h"
#include "panels/ScoreBoard.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Quad.h"
#include "platform/ui/LinearLayout.h"
#include "shell/PlayerName.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"
#include "shell/controls/StringHelper.h"

namespace okey {

namespace {
constexpr std::uint32_t NAME_COLOR = 0xFFFFFF;
constexpr std::uint32_t CHIPS_COLOR = 0x968833;
// Design units of the 1920 x 1080 layout, by the width ratio.
constexpr float PHOTO_SIDE = 110;
constexpr float FRAME_WIDTH = 6;
constexpr float GAP = 6;
constexpr float BOTTOM_SPACE = 12;
constexpr float CELL_PADDING = 10;
constexpr float ROW_PADDING = 8;

float ratio() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }
float cellFontSize() { return static_cast<float>(StaticPool::DEFAULT_FONT_SIZE) * 0.8f; }
constexpr const char* CELL_FONT = "ChunkFive1";

// Seat s sits in column s + 1; column 0 is the hand number.
int seatOf(int column) { return column - 1; }
}  // namespace

ScoreBoardHeaderRenderer::ScoreBoardHeaderRenderer(const ScoreBoard* board) : board_(board) {
    const float r = ratio();
    auto layout = std::make_shared<plat::ui::VerticalLayout>();
    layout->setHorizontalAlign(plat::ui::HorizontalAlign::Center);
    layout->setGap(GAP * r);
    layout->setPadding(plat::ui::Padding::all(CELL_PADDING * r));
    setLayout(layout);
    // The raw pointer is taken before the move, because bg is empty afterwards while the tint
    // still has to be changed at each commit.
    auto bg = std::make_unique<plat::Quad>(10, 10, 0xFFFFFF);
    background = bg.get();
    setBackgroundSkin(std::move(bg));

    // The frame shows on all sides of the photo: 110 + 2 * 6 = 122 units before the ratio, with
    // the photo set in by 6.
    const float frameSide = (PHOTO_SIDE + 2 * FRAME_WIDTH) * r;
    imageGroup = addChild(std::make_unique<plat::ui::LayoutGroup>());
    imageGroup->setSize(frameSide, frameSide);
    // The frame: the white rounded board picture, tinted by seat.
    if (auto texture = ShellServices::texture("bg_scoreboard")) {
        auto frame = std::make_unique<plat::Image>(texture);
        // The middle rectangle stretches while the borders outside it keep their size, so the
        // rounded corners are not distorted.
        frame->setScale9Grid(plat::Rect{20, 20, 87, 90});
        frame->setSize(frameSide, frameSide);
        borderImageLoader = imageGroup->addChild(std::move(frame));
    }
    playerImageLoader = imageGroup->addChild(std::make_unique<plat::ui::ImageLoader>());
    playerImageLoader->setScaleMode(plat::ui::ScaleMode::FillCrop);
    playerImageLoader->setSize(PHOTO_SIDE * r, PHOTO_SIDE * r);
    playerImageLoader->setPosition(FRAME_WIDTH * r, FRAME_WIDTH * r);
    // Connected before any photo is asked for, so an error of the first load is caught too. The
    // scoped connection ties the listener to this renderer.
    photoFailed_ = plat::ScopedConnection(SeatBadge::standInOnError(*playerImageLoader));

    playerName = addChild(std::make_unique<plat::ui::Label>());
    playerName->setFontName(CELL_FONT);
    playerName->setFontSize(cellFontSize());
    playerName->setFontColor(NAME_COLOR);
    playerName->setHAlign(plat::HAlign::Center);
    coinGroup = addChild(std::make_unique<plat::ui::LayoutGroup>());
    coinText = coinGroup->addChild(std::make_unique<plat::ui::Label>());
    coinText->setFontName(CELL_FONT);
    coinText->setFontSize(cellFontSize());
    coinText->setFontColor(CHIPS_COLOR);
    bottomSpaceGroup = addChild(std::make_unique<plat::ui::LayoutGroup>());
    bottomSpaceGroup->setSize(1, BOTTOM_SPACE * r);
}

void ScoreBoardHeaderRenderer::commitData() {
    const int col = columnIndex();
    const int seat = seatOf(col);
    // Column 0 gives seat -1 and lands here. The seat parts are hidden and the tint cleared rather
    // than left alone, and the path below sets each visibility again, so either kind of column may
    // follow the other.
    if (seat < 0 || seat >= ScoreSheet::SEATS) {
        playerName->setText("El");
        imageGroup->setVisible(false);
        coinGroup->setVisible(false);
        bottomSpaceGroup->setVisible(false);
        tint_ = 0, tintAlpha_ = 0, frame_ = 0;
        background->setAlpha(0);
        return;
    }
    const std::optional<ScoreSheetUser>* user = nullptr;
    // The pointer form of any_cast yields null on another type instead of throwing. A missing
    // column, foreign data and an empty optional therefore all end as an unseated header.
    if (const auto* c = column()) user = std::any_cast<std::optional<ScoreSheetUser>>(&c->data);
    const bool seated = user && user->has_value();
    playerName->setText(seated ? PlayerName::plain((*user)->name) : std::string("Boş"));
    imageGroup->setVisible(seated);
    coinGroup->setVisible(seated);
    bottomSpaceGroup->setVisible(true);
    coinText->setText(seated ? StringHelper::parseNumberShort((*user)->coin) : std::string());
    if (seated) SeatBadge::showPhoto(*playerImageLoader, (*user)->photo);
    else playerImageLoader->setSource("");
    // The frame keeps the seat's own colour on a team table too; the team shows in the background
    // tint alone.
    frame_ = SEAT_COLORS[seat];
    if (borderImageLoader) borderImageLoader->setColor(frame_);

    // On a team table seats 0 and 2 get the strong team tint at 0.4, while seats 1 and 3 keep
    // their own colours at the faint 0.05.
    if (board_ && board_->isTeam() && seat % 2 == 0) {
        tint_ = TEAM_COLOR, tintAlpha_ = TEAM_ALPHA;
    } else {
        tint_ = SEAT_COLORS[seat], tintAlpha_ = SEAT_ALPHA;
    }
    background->setColor(tint_);
    background->setAlpha(tintAlpha_);
}

ScoreBoardRenderer::ScoreBoardRenderer(const ScoreBoard* board) : board_(board) {
    auto layout = std::make_shared<plat::ui::HorizontalLayout>();
    layout->setHorizontalAlign(plat::ui::HorizontalAlign::Center);
    layout->setVerticalAlign(plat::ui::VerticalAlign::Middle);
    layout->setPaddingTop(ROW_PADDING * ratio());
    layout->setPaddingBottom(ROW_PADDING * ratio());
    setLayout(layout);
    auto bg = std::make_unique<plat::Quad>(10, 10, TEAM_COLOR);
    background = bg.get();
    background->setAlpha(0);
    setBackgroundSkin(std::move(bg));
    label = addChild(std::make_unique<plat::ui::Label>());
    label->setFontName(CELL_FONT);
    label->setFontSize(cellFontSize());
    label->setHAlign(plat::HAlign::Center);
}

void ScoreBoardRenderer::commitData() {
    // Cleared first because the hand number's path never sets it; a cell that last showed a marked
    // seat would otherwise stay marked.
    teamMarked_ = false;
    const int col = columnIndex();
    if (col == 0) {
        // Row indexes start at 0, so the first hand reads 1.
        label->setText(std::to_string(rowIndex() + 1));
    } else {
        // The type must match what the board puts into its rows exactly; absent or different data
        // gives null and so a blank cell, not a zero score.
        const auto* hand = data() ? std::any_cast<std::array<double, ScoreSheet::SEATS>>(data()) : nullptr;
        const int seat = seatOf(col);
        const bool team = board_ && board_->isTeam();
        // With a hand of {5, -3, 7, 2} the cell of seat 0 shows 5 on a plain table and 5 + 7 = 12
        // on a team table.
        label->setText(hand ? std::to_string(scoreCellValue(*hand, seat, team)) : std::string());
        teamMarked_ = team && seat % 2 == 0;
    }
    // The colour was fixed in the constructor, so the alpha alone switches the mark on and off.
    background->setAlpha(teamMarked_ ? TEAM_ALPHA : 0);
}

}  // namespace okey
