#pragma once
// The full-screen score sheet: the table's facts and the grid of every hand
// so far. Given scores fill it at once; otherwise it asks the server and
// fills it from the reply. A snapshot: built anew at each opening.

#include <functional>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "link/client/ResponseHandle.h"
#include "link/client/ResponseSubscription.h"
#include "panels/ScoreSheet.h"
#include "platform/anim/Animatable.h"
#include "platform/core/Signal.h"
#include "shell/RoomSettings.h"
#include "shell/controls/LayoutGroupInject.h"

namespace plat {
class TextField;
}  // namespace plat

namespace okey {

class DefaultLabel;
class ExtButton;
class ScoreBoard;

class ScorePopUp : public LayoutGroupInject {
public:
    static constexpr double SLIDE_IN_SECONDS = 0.5;
    static constexpr double SLIDE_OUT_SECONDS = 0.15;
    static constexpr std::uint32_t HEADER_TINT = 0x38BA6A;

    // Sends the scores request with its subscription; by default through the
    // realtime client. The returned handle withdraws the wait when dropped.
    using ScoresRequest = std::function<ResponseHandle(ResponseSubscription)>;

    // isTeam: see ScoreBoard.
    explicit ScorePopUp(ScoresRequest request = {}, std::function<bool()> isTeam = {});
    ~ScorePopUp() override;

    // Opens a new sheet as a modal, centred pop-up over a clear overlay.
    static ScorePopUp* open(std::unique_ptr<ScorePopUp> popUp);

    void setUserScores(const std::optional<nlohmann::json>& scoreObj = std::nullopt);
    // The table facts: the table's settings and the current hand.
    void setInitialInfo(const RoomSettings& settings, unsigned round = 1);
    // A sheet of the current table: its settings and hand from the game
    // state, the scores given or asked for; opened at once.
    static ScorePopUp* openForCurrentTable(const std::optional<nlohmann::json>& scoreObj = std::nullopt);

    // Slides out, then removes and disposes itself.
    void closeHandler();
    bool isClosing() const { return closing_; }

    DefaultLabel* titleLabel = nullptr;
    ExtButton* closeButton = nullptr;
    plat::ui::LayoutGroup* headerGroup = nullptr;
    plat::ui::LayoutGroup* gameInfoGroup = nullptr;
    plat::DisplayObject* divider = nullptr;
    ScoreBoard* scoreBoard = nullptr;
    // The table facts, in order as shown.
    std::vector<plat::TextField*> infoLines;

    // Fired once, when the sheet is released (closed, or removed with the
    // other pop-ups).
    plat::Signal<> released;

protected:
    void draw() override;
    void onDispose() override;

private:
    ScoresRequest request_;
    ResponseHandle pending_;
    plat::ScopedAnim slide_;
    plat::ScopedConnection closeClick_;
    bool closing_ = false;
};

}  // namespace okey
