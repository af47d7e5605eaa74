/*
 * Builds the setting the tour tests share: it points the store at an empty folder, sets the
 * styles, then lays a background and four target quads under one screen container. Helpers read
 * the outcome from the stage tree, the pop-up manager and the tutorial counters. Teardown clears
 * the process-wide parts so that the next test starts afresh.
 */
#pragma once
// A 1280 x 720 stage with the committed art, the app's callout look, a
// screen of target quads and a fresh data folder for the store "tutorial".

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/display/Quad.h"
#include "platform/store/LocalStore.h"
#include "platform/ui/Callout.h"
#include "platform/ui/PopUpManager.h"
#include "shell/controls/ShellFixture.h"
#include "shell/controls/StyleHelper.h"
#include "shell/tour/Spotlight.h"
#include "shell/tour/Tutorial.h"
#include "shell/tour/TutorialManager.h"

namespace tourtest {

// Walks the tree depth first, parents before children. A null root adds nothing.
template <typename T>
void collect(plat::DisplayObject* o, std::vector<T*>& out) {
    if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
    if (auto* c = dynamic_cast<plat::DisplayObjectContainer*>(o))
        for (int i = 0; i < c->numChildren(); ++i) collect(c->getChildAt(i), out);
}

class TourFixture : public shelltest::ShellFixture {
protected:
    TourFixture() {
        static std::atomic<int> serial{0};
        // Process id plus a counter, such as 4711-0 and 4711-1, keeps parallel test processes and
        // successive fixtures out of each other's folder.
        dataDir = std::filesystem::path(OKEY_BINARY_DIR) / "tour-test-data" /
                  (std::to_string(::getpid()) + "-" + std::to_string(serial++));
        // Process ids come round again, so leftovers under the same name are cleared first.
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        plat::LocalStore::setDataFolder(dataDir);
        okey::StyleHelper::setStyles();
        screen = stage.addChild(std::make_unique<plat::DisplayObjectContainer>());
        screen->addChild(std::make_unique<plat::Quad>(W, H, 0x1E5A32));
        // x, y, width, height. The first target's centre is (240, 530), the second's (960, 540).
        const float spots[4][4] = {{200, 500, 80, 60}, {900, 500, 120, 80}, {600, 120, 100, 40}, {1100, 300, 60, 60}};
        for (const auto& s : spots) {
            auto* q = screen->addChild(std::make_unique<plat::Quad>(s[2], s[3], 0xC0C040));
            q->setPosition(s[0], s[1]);
            targets.push_back(q);
        }
        screen->touch.add([this](plat::TouchEvent&) { ++screenTouches; });
    }
    ~TourFixture() override {
        // Order matters: pop-ups go first, then deferred work runs while the stage still exists,
        // and the stores close before their folder is deleted.
        plat::ui::PopUpManager::instance().removeAllPopUps();
        plat::ui::Callout::calloutFactory() = nullptr;
        runtime.runDeferred();
        plat::LocalStore::closeAll();
        std::filesystem::remove_all(dataDir);
    }

    template <typename T>
    std::vector<T*> all() {
        std::vector<T*> out;
        collect(&stage, out);
        return out;
    }
    plat::Image* hand() { return stage.getChildByName<plat::Image>(okey::Tutorial::HAND_NAME); }
    int popUps() { return plat::ui::PopUpManager::instance().popUpCount(); }
    // The object must be on the stage, as its bounds are read without a check.
    static plat::Point centre(plat::DisplayObject* o) {
        auto b = *o->stageBounds();
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    int askCount(const std::string& id) { return okey::TutorialManager::getInstance().askCount(id); }
    int doneCount(const std::string& id) { return okey::TutorialManager::getInstance().doneCount(id); }

    std::filesystem::path dataDir;
    plat::DisplayObjectContainer* screen = nullptr;
    std::vector<plat::DisplayObject*> targets;
    int screenTouches = 0;
};

}  // namespace tourtest
