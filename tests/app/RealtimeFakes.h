/*
 * Stands in for the table and the shell that the realtime handler talks to, and keeps what was
 * asked of them as text a test can compare line by line. The shell owns a single table and hands
 * it out only while onTable is set: showing a fresh table sets the flag and empties the table's
 * lines, and going back to the root clears it. Pop-up names, the link state and the clocks are
 * plain fields, so a test sets the answers the handler will get and then reads the traces. Nothing
 * is drawn, sent or timed here.
 */
#pragma once
// A recording table view and shell for the realtime handler: every call on
// the table, every toast, navigation step and send becomes one line.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/IRealtimeShell.h"
#include "app/ITableView.h"
#include "rack/Block.h"

namespace okey::test {

using Lines = std::vector<std::string>;

inline std::string meldText(const MeldList& rows) { return nlohmann::json(rows).dump(); }

class FakeTable final : public ITableView {
public:
    Lines calls;
    bool chatShown = false;
    // Widgets handed over by the handler live here.
    std::vector<std::unique_ptr<Block>> received;

    void prepareGame() override { calls.push_back("prepareGame"); }
    void startGame() override { calls.push_back("startGame"); }
    void pauseGame() override { calls.push_back("pauseGame"); }
    void resumeGame() override { calls.push_back("resumeGame"); }
    void finishRound(const Json& r) override { calls.push_back("finishRound " + r.dump()); }
    void finishGame(const Json& r) override { calls.push_back("finishGame " + r.dump()); }
    void updateState(const Json& s) override { calls.push_back("updateState " + s.dump()); }
    void startTurn(const Json& p) override { calls.push_back("startTurn " + p.dump()); }
    void setNewPlayer(const PlayerRecord& p) override { calls.push_back("setNewPlayer " + p._id + "@" + std::to_string(p.slot)); }
    void deleteLeftPlayer(unsigned seat) override { calls.push_back("deleteLeftPlayer " + std::to_string(seat)); }
    void revealDrawnTile(const Json& t) override { calls.push_back("revealDrawnTile " + t.dump()); }
    void noteTakenDiscard(Block& b) override { calls.push_back("noteTakenDiscard " + std::to_string(b.rawIndex)); }
    void setGivenBlock(std::unique_ptr<Block> b, unsigned seat) override { keep("setGivenBlock", std::move(b), seat); }
    void setGivenBack(std::unique_ptr<Block> b, unsigned seat) override { keep("setGivenBack", std::move(b), seat); }
    void addBlockToGivens(Block& b) override { calls.push_back("addBlockToGivens " + std::to_string(b.rawIndex)); }
    void setBlockStateToOpponent(const MeldList& rows, unsigned seat) override {
        calls.push_back("setBlockStateToOpponent " + meldText(rows) + "@" + std::to_string(seat));
    }
    void setOpenedSerialHand(const MeldList& rows) override { calls.push_back("setOpenedSerialHand " + meldText(rows)); }
    void setOpenedDoubleHand(const MeldList& rows) override { calls.push_back("setOpenedDoubleHand " + meldText(rows)); }
    void setPlayerOpeningScore(long long points, unsigned seat) override {
        calls.push_back("setPlayerOpeningScore " + std::to_string(points) + "@" + std::to_string(seat));
    }
    void showThresholds(unsigned s, unsigned p) override { calls.push_back("showThresholds " + std::to_string(s) + "/" + std::to_string(p)); }
    // The word is added only for an animated change, so a test can tell "updateAvailableBlockNum
    // 2" from "updateAvailableBlockNum 2 animate".
    void updateAvailableBlockNum(unsigned seat, bool animate) override {
        calls.push_back("updateAvailableBlockNum " + std::to_string(seat) + (animate ? " animate" : ""));
    }
    void showFinishedUser(const Json& r) override { calls.push_back("showFinishedUser " + r.dump()); }
    void sendGiftToSlot(const Json& r) override { calls.push_back("sendGiftToSlot " + r.dump()); }
    bool isChatShown() const override { return chatShown; }
    void showBalloon(const std::string& m, unsigned seat) override { calls.push_back("showBalloon " + m + "@" + std::to_string(seat)); }

private:
    // The face is read before the block moves into received, which owns it from then on, so b must
    // not be null and the tile stays readable after the call. A closed tile with rawIndex 30,
    // value 5 and colorIndex 1 for seat 2 gives "setGivenBlock 30 5/1 closed@2".
    void keep(const char* what, std::unique_ptr<Block> b, unsigned seat) {
        std::string face = std::to_string(b->rawIndex) + " " + std::to_string(b->value) + "/" + std::to_string(b->colorIndex) +
                           (b->isOkey ? " okey" : "") + (b->isFakeOkey ? " fake" : "") + (b->isClosed() ? " closed" : "");
        calls.push_back(std::string(what) + " " + face + "@" + std::to_string(seat));
        received.push_back(std::move(b));
    }
};

class FakeRealtimeShell final : public IRealtimeShell {
public:
    FakeTable tableView;
    bool onTable = false;
    std::string userId = "me";
    Lines shell;   // navigation, pop-ups, dialogs
    Lines toasts;  // kind: text
    Lines sends;   // code payload
    std::vector<std::string> popUps;
    std::function<void()> dialogButton;
    double now = 0;
    double lastSend = 0;
    int watchdogClears = 0;
    int reconnects = 0;
    // When each quiet attempt went out, on the manual clock.
    std::vector<int64_t> quietAttempts;
    std::function<int64_t()> clock;
    std::function<void()> onQuietAttempt;

    ITableView* table() override { return onTable ? &tableView : nullptr; }
    std::string myUserId() const override { return userId; }
    void popToRoot() override {
        shell.push_back("popToRoot");
        // The root is the lobby: the table is no longer shown.
        onTable = false;
    }
    void showFreshTable(Entry e) override {
        shell.push_back(e == Entry::SlideUp ? "freshTable slideUp" : "freshTable instant");
        onTable = true;
        // The same object stands for the new table, so the lines of the one before must go;
        // received and chatShown carry over.
        tableView.calls.clear();
    }
    void removeAllPopUps() override {
        shell.push_back("removeAllPopUps");
        popUps.clear();
    }
    bool hasPopUp(const std::string& name) const override {
        return std::find(popUps.begin(), popUps.end(), name) != popUps.end();
    }
    // The line is written even when no such pop-up is open, and each entry of that name goes,
    // since showDialog can list one name twice.
    void closePopUp(const std::string& name) override {
        shell.push_back("closePopUp " + name);
        popUps.erase(std::remove(popUps.begin(), popUps.end(), name), popUps.end());
    }
    void showDialog(const std::string& title, const std::string& message, const std::string& button,
                    const std::string& name, std::function<void()> onButton) override {
        shell.push_back("dialog " + name + ": " + title + " | " + message + " | " + button);
        popUps.push_back(name);
        // Only the latest dialog's callback is held. Closing the pop-up leaves it in place, so a
        // test can still press the button afterwards.
        dialogButton = std::move(onButton);
    }
    // The duration is cut to whole milliseconds: 1500.9 is written as 1500.
    void info(const std::string& t, double ms) override { toasts.push_back("info " + std::to_string(int(ms)) + ": " + t); }
    void warning(const std::string& t) override { toasts.push_back("warning: " + t); }
    void error(const std::string& t, double ms) override { toasts.push_back("error " + std::to_string(int(ms)) + ": " + t); }
    void indicator(const std::string& t) override { toasts.push_back("indicator: " + t); }
    void hideIndicator() override { toasts.push_back("hideIndicator"); }
    // lastSend stays as the test set it; a send does not move it.
    void send(std::int32_t code, const nlohmann::ordered_json& payload) override { sends.push_back(std::to_string(code) + " " + payload.dump()); }
    void reconnect() override { ++reconnects; }
    bool down = true;
    bool linkDown() const override { return down; }
    void reconnectQuietly() override {
        // The time is noted before the hook runs, so a hook that moves the clock does not alter
        // this entry; without a clock it is 0.
        quietAttempts.push_back(clock ? clock() : 0);
        if (onQuietAttempt) onQuietAttempt();
    }
    void clearWatchdog() override { ++watchdogClears; }
    double nowMs() const override { return now; }
    double lastSendMs() const override { return lastSend; }

    // Begins a new stretch of checks without changing the situation: onTable, the open pop-ups,
    // the dialog's callback, reconnects and quietAttempts stay as they are.
    void clear() {
        shell.clear();
        toasts.clear();
        sends.clear();
        tableView.calls.clear();
        watchdogClears = 0;
    }
};

}  // namespace okey::test
