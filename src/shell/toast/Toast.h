#pragma once
// Short, non-blocking messages: a tinted box with one wrapped text that
// fades in, holds, fades out and goes. One at a time: a new toast removes
// the shown one at once. The "indicator" kind also dims the screen lightly
// and takes every touch while it is up. Boxes themselves are never touchable.
// A toast of infinite duration marks a wait: it stays at full opacity until
// hideIndicator() or the next toast ends it.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/anim/Animatable.h"
#include "platform/core/Signal.h"
#include "platform/display/DisplayRef.h"
#include "platform/ui/LayoutGroup.h"
#include "shell/controls/AlphaQuad.h"

namespace okey {

class Toast {
public:
    static constexpr std::string_view LOCATION_TOP = "top";
    static constexpr std::string_view LOCATION_MIDDLE = "middle";
    static constexpr std::string_view LOCATION_BOTTOM = "bottom";
    // A wait of unknown length: held until hidden or replaced.
    static constexpr double INFINITE_DURATION = std::numeric_limits<double>::infinity();

    // Settings read at each call.
    static inline double fadeDuration = 0.5;  // seconds, in and again out
    static inline uint32_t globalBgColor = 0x454545;
    static inline uint32_t globalTextColor = 0xFFFFFF;
    static inline std::string globalTextFont = "Verdana";
    // 0.8 x DESCRIBE_FONT_SIZE, fixed when the service is first made.
    static inline float globalTextSize = 0;
    static inline std::string globalShowLocation = std::string(LOCATION_BOTTOM);
    static inline float globalOffsetY = 0;
    static inline uint32_t globalOverlayColor = 0x000000;
    static inline float globalOverlayAlpha = 0.2f;

    static constexpr double OVERLAY_FADE_IN = 0.5;
    static constexpr double OVERLAY_FADE_OUT = 0.2;

    static Toast& getInstance();
    // Throws "call getInstance method" when the one instance exists.
    Toast();
    ~Toast();
    Toast(const Toast&) = delete;
    Toast& operator=(const Toast&) = delete;

    // duration: the hold in ms (0 or negative: none; infinite: until
    // hideIndicator or the next toast). Missing location, colours and font
    // take the settings. The message is plain text. A held toast shown again
    // as it is (a wait that goes on, say after each failed retry) stays on
    // screen without a new fade, even when it was just hidden.
    void show(std::string message, double duration = 3000, std::optional<std::string> showLocation = {},
              float offsetY = 0, std::optional<uint32_t> bgColor = {}, std::optional<uint32_t> textColor = {},
              std::optional<std::string> textFont = {}, std::optional<std::string> label = {});
    void error(std::string message, double duration = 3000, std::optional<std::string> showLocation = {},
               float offsetY = 0, std::optional<uint32_t> bgColor = {}, std::optional<uint32_t> textColor = {},
               std::optional<std::string> textFont = {});
    void warning(std::string message, double duration = 3000, std::optional<std::string> showLocation = {},
                 float offsetY = 0, std::optional<uint32_t> bgColor = {}, std::optional<uint32_t> textColor = {},
                 std::optional<std::string> textFont = {});
    void info(std::string message, double duration = 3000, std::optional<std::string> showLocation = {},
              float offsetY = 0, std::optional<uint32_t> bgColor = {}, std::optional<uint32_t> textColor = {},
              std::optional<std::string> textFont = {});
    void indicator(std::string message, double duration = 0, std::optional<std::string> showLocation = {},
                   float offsetY = 0, std::optional<uint32_t> bgColor = {}, std::optional<uint32_t> textColor = {},
                   std::optional<std::string> textFont = {});
    // Ends a held toast (one of infinite duration): it fades out and goes.
    // A toast of finite duration keeps its own timeline. Safe at any time.
    void hideIndicator();
    // A toast of infinite duration is up (or about to start).
    bool holding() const { return held_ && box_; }

    // The glow around a background: dark for light colours, white for dark ones.
    static uint32_t glowColorFor(uint32_t bgColor) { return bgColor > 0x808080 ? 0x454545 : 0xFFFFFF; }

    // What is up now, for the application's checks and tests.
    plat::ui::LayoutGroup* box() const { return box_.get(); }
    AlphaQuad* overlay() const { return overlay_.get(); }

private:
    void finishCurrent();
    void fadeOut();
    // The shown toast is this one: kept, held again at full opacity.
    bool keepIfSame(const std::string& key);
    void start();
    void placeBox();

    std::unique_ptr<plat::ui::LayoutGroup> pendingBox_;  // built, fade not started yet
    plat::DisplayRef<plat::ui::LayoutGroup> box_;
    plat::DisplayRef<AlphaQuad> overlay_;
    plat::ScopedAnim fade_;
    plat::ScopedAnim overlayFade_;
    plat::ScopedConnection resized_;
    std::string location_;
    float offsetY_ = 0;
    bool isIndicator_ = false;
    bool held_ = false;
    // What the shown toast was made of, to know it again.
    std::string shownKey_;
};

}  // namespace okey
