#pragma once
// The achievement banners: each gained achievement's picture slides in at
// the upper left with a sound, stays six seconds and slides out, one banner
// after the other in the order asked for (one sequence for the run). The
// banners lie above every screen and pop-up and let touches through.

#include <deque>
#include <memory>
#include <string>

#include "platform/anim/Animatable.h"
#include "platform/display/DisplayRef.h"
#include "platform/ui/LayoutGroup.h"

namespace plat {
class Timeline;
}

namespace okey {

class SlideNotificationHelper {
public:
    static constexpr double SLIDE_IN_SECONDS = 0.5;
    static constexpr double STAY_SECONDS = 6;
    static constexpr double SLIDE_OUT_SECONDS = 1;
    static constexpr const char* SOUND = "ACHIEVEMENT_COMPLETED";

    static SlideNotificationHelper& getInstance();
    static bool hasInstance();
    // Throws std::logic_error("call getInstance") while another lives.
    SlideNotificationHelper();
    ~SlideNotificationHelper();
    SlideNotificationHelper(const SlideNotificationHelper&) = delete;
    SlideNotificationHelper& operator=(const SlideNotificationHelper&) = delete;

    // icon: an achievement's media path; desc is not shown.
    void showAchievement(const std::string& icon, const std::string& desc = "");

    // The banner on screen now, or null; banners waiting their turn.
    plat::ui::LayoutGroup* shownBanner() const { return shown_.get(); }
    std::size_t waitingCount() const { return waiting_.size(); }

private:
    void slideIn(plat::ui::LayoutGroup* banner);

    std::shared_ptr<plat::Timeline> sequence_;
    plat::ScopedAnim sequenceHandle_;
    std::deque<std::unique_ptr<plat::ui::LayoutGroup>> waiting_;
    plat::DisplayRef<plat::ui::LayoutGroup> shown_;
};

}  // namespace okey
