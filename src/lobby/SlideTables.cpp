/*
 * Keeps a set of table cards in step with the latest room list and pages through them. The
 * container holds the cards, while tableArray_ holds plain pointers to the same cards for lookup
 * and counting, so setTables must change both together. Seat taps from the cards are passed on
 * through this class's own seatTapped signal. Paging works on the container's current index and
 * the number of cards.
 */
#include "lobby/SlideTables.h"

#include <algorithm>

#include "lobby/LobbyArt.h"
#include "lobby/TableSelectionItemRenderer.h"
#include "platform/ui/ScrollContainer.h"
#include "platform/ui/SlideShowLayout.h"
#include "shell/LanguageSelector.h"
#include "shell/StaticPool.h"
#include "shell/controls/DefaultLabel.h"

namespace okey {

using namespace lobbyart;

SlideTables::SlideTables() { setName("slideTables"); }

SlideTables::~SlideTables() = default;

void SlideTables::initialize() {
    auto container = std::make_unique<plat::ui::ScrollContainer>();
    container->setName("tableScrollContainer");
    container->setLayout(std::make_shared<plat::ui::SlideShowLayout>());
    container->setSnapToPages(true);
    container->setVerticalScrollPolicy(plat::ui::ScrollPolicy::Off);
    tableScrollContainer_ = addChild(std::move(container));

    auto label = std::make_unique<DefaultLabel>(LanguageSelector::SELECT_TABLE_SCREEN.LABELS.NO_ACTIVE_TABLE.text());
    label->setName("noRoomLabel");
    label->setFontSize(fontSize(1.2f));
    label->setTouchable(false);
    // Hidden until a list says there is no table.
    label->setVisible(false);
    noRoomLabel_ = addChild(std::move(label));
}

TableSelectionItemRenderer* SlideTables::cardFor(const std::string& roomId) const {
    for (auto* card : tableArray_)
        if (card->roomId() && *card->roomId() == roomId) return card;
    return nullptr;
}

void SlideTables::scaleCard(TableSelectionItemRenderer& card) const {
    const float h = card.explicitHeight();
    // Written as a negation so that NaN is turned away along with zero and negative heights; the
    // card then keeps its scale.
    if (!(h > 0)) return;
    // Makes the scaled card 0.7 of the stage height: a card 1400 high on a stage of 1000 gets
    // scale 0.5 and shows 700 high.
    card.setScale(0.7f * static_cast<float>(StaticPool::STAGE_HEIGHT) / h);
}

// Works in three passes: remove cards whose room is gone, update or create a card for each entry,
// then rebuild tableArray_. On a first call before validation, validate runs so that initialize
// has created the container and the label.
void SlideTables::setTables(const std::vector<RoomListEntry>& list) {
    if (!tableScrollContainer_) validate();
    noRoomLabel_->setVisible(list.empty());
    // Cards of rooms no longer listed go.
    for (auto it = tableArray_.begin(); it != tableArray_.end();) {
        TableSelectionItemRenderer* card = *it;
        const bool listed = std::any_of(list.begin(), list.end(), [&](const RoomListEntry& e) {
            return card->roomId() && *card->roomId() == e.id;
        });
        if (listed) {
            ++it;
            continue;
        }
        // The pointer leaves tableArray_ before the card is disposed of and removed, so no later
        // lookup can meet it. erase returns the next position, which is why this branch does not
        // advance the iterator.
        it = tableArray_.erase(it);
        card->dispose();
        tableScrollContainer_->removeItem(card);
    }
    // Each card in turn goes to the end, which leaves the container in list order. From C, A, B
    // and a list A, B, C the steps give C, B, A, then C, A, B, then A, B, C.
    for (const RoomListEntry& entry : list) {
        TableSelectionItemRenderer* card = cardFor(entry.id);
        if (!card) {
            auto fresh = std::make_unique<TableSelectionItemRenderer>();
            fresh->setId(entry.id);
            card = tableScrollContainer_->addItem(std::move(fresh));
            tableArray_.push_back(card);
            // Connected once, when the card is created. Connecting on every update would make one
            // tap dispatch several times.
            connections_ += card->seatTapped.add(
                [this](const std::string& room, unsigned seat) { seatTapped.dispatch(room, seat); });
        }
        card->setId(entry.id);
        const RoomSettings& info = entry.roomInfo;
        card->setInfo(info.is_assist, info.is_team, info.is_folding, info.min_coin, info.turns);
        card->setUsers(entry.users);
        scaleCard(*card);
        card->validate();
        // Appending again moves it to the end: the pages follow the list.
        tableScrollContainer_->moveItemToEnd(card);
    }
    // The list's order, for lookups that follow the pages.
    std::vector<TableSelectionItemRenderer*> ordered;
    // New cards were appended behind the kept ones. With cards A, C and a list A, B, C the array
    // is A, C, B by now, and this puts it back to A, B, C.
    for (const RoomListEntry& entry : list)
        if (auto* card = cardFor(entry.id)) ordered.push_back(card);
    tableArray_ = std::move(ordered);
    invalidate(plat::ui::Invalidation::LAYOUT);
}

int SlideTables::pageIndex() const { return tableScrollContainer_ ? tableScrollContainer_->horizontalPageIndex() : 0; }

int SlideTables::pageCount() const {
    return tableScrollContainer_ ? static_cast<int>(tableArray_.size()) : 0;
}

void SlideTables::showPreviousPage() {
    const int page = pageIndex();
    if (page <= 0) return;
    tableScrollContainer_->scrollToPageIndex(page - 1, 0, 0);
}

void SlideTables::showNextPage() {
    const int page = pageIndex();
    // With three cards, page 2 is the last. Without a container both pageIndex and pageCount give
    // 0, so this returns before the pointer is used.
    if (page + 1 >= pageCount()) return;
    tableScrollContainer_->scrollToPageIndex(page + 1, 0, 0);
}

void SlideTables::draw() {
    LayoutGroupInject::draw();
    const float w = actualWidth(), h = actualHeight();
    if (tableScrollContainer_) {
        tableScrollContainer_->setSize(w, h);
        tableScrollContainer_->setPosition(0, 0);
    }
    if (noRoomLabel_) {
        // The label is measured after validation, since its centring needs the size of the current
        // text.
        noRoomLabel_->validate();
        noRoomLabel_->setPosition((w - noRoomLabel_->width()) / 2, (h - noRoomLabel_->height()) / 2);
    }
}

}  // namespace okey
