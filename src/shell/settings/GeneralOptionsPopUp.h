#pragma once
// The settings panel: device settings, the account settings the server
// keeps, the quick-play table preferences and the social link. Every switch
// writes through OptionsPool at once; the server-side settings go out in one
// PUT when the panel is torn down, and only when one of them changed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/anim/Animatable.h"
#include "platform/core/Signal.h"
#include "platform/display/DisplayRef.h"
#include "shell/controls/EntrySliders.h"
#include "shell/controls/LayoutGroupInject.h"

namespace plat {
class Image;
class Quad;
}  // namespace plat
namespace plat::ui {
class Slider;
class ToggleSwitch;
}  // namespace plat::ui

namespace okey {

class DefaultButton;
class DefaultLabel;
class ExtButton;

class GeneralOptionsPopUp : public LayoutGroupInject {
public:
    static constexpr double SLIDE_IN_SECONDS = 0.5;
    static constexpr double SLIDE_OUT_SECONDS = 0.15;
    static constexpr float BACKGROUND_ALPHA = 0.95f;
    static constexpr uint32_t HEADER_TINT = 0x55F3FF;
    static constexpr uint32_t COIN_VALUE_COLOR = 0xDEBB00;
    static constexpr float COIN_THUMB_SIZE = entrysliders::THUMB_SIZE;
    static constexpr float COIN_TRACK_PADDING = entrysliders::TRACK_PADDING;
    static constexpr uint32_t MIN_TURNS = entrysliders::MIN_TURNS;
    static constexpr uint32_t MAX_TURNS = entrysliders::MAX_TURNS;
    // The entry-chip slider's name while the hands rule sets its value.
    static constexpr const char* FROM_TURNS = "from_turns";
    static constexpr const char* COIN_SLIDER_NAME = "coinSlider";
    static constexpr const char* NOT_ENOUGH_COIN = "Hızlı oyun için ayarladığınız coin miktarına sahip değilsiniz.";

    // Sends the server-side settings (the PUT's variables); replaceable for tests.
    using SettingsSender = std::function<void(const nlohmann::json& variables)>;
    // Whether the lobby's home page is shown, and the lobby's rebuild; the
    // lobby shell is not reachable from here, so both can be replaced.
    using LobbyHomeShown = std::function<bool()>;
    using RebuildLobby = std::function<void()>;

    static void setSettingsSender(SettingsSender sender) { sender_ = std::move(sender); }
    static void setLobbyHooks(LobbyHomeShown shown, RebuildLobby rebuild) {
        lobbyHomeShown_ = std::move(shown);
        rebuildLobby_ = std::move(rebuild);
    }
    static void resetHooks();

    // Adds a new panel as a modal, centred pop-up over a fully transparent overlay.
    static GeneralOptionsPopUp* open();
    // The variables of the PUT, read from the stored settings now.
    static nlohmann::json remoteSettings();
    // The default checks: the top navigator shows the lobby shell and the
    // lobby's own navigator shows its home page; the rebuild pops the top
    // navigator to its root and replaces it with a new lobby shell.
    static bool defaultLobbyHomeShown();
    static void defaultRebuildLobby();

    GeneralOptionsPopUp();
    ~GeneralOptionsPopUp() override;

    // Slides the panel out, then removes it (which tears it down).
    void close();
    bool isClosing() const { return closing_; }

    plat::ui::ToggleSwitch* soundSwitch() const { return soundSwitch_; }
    plat::ui::ToggleSwitch* vibrateSwitch() const { return vibrateSwitch_; }
    plat::ui::ToggleSwitch* notificationSwitch() const { return notificationSwitch_; }
    plat::ui::ToggleSwitch* invitationSwitch() const { return invitationSwitch_; }
    plat::ui::ToggleSwitch* friendRequestSwitch() const { return friendRequestSwitch_; }
    plat::ui::ToggleSwitch* languageSwitch() const { return languageSwitch_; }
    DefaultLabel* languageLabel() const { return languageLabel_; }
    plat::ui::ToggleSwitch* teamSwitch() const { return teamSwitch_; }
    plat::ui::ToggleSwitch* doubledSwitch() const { return doubledSwitch_; }
    plat::ui::ToggleSwitch* assistSwitch() const { return assistSwitch_; }
    plat::ui::Slider* coinSlider() const { return coinSlider_; }
    DefaultLabel* enterCoinValueLabel() const { return enterCoinValueLabel_; }
    DefaultButton* minusButton() const { return minusButton_; }
    DefaultButton* plusButton() const { return plusButton_; }
    plat::ui::Slider* turnNumberSlider() const { return turnNumberSlider_; }
    DefaultLabel* turnNumberLabel() const { return turnNumberLabel_; }
    ExtButton* fbLoginButton() const { return fbLoginButton_; }
    ExtButton* closeButton() const { return closeButton_; }
    plat::ui::LayoutGroup* headerGroup() const { return headerGroup_; }
    DefaultLabel* titleLabel() const { return titleLabel_; }
    plat::Image* headerBackground() const { return headerBackground_; }

protected:
    void initialize() override;
    void draw() override;
    void onDispose() override;

private:
    struct Row {
        plat::DisplayObject* caption;
        plat::DisplayObject* control;
    };

    void buildHeader();
    void buildSwitches();
    void buildCoinAndTurns();
    void buildFacebookButton();
    plat::ui::ToggleSwitch* addSwitch(std::vector<Row>& column, const std::string& name, const std::string& caption,
                                      bool selected);
    DefaultLabel* addLabel(const std::string& name, const std::string& text);

    void onLanguageChanged();
    void onTurnsChanged();
    void onCoinChanged();
    void setCoinRange(double minimum, double maximum);
    void showCoinValue();
    void setFacebookIcon(bool signedIn);
    void tearDown();

    plat::ui::ToggleSwitch* soundSwitch_ = nullptr;
    plat::ui::ToggleSwitch* vibrateSwitch_ = nullptr;
    plat::ui::ToggleSwitch* notificationSwitch_ = nullptr;
    plat::ui::ToggleSwitch* invitationSwitch_ = nullptr;
    plat::ui::ToggleSwitch* friendRequestSwitch_ = nullptr;
    plat::ui::ToggleSwitch* languageSwitch_ = nullptr;
    DefaultLabel* languageLabel_ = nullptr;
    plat::ui::LayoutGroup* languageGroup_ = nullptr;
    plat::ui::ToggleSwitch* teamSwitch_ = nullptr;
    plat::ui::ToggleSwitch* doubledSwitch_ = nullptr;
    plat::ui::ToggleSwitch* assistSwitch_ = nullptr;
    plat::ui::Slider* coinSlider_ = nullptr;
    DefaultLabel* enterCoinLabel_ = nullptr;
    DefaultLabel* enterCoinValueLabel_ = nullptr;
    DefaultButton* minusButton_ = nullptr;
    DefaultButton* plusButton_ = nullptr;
    plat::ui::Slider* turnNumberSlider_ = nullptr;
    DefaultLabel* turnNumberLabel_ = nullptr;
    ExtButton* fbLoginButton_ = nullptr;
    ExtButton* closeButton_ = nullptr;
    plat::ui::LayoutGroup* headerGroup_ = nullptr;
    plat::Image* headerBackground_ = nullptr;
    DefaultLabel* titleLabel_ = nullptr;
    plat::ui::LayoutGroup* optionsGroup_ = nullptr;
    plat::Quad* divider_ = nullptr;

    std::vector<Row> leftRows_, rightRows_;
    uint32_t previousTurns_ = 1;
    bool closing_ = false;
    bool tornDown_ = false;
    plat::ScopedAnim slide_;
    plat::ConnectionBag connections_;

    static inline SettingsSender sender_;
    static inline LobbyHomeShown lobbyHomeShown_;
    static inline RebuildLobby rebuildLobby_;
};

}  // namespace okey
