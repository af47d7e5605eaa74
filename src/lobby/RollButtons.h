#pragma once
// The home page's carousel: four large buttons on a flat ring (create
// table, quick play, select table, leaderboard). A drag turns the ring, which
// coasts and snaps to a quarter turn; only the button at the front acts on a
// tap. Quick play runs from here: the tutorial offer for a first-time player,
// the chips check on every way into the search, the search itself and the
// button's return 5000 ms later.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "link/rest/URLLoaderHandle.h"
#include "platform/anim/Animatable.h"
#include "platform/anim/Easing.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Signal.h"
#include "platform/display/TouchEvent.h"
#include "shell/controls/LayoutGroupInject.h"

namespace okey {

class ExtButton;

class RollButtons : public LayoutGroupInject {
public:
    enum Index { CREATE_TABLE = 0, QUICK_PLAY = 1, SELECT_TABLE = 2, LEADERBOARD = 3 };

    static constexpr float ROLL_WIDTH = 250;  // design units (W): the ring's half-axes
    static constexpr float ROLL_HEIGHT = 30;  // (H)
    // The carousel's width for the quarter step (design units, W).
    static constexpr float CAROUSEL_WIDTH = 400;
    static constexpr float FRONT_TOLERANCE = 20;  // W
    static constexpr double INTRO_SECONDS = 1.0;
    static constexpr double STEP_SECONDS = 0.5;
    static constexpr int64_t SNAP_MARK_MS = 350;
    static constexpr int64_t SEARCH_MS = 5000;
    static inline const std::string SEARCHING = "Oyun Aranıyor...";
    static inline const std::string NO_CHIPS_FOR_TABLE =
        "Masa açmak için yeterli çipiniz yok! Çip satın almak için 'Çip Al' butonunu kullanabilirsiniz";

    RollButtons();
    ~RollButtons() override;

    float scroll() const { return scroll_; }
    void setScroll(float radians) { scroll_ = radians; }
    float thrust() const { return thrust_; }
    bool isDown() const { return isDown_; }
    bool isSnapped() const { return isSnapped_; }
    ExtButton* button(int index) const { return buttonArray_[static_cast<std::size_t>(index)]; }
    // The button drawn above the other three.
    int frontIndex() const;
    // Where button i stands on the ring now (carousel coordinates).
    float buttonX(int index) const;
    float buttonY(int index) const;

    // One frame of the ring (positions, order, scale, coasting, snap).
    void frameStep();
    void startStepping();
    // A tap on a carousel button, as the touch rules take it.
    void buttonTapped(int index);

    plat::Signal<> triggeredSelectRoom;
    plat::Signal<> triggeredLeaderboard;

protected:
    void initialize() override;

private:
    void onTouch(plat::TouchEvent& e);
    void moveRing(float to, double seconds, bool holds, plat::Ease ease);
    void quickPlay();
    void offerTutorial();
    void onTutorialReply(const nlohmann::json& reply);
    void checkChipsAndSearch();
    void search();
    void enableQuickPlay(bool enabled);

    std::array<ExtButton*, 4> buttonArray_{};
    plat::DisplayObject* hitArea_ = nullptr;
    float scroll_ = 0;
    float thrust_ = 0;
    bool isDown_ = false;
    bool isSnapped_ = false;
    int touchId_ = -1;
    plat::ScopedAnim ring_;
    std::vector<plat::ScopedTimer> snapMarks_;
    plat::ScopedTimer searchTimer_;
    URLLoaderHandle tutorialRequest_;
    plat::ConnectionBag connections_;
    plat::ScopedConnection stepping_;
};

}  // namespace okey
