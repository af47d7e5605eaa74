#pragma once
// The choice of a gift's receiver at the table: from the catalogue's choice
// until the one-step tour "gift" ends. It puts the table screen into its
// gift state, starts the tour 100 ms later, sends the gift when a seat
// badge is tapped, and ends (gift state off, no active gift) when the tour
// ends in any way: "İptal", the own turn, or the echo of the gift.
//
// A gift is sent once until its echo: further taps send nothing. Only the
// echo of the local player's own gift ends the choice; another player's gift
// at the table leaves it running. The delay and the tour belong to the table
// screen: once that screen leaves the stage they end with it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Scheduler.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/DisplayRef.h"
#include "social/gift/GiftRecord.h"

namespace okey {

class Tutorial;

// What the choice needs of the table screen shown.
struct GiftTable {
    plat::DisplayRef<plat::DisplayObjectContainer> screen;  // the tour's context
    std::function<void()> showGiftState;
    std::function<void()> hideGiftState;
    // The tour's targets, in order: the gift button, the left, top and right badges.
    std::function<std::vector<plat::DisplayObject*>()> tourTargets;
};

class GiftChoice {
public:
    static constexpr int64_t TOUR_DELAY_MS = 100;
    static constexpr const char* TOUR_ID = "gift";
    static constexpr const char* TOUR_TITLE = "Oyuncu Seç";
    static constexpr const char* TOUR_TEXT = " hediyesi vereceğiniz oyuncuyu seçin";
    static constexpr const char* CANCEL = "İptal";

    // The table screen shown now, or nothing (set by the application).
    using TableLocator = std::function<std::optional<GiftTable>()>;
    static void setTableLocator(TableLocator locator);
    // Sends a realtime event without a wait (default: the realtime client).
    using Sender = std::function<void(int32_t code, const nlohmann::json& payload)>;
    static void setSender(Sender sender);

    // The catalogue's choice: false (nothing changed) without a table screen.
    static bool begin(GiftRecord gift);
    // A seat badge tapped in gift state: sends the active gift to the player
    // unless it was sent already; true when it was sent now.
    static bool sendTo(const std::string& playerId);
    // The table's echo of a sent gift; ownSlot is the local player's seat.
    // The local player's own gift ends the choice.
    static void onEcho(const GiftEcho& echo, int ownSlot);
    // Ends the choice (the tour too) as "İptal" would.
    static void end();

    static const std::optional<GiftRecord>& activeGift();
    static bool running();
    static bool sent();
    static Tutorial* tour();

    // Forgets everything (tests, a new run).
    static void reset();
};

}  // namespace okey
