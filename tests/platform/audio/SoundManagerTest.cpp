#include "platform/audio/SoundManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/MixerBackend.h"
#include "platform/core/Logger.h"

namespace fs = std::filesystem;
using plat::SoundManager;

namespace {

struct Effect {
    const char* id;
    const char* file;
};
// The game's effect group as the start-up registers it.
const Effect EFFECTS[] = {{"CLICK_1", "click1"},          {"NEXT_TURN", "next_turn"},
                          {"DROP_BLOCK", "drop_block"},   {"INVALID_MOVE", "invalid_move"},
                          {"ACHIEVEMENT_COMPLETED", "achievement_complete"}, {"ENTERED_TIMEOUT", "timeout"}};

std::shared_ptr<plat::SoundAsset> loadSound(const std::string& file) {
    fs::path p = fs::path(OKEY_SOURCE_DIR) / "assets" / "app" / "sounds" / (file + ".wav");
    std::ifstream in(p, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return plat::SoundAsset::fromBytes(file, std::move(bytes));
}

// A service on SDL2_mixer with the named audio driver; "none" is a driver
// no SDL has, which is what a machine without an audio device looks like.
class Sound : public ::testing::Test {
protected:
    std::vector<std::string> problems;
    plat::Logger::Sink previous;

    void SetUp() override {
        previous = plat::Logger::setSink([this](plat::LogLevel level, const std::string& text) {
            if (level >= plat::LogLevel::Warning) problems.push_back(text);
        });
    }
    void TearDown() override { plat::Logger::setSink(previous); }

    std::unique_ptr<SoundManager> make(const char* driver) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        auto sm = std::make_unique<SoundManager>(std::make_unique<plat::MixerBackend>());
        auto& fx = sm->addGroup("fx");
        for (const auto& e : EFFECTS) EXPECT_TRUE(fx.addSound(e.id, loadSound(e.file))) << e.file;
        sm->addGroup("music").addSound("LOOP", loadSound("next_turn"));
        return sm;
    }
};

}  // namespace

TEST_F(Sound, WithoutAnAudioDeviceEverythingWorksSilently) {
    auto sm = make("none");
    EXPECT_FALSE(sm->hasDevice());
    for (const auto& e : EFFECTS) {
        EXPECT_FALSE(sm->play("fx", e.id, 0.8f)) << e.id;
        EXPECT_FALSE(sm->isPlaying("fx", e.id)) << e.id;
    }
    EXPECT_FALSE(sm->play("CLICK_1"));
    sm->setMuted("fx", true);
    EXPECT_TRUE(sm->isMuted("fx"));
    sm->setMuted("fx", false);
    sm->stopGroup("fx");
    sm->stopAll();
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(Sound, PlaysMutesAndStopsByGroup) {
    auto sm = make("dummy");
    if (!sm->hasDevice()) GTEST_SKIP() << "this SDL has no dummy audio driver";
    plat::SoundGroup& fx = *sm->group("fx");
    plat::SoundGroup& music = *sm->group("music");

    // Endless loops, so that "playing" does not depend on how fast the test runs.
    ASSERT_TRUE(fx.play("CLICK_1", 1.0f, -1));
    ASSERT_TRUE(music.play("LOOP", 0.5f, -1));
    EXPECT_TRUE(fx.isPlaying("CLICK_1"));
    EXPECT_FALSE(fx.isPlaying("NEXT_TURN"));

    // Stopping one group leaves the other alone.
    sm->stopGroup("fx");
    EXPECT_FALSE(sm->isPlaying("fx", "CLICK_1"));
    EXPECT_TRUE(sm->isPlaying("music", "LOOP"));

    // A muted group stops what it plays and plays nothing more until unmuted.
    ASSERT_TRUE(fx.play("DROP_BLOCK", 1.0f, -1));
    sm->setMuted("fx", true);
    EXPECT_FALSE(fx.isPlaying("DROP_BLOCK"));
    EXPECT_FALSE(sm->play("fx", "DROP_BLOCK"));
    EXPECT_FALSE(sm->play("DROP_BLOCK"));
    EXPECT_TRUE(sm->isPlaying("music", "LOOP"));
    sm->setMuted("fx", false);
    EXPECT_TRUE(sm->play("DROP_BLOCK", 0.3f));

    sm->stopAll();
    EXPECT_FALSE(sm->isPlaying("music", "LOOP"));
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(Sound, UnknownNamesAndOddVolumesAreHarmless) {
    auto sm = make("dummy");
    if (!sm->hasDevice()) GTEST_SKIP() << "this SDL has no dummy audio driver";
    EXPECT_FALSE(sm->play("fx", "NO_SUCH_SOUND"));
    EXPECT_FALSE(sm->play("no-such-group", "CLICK_1"));
    EXPECT_FALSE(sm->isPlaying("no-such-group", "CLICK_1"));
    sm->stopGroup("no-such-group");
    for (float v : {-1.0f, 0.0f, 2.5f, std::nanf("")}) EXPECT_TRUE(sm->play("fx", "CLICK_1", v)) << v;
    // More effects at once than there are channels: the extra ones are dropped, nothing fails.
    int played = 0;
    for (int i = 0; i < plat::MixerBackend::CHANNELS + 4; ++i) played += sm->group("fx")->play("NEXT_TURN", 1, -1);
    EXPECT_LE(played, plat::MixerBackend::CHANNELS);
    EXPECT_GT(played, 0);
    // A mute set before the group has sounds holds once they come.
    sm->setMuted("later", true);
    sm->group("later")->addSound("X", loadSound("click1"));
    EXPECT_FALSE(sm->play("later", "X"));
    EXPECT_FALSE(sm->group("later")->addSound("Y", nullptr));
}
