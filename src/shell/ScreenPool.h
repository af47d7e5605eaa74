#pragma once
// Every screen of the application by its id, the registration of the
// top-level screens on the application's navigator, and the two ways of
// opening a screen with data. Other navigation goes through navigator().
//
// The classes behind the ids are set by whoever builds them
// (setScreenFactory); until then an id shows a plain screen with its name.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/StackScreenNavigator.h"

namespace okey {

class ScreenPool {
public:
    static inline const std::string MAIN_STACK_SCREEN = "MainStackScreen";
    static inline const std::string ENTERANCE_SCREEN = "EnteranceScreen";
    static inline const std::string GAME_SCREEN = "GameScreen";
    static inline const std::string TUTORIAL_SCREEN = "TutorialScreen";
    // Lobby pages: registered by the lobby shell on its own navigator.
    static inline const std::string MAIN_SUB_SCREEN = "MainSubScreen";
    static inline const std::string TOURNAMENT_SUB_SCREEN = "TournamentSubScreen";
    static inline const std::string ROOM_SELECTION_SUB_SCREEN = "RoomSelectionSubScreen";
    static inline const std::string TOURNAMENT_LOBBY_SUB_SCREEN = "TournamentLobbySubScreen";
    static inline const std::string LEADERBOARD_SUB_SCREEN = "LeaderboardSubScreen";

    // The top-level ids in the order of registration.
    static const std::vector<std::string>& SCREENS();

    using Factory = std::function<std::unique_ptr<plat::DisplayObject>()>;
    // The class to create for an id (top level or lobby page); also updates
    // a navigator that registered the id already.
    static void setScreenFactory(const std::string& id, Factory factory);
    static Factory screenFactory(const std::string& id);

    // The top-level navigator: null until the first registerScreens.
    static plat::ui::StackScreenNavigator* navigator();

    // Makes the application navigator the navigator, registers the top-level
    // screens on it unless the root id is there already ("screen already
    // added"), and makes the root id the root: a fresh instance as the only screen.
    static void registerScreens(plat::ui::StackScreenNavigator& appNavigator, const std::string& rootId);
    // Pushes a new instance with this data; no data clears earlier data.
    static plat::DisplayObject* pushScreen(const std::string& id, nlohmann::json injectedData = nullptr,
                                           plat::ui::PropertyMap savedPreviousScreenProperties = {},
                                           plat::ui::Transition transition = {});
    // Replaces the shown screen; without data the data given last for the id stays.
    static plat::DisplayObject* replaceScreen(const std::string& id, std::optional<nlohmann::json> injectedData = {},
                                              plat::ui::Transition transition = {});

    // Forgets the navigator and the factories set (tests).
    static void reset();

private:
    static bool setInjectedData(const std::string& id, nlohmann::json data);
};

}  // namespace okey
