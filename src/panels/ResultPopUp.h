#pragma once
// The result of a round or of a whole game, over the table: the players
// ranked by score with their rewards, who finished, and the ways on: a
// countdown to the next round, back to the lobby, play again with the
// stored table preferences, or the full score sheet. Every number comes
// from the server except the rank. Each button acts once: it is disabled
// by its press and enabled again only when the server refuses.

#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "link/client/ResponseHandle.h"
#include "panels/CentredPanel.h"
#include "panels/RoundResult.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Signal.h"
#include "shell/controls/DefaultButton.h"
#include "shell/controls/ExtButton.h"

namespace plat {
class TextField;
}
namespace plat::ui {
class List;
}

namespace okey {

// The campaign counters' share of a result; until the application sets the
// hooks a result counts nowhere.
struct ResultCounters {
    static inline std::function<void()> increaseWins;
    static inline std::function<void()> increaseLoses;
};

class ResultPopUp : public CentredPanel {
public:
    static constexpr float DESIGN_HEIGHT = 860;
    static constexpr float BUTTON_WIDTH = 480;
    static constexpr float BUTTON_HEIGHT = 108;
    static constexpr std::int64_t PLAY_AGAIN_DELAY_MS = 500;
    static constexpr const char* NEXT_ROUND_CAPTION = "Sıradaki Oyun: ";
    static constexpr const char* TOURNAMENT_CAPTION = "LOBİYE DÖN";
    static constexpr const char* FINISHED_SUFFIX = " adlı oyuncu BİTTİ!";
    static constexpr const char* LOW_CHIPS_TITLE = "Uyarı";
    static constexpr const char* LOW_CHIPS_MESSAGE =
        "Mevcut çip miktarınız oynamak istediğiniz giriş çipinden düşük. Lütfen ayarlardan daha düşük masa çipi "
        "seçin ya da çip satın alın.";

    ResultPopUp();
    ~ResultPopUp() override;

    // A new pop-up with the result, opened modal and centred over a clear
    // overlay: the table stays visible and cannot be touched.
    static ResultPopUp* open(const nlohmann::json& result);

    // Fills the pop-up, ranks the entries, counts the win or loss and starts
    // the countdown when a next round follows. Once, before it is opened.
    void setData(const nlohmann::json& result);

    // The three buttons' actions.
    void closeHandler();   // back to the lobby
    void replayHandler();  // play again
    void detailHandler();  // the score sheet

    bool isTournament() const { return isTournament_; }
    const RoundResult& result() const { return result_; }

    plat::TextField* titleLabel = nullptr;
    plat::TextField* finishUserLabel = nullptr;
    plat::ui::List* resultList = nullptr;
    plat::ui::LayoutGroup* buttonGroup = nullptr;
    DefaultButton* actionButton = nullptr;
    DefaultButton* replayButton = nullptr;
    ExtButton* detailButton = nullptr;

protected:
    void onDispose() override;

private:
    void startCountdown(std::int64_t seconds);
    void onLeaveReply(const nlohmann::json& payload);
    void countResult();

    RoundResult result_;
    bool isTournament_ = false;
    bool filled_ = false;
    std::optional<plat::Timer> countdown_;
    ResponseHandle leaveWait_;
    plat::ScopedTimer playAgain_;
    plat::ScopedConnection sheetReleased_;
    plat::ConnectionBag connections_;
};

}  // namespace okey
