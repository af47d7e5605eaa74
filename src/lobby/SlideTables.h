#pragma once
// The open tables, one card per page of a horizontally paged container, in
// the order of the list. Cards are kept from one list to the next by room
// id: a listed room's card is updated in place, an unlisted room's card goes.

#include <string>
#include <vector>

#include "lobby/RoomListEntry.h"
#include "platform/core/Signal.h"
#include "shell/controls/LayoutGroupInject.h"

namespace plat::ui {
class ScrollContainer;
}

namespace okey {

class DefaultLabel;
class TableSelectionItemRenderer;

class SlideTables : public LayoutGroupInject {
public:
    SlideTables();
    ~SlideTables() override;

    // Brings the cards in line with a sorted list.
    void setTables(const std::vector<RoomListEntry>& list);
    // The previous or next page at once; nothing at the ends.
    void showPreviousPage();
    void showNextPage();
    int pageIndex() const;
    int pageCount() const;

    plat::ui::ScrollContainer* tableScrollContainer() const { return tableScrollContainer_; }
    const std::vector<TableSelectionItemRenderer*>& tableArray() const { return tableArray_; }
    DefaultLabel* noRoomLabel() const { return noRoomLabel_; }

    // A free seat of a card was tapped.
    plat::Signal<const std::string&, unsigned> seatTapped;

protected:
    void initialize() override;
    void draw() override;

private:
    TableSelectionItemRenderer* cardFor(const std::string& roomId) const;
    void scaleCard(TableSelectionItemRenderer& card) const;

    plat::ui::ScrollContainer* tableScrollContainer_ = nullptr;
    DefaultLabel* noRoomLabel_ = nullptr;
    std::vector<TableSelectionItemRenderer*> tableArray_;
    plat::ConnectionBag connections_;
};

}  // namespace okey
