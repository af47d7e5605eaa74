/*
 * The constructor makes the folder, points the platform and shell statics at members of the
 * fixture and resets the rest; the destructor undoes this before those members are destroyed.
 * Because the statics are process-wide, resetStatics runs at both ends, so a test neither inherits
 * state from another nor leaves its own. The store is opened by the first call of store().
 */
#pragma once
// What the shell tests share: a fresh data folder with its store, a device
// with a chosen language, a sound service without a device, a runtime on the
// manual clock, and every static of the shell back at its start value.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/audio/SoundManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/store/LocalStore.h"
#include "shell/GlobalSignalPool.h"
#include "shell/LanguageSelector.h"
#include "shell/Log.h"
#include "shell/OptionsPool.h"
#include "shell/SharedObjectManager.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"
#include "support/FakeDevice.h"
#include "support/SilentAudio.h"

namespace okey::test {

class ShellFixture : public ::testing::Test {
protected:
    ShellFixture() {
        // The process id separates test programs running side by side, and the serial separates
        // the tests within one.
        static std::atomic<int> serial{0};
        dataDir = std::filesystem::path(OKEY_BINARY_DIR) / "shell-test-data" /
                  (std::to_string(::getpid()) + "-" + std::to_string(serial++));
        // Process ids are reused, so an older run may have left a folder of this name.
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        plat::LocalStore::setDataFolder(dataDir);
        plat::Device::setInstance(&device);
        StaticPool::setSoundManager(&sounds);
        resetStatics();
    }
    ~ShellFixture() override {
        // The order matters: the store instance is dropped first, then open files are closed, and
        // the folder is removed last.
        resetStatics();
        StaticPool::setSoundManager(nullptr);
        plat::Device::setInstance(nullptr);
        plat::LocalStore::closeAll();
        std::filesystem::remove_all(dataDir);
    }

    static void resetStatics() {
        // A static added to the shell needs its start value here, or it carries over between
        // tests.
        SharedObjectManager::resetInstance();
        SharedObjectManager::setUserWrittenHook({});
        GlobalSignalPool::userUpdated.removeAll();
        GlobalSignalPool::clientUpdated.removeAll();
        OptionsPool::CHANGED_REMOTE_OPTION = false;
        StaticPool::resetGameStatics();
        StaticPool::resetShared();
        ShellServices::setAssets(nullptr);
        ShellServices::setSounds(nullptr);
        ShellServices::setStage(nullptr);
        // No language is chosen, so texts read empty until a test selects one.
        LanguageSelector::selectLanguage("");
        Log::LOG_MODE = Log::DEVELOPMENT;
    }

    SharedObjectManager& store() { return SharedObjectManager::getInstance(StaticPool::APP_NAME); }

    std::filesystem::path dataDir;
    FakeDevice device;
    plat::SoundManager sounds{std::make_unique<SilentBackend>()};
    // Declared before the runtime, which is built from it; members are constructed in this order.
    plat::ManualClock clock;
    plat::Runtime runtime{clock};
};

}  // namespace okey::test
