/*
 * Runs an AssetManager against the committed asset folder and against a scratch folder of damaged
 * files, with a manual clock pumping the runtime. The order is the same throughout: enqueue paths,
 * subscribe to the signals, call loadQueue, then advance frames, during which files load and
 * progressed and completed fire. Textures, sounds, documents and failures are read after that. The
 * fixture also redirects the logger, so that a test can check which files were named in warnings.
 */
#include "platform/assets/AssetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"

namespace fs = std::filesystem;
using plat::AssetManager;

namespace {

// Every texture name the game looks up, as its screens name them.
const char* const GAME_TEXTURES[] = {
    "bg9_opened_series", "bg_101", "bg_blank_block", "bg_block_circle", "bg_chat_screen", "bg_clock_inner",
    "bg_clock_mid", "bg_clock_outer", "bg_game_info", "bg_game_screen", "bg_half_circle_bottom",
    "bg_half_circle_top", "bg_header_gradient", "bg_inner_shadow", "bg_leader_item", "bg_leader_order",
    "bg_leaderboard", "bg_level_main_screen", "bg_okey_block", "bg_okey_block_closed", "bg_player_left",
    "bg_player_right", "bg_player_top", "bg_popup", "bg_price", "bg_rounded", "bg_scoreboard", "bg_text_input",
    "bg_tournament_bronze", "bg_tournaments", "btn_back_action", "btn_back_action_en", "btn_back_top",
    "btn_back_top_en", "btn_blank_blue", "btn_blank_brown", "btn_blank_green", "btn_blank_red", "btn_blank_silver",
    "btn_bonus_main_screen", "btn_buy_chip", "btn_buy_chip_en", "btn_chat", "btn_create_table",
    "btn_create_table_en", "btn_double_align", "btn_double_align_en", "btn_double_open", "btn_double_open_en",
    "btn_enterance_fb_login", "btn_enterance_fb_login_en", "btn_enterance_guest_login",
    "btn_enterance_guest_login_en", "btn_fb_login", "btn_fb_login_en", "btn_fb_logout", "btn_fb_logout_en",
    "btn_friends_main_screen", "btn_friends_main_screen_en", "btn_game_help", "btn_gift", "btn_handle_action",
    "btn_handle_action_en", "btn_help_main_screen", "btn_help_main_screen_en", "btn_leaderboard",
    "btn_leaderboard_en", "btn_options", "btn_quick_chance", "btn_quick_cong", "btn_quick_hi", "btn_quick_hurry",
    "btn_quick_play", "btn_quick_play_en", "btn_quick_thanks", "btn_select_table", "btn_select_table_en",
    "btn_send_message", "btn_serial_align", "btn_serial_align_en", "btn_serial_open", "btn_serial_open_en",
    "btn_sit_table", "btn_tournaments_main_screen", "btn_tournaments_main_screen_en",
    "btn_user_profile_main_screen", "btn_zoom", "callout-arrow-down", "callout-arrow-left", "callout-arrow-right",
    "callout-arrow-up", "callout-background", "hand", "ic_14k", "ic_190k", "ic_33k", "ic_400k", "ic_5k", "ic_70k",
    "ic_chest", "ic_coin", "ic_cool_water", "ic_fake_okey", "ic_lose_point", "ic_mark", "ic_rank_1", "ic_rank_2",
    "ic_rank_3", "ic_rank_4", "ic_rank_5", "ic_rank_6", "ic_rank_7", "inner_shadow_circle", "mask_circle", "thumb",
    "track_gray",
};

// Sounds are looked up by file name without the extension: click1.wav is found as click1.
const char* const GAME_SOUNDS[] = {"click1", "next_turn", "drop_block", "invalid_move", "achievement_complete",
                                   "timeout"};

class AssetStore : public ::testing::Test {
protected:
    plat::ManualClock clock;
    // Declared after the clock because it is built from it; members are destroyed in reverse
    // order, so the clock outlives the runtime.
    plat::Runtime runtime{clock};
    std::vector<std::string> warnings;
    plat::Logger::Sink previousSink;

    void SetUp() override {
        // The sink captures this fixture, so TearDown must put the previous one back; otherwise
        // later log lines would call into a destroyed object.
        previousSink = plat::Logger::setSink([this](plat::LogLevel level, const std::string& text) {
            if (level >= plat::LogLevel::Warning) warnings.push_back(text);
        });
    }
    void TearDown() override { plat::Logger::setSink(previousSink); }

    // Pumps the loop until the store completes, within a bounded number of frames.
    int loadAll(AssetManager& am, std::vector<float>* seen = nullptr) {
        int completions = 0;
        // Both callbacks use locals of this function. The scoped connections drop them on return,
        // so the store, which lives on in the caller, can't call them afterwards.
        plat::ScopedConnection c1 = am.completed.add([&] { ++completions; });
        plat::ScopedConnection c2 = am.progressed.add([&](float p) {
            if (seen) seen->push_back(p);
        });
        am.loadQueue();
        // At most 2000 frames of 16 ms, or 32 s of manual time. A store that never completes makes
        // this return 0 instead of hanging the test.
        for (int i = 0; i < 2000 && completions == 0; ++i) runtime.advance(16);
        runtime.advance(100);  // a completed store must stay quiet
        // The count is returned rather than a flag, so a second completion shows up as 2 where
        // callers expect 1.
        return completions;
    }
};

fs::path scratchDir(const std::string& name) {
    fs::path d = fs::path(OKEY_BINARY_DIR) / "test-scratch" / name;
    // Files left by an earlier run would be picked up when the folder is enqueued, so it starts
    // empty each time. Tests that share a name would wipe each other's files.
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

void writeFile(const fs::path& p, const std::string& bytes) {
    // Binary mode keeps line endings from being translated. The temporary stream closes at the end
    // of the statement, so the file is complete before anything loads it.
    std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace

TEST_F(AssetStore, LoadsTheCommittedFolderWithEveryGameTextureAndSound) {
    AssetManager am;
    am.enqueue(fs::path(OKEY_SOURCE_DIR) / "assets" / "app");
    // An empty queue completes too, so without this check a wrong folder would show up only later,
    // as missing textures.
    ASSERT_GT(am.numQueuedAssets(), 0u);
    std::vector<float> seen;
    EXPECT_EQ(loadAll(am, &seen), 1);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(am.failures().empty()) << am.failures().front().path << ": " << am.failures().front().reason;
    EXPECT_FLOAT_EQ(am.progress(), 1.0f);
    ASSERT_FALSE(seen.empty());
    // Equal neighbours are allowed; progress just may not go backwards.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]);
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);

    for (const char* name : GAME_TEXTURES) {
        auto t = am.getTexture(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_GT(t->width(), 0) << name;
        EXPECT_GT(t->height(), 0) << name;
        // Nothing is drawn here: a picture holds its pixels only once it is.
        EXPECT_FALSE(t->holdsPixels()) << name;
    }
    for (const char* name : GAME_SOUNDS) {
        auto s = am.getSound(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_GT(s->durationMs, 0) << name;
        EXPECT_LT(s->durationMs, 2000) << name;  // effects are short
    }
}

TEST_F(AssetStore, CommittedTexturesKeepTheSizesAndMasksTheScreensRelyOn) {
    AssetManager am;
    am.enqueue(fs::path(OKEY_SOURCE_DIR) / "assets" / "app");
    ASSERT_EQ(loadAll(am), 1);

    struct Size {
        const char* name;
        float w, h;
    };
    // Design units where the screens take the picture at its own size or
    // slice it with a fixed grid.
    const Size sizes[] = {
        {"bg_player_left", 108, 366}, {"bg_player_right", 108, 366}, {"bg_player_top", 366, 108},
        {"bg_level_main_screen", 378, 71}, {"btn_blank_green", 335, 105}, {"bg_chat_screen", 64, 64},
        {"bg_text_input", 64, 64}, {"bg_game_info", 127, 130}, {"bg_scoreboard", 127, 130},
        {"thumb", 56, 56}, {"bg_okey_block", 128, 180}, {"bg_okey_block_closed", 128, 180},
    };
    for (const auto& s : sizes) {
        auto t = am.getTexture(s.name);
        ASSERT_NE(t, nullptr) << s.name;
        EXPECT_FLOAT_EQ(t->width(), s.w) << s.name;
        EXPECT_FLOAT_EQ(t->height(), s.h) << s.name;
    }
    // Grids must leave a centre: the slider track keeps 64 at each end and 24 above and below.
    auto track = am.getTexture("track_gray");
    // The two 64 ends take up 128 and the two 24 borders 48, so the comparison is strict: at
    // exactly those sizes the centre would be empty.
    EXPECT_GT(track->width(), 128);
    EXPECT_GT(track->height(), 48);
    auto popup = am.getTexture("bg_popup");
    EXPECT_GT(popup->width(), 160);
    EXPECT_GT(popup->height(), 120);

    // Masks: the circle cuts the corners away and keeps the middle; the two
    // half rings of the progress ring have one size.
    auto mask = am.getTexture("mask_circle");
    // Positions are fractions of the picture's size. The point (0.02, 0.02) is about 0.68 from the
    // centre, outside a circle of radius 0.5, while (0.5, 0.03) further down is 0.47 away and
    // inside it.
    EXPECT_LT(*mask->alphaAt(0.02f, 0.02f), 0.5f);
    EXPECT_LT(*mask->alphaAt(0.98f, 0.98f), 0.5f);
    EXPECT_GE(*mask->alphaAt(0.5f, 0.5f), 0.5f);
    EXPECT_GE(*mask->alphaAt(0.5f, 0.03f), 0.5f);
    auto top = am.getTexture("bg_half_circle_top");
    auto bottom = am.getTexture("bg_half_circle_bottom");
    EXPECT_EQ(top->width(), bottom->width());
    EXPECT_EQ(top->height(), bottom->height());
    // The badge outline clips the turn bar: opaque enough inside, clear outside its corners.
    auto badge = am.getTexture("bg_player_left");
    EXPECT_GE(*badge->alphaAt(0.5f, 0.5f), 0.5f);
    EXPECT_LT(*badge->alphaAt(0.0f, 0.0f), 0.5f);
}

TEST_F(AssetStore, MissingAndBrokenFilesAreReportedByNameAndLoadingStillCompletes) {
    fs::path dir = scratchDir("broken");
    fs::copy_file(fs::path(OKEY_SOURCE_DIR) / "assets" / "embedded" / "theme.png", dir / "good.png");
    writeFile(dir / "notapicture.png", "this is not a png");
    writeFile(dir / "halfdoc.xml", "<TextureAtlas imagePath=\"good.png\"><SubTexture");
    // The document itself is well formed; what fails is the picture it names. The failure is
    // expected under the document's name, not under gone.png.
    writeFile(dir / "orphan.xml", "<TextureAtlas imagePath=\"gone.png\"><SubTexture name=\"x\" x=\"0\" y=\"0\" width=\"4\" height=\"4\"/></TextureAtlas>");
    writeFile(dir / "escape.xml", "<TextureAtlas imagePath=\"../../secret.png\"></TextureAtlas>");
    writeFile(dir / "short.wav", "RIFF\x10\x00\x00\x00WAVEfmt ");
    // The root is not a TextureAtlas, so this is no failure: the document is kept and found
    // through getXml by its file name without the extension.
    writeFile(dir / "plain.xml", "<layout><row a=\"1\"/></layout>");
    // Shares its base name with good.png. Both the whole picture, as good, and the region corner
    // must be found afterwards.
    writeFile(dir / "good.xml",
              "<TextureAtlas imagePath=\"good.png\"><SubTexture name=\"corner\" x=\"0\" y=\"0\" width=\"8\" "
              "height=\"8\"/></TextureAtlas>");
    writeFile(dir / "notes.txt", "ignored");

    AssetManager am;
    am.enqueue(dir);
    // A path that doesn't exist can be queued; it counts as a failure during loading and doesn't
    // stop the rest.
    am.enqueue(dir / "does-not-exist.png");
    EXPECT_EQ(loadAll(am), 1);
    EXPECT_FLOAT_EQ(am.progress(), 1.0f);

    std::vector<std::string> failed;
    for (const auto& f : am.failures()) failed.push_back(fs::path(f.path).filename().string());
    // Sorted because a folder listing has no guaranteed order. The comparison is of the full list,
    // so it also proves that notes.txt is not reported.
    std::sort(failed.begin(), failed.end());
    EXPECT_EQ(failed, (std::vector<std::string>{"does-not-exist.png", "escape.xml", "halfdoc.xml", "notapicture.png",
                                                "orphan.xml", "short.wav"}));
    for (const auto& name : failed) {
        bool logged = false;
        for (const auto& w : warnings) logged = logged || w.find(name) != std::string::npos;
        EXPECT_TRUE(logged) << name;
    }
    // What was sound still loaded.
    EXPECT_NE(am.getTexture("good"), nullptr);
    EXPECT_NE(am.getTexture("corner"), nullptr);
    ASSERT_NE(am.getXml("plain"), nullptr);
    EXPECT_EQ(am.getXml("plain")->name, "layout");
    EXPECT_EQ(am.getTexture("notes"), nullptr);
}

TEST_F(AssetStore, CompletionComesLaterNeverInsideTheCall) {
    struct Case {
        const char* what;
        bool withFile;
    };
    for (const Case c : {Case{"empty queue", false}, Case{"one file", true}}) {
        SCOPED_TRACE(c.what);
        AssetManager am;
        if (c.withFile) am.enqueue(fs::path(OKEY_SOURCE_DIR) / "assets" / "app" / "sounds" / "click1.wav");
        int completions = 0;
        plat::ScopedConnection conn = am.completed.add([&] { ++completions; });
        am.loadQueue();
        // loadQueue only starts the work. Even an empty queue completes on a later frame, so a
        // caller may still subscribe right after the call.
        EXPECT_EQ(completions, 0);
        EXPECT_TRUE(am.isLoading());
        runtime.advance(16);
        EXPECT_EQ(completions, 1);
        EXPECT_FLOAT_EQ(am.progress(), 1.0f);
        EXPECT_FALSE(am.isLoading());
        // Ties the result to the case: the sound must exist when its file was queued and must be
        // absent when nothing was.
        EXPECT_EQ(am.getSound("click1") != nullptr, c.withFile);
    }
}

TEST_F(AssetStore, LoadsOneFilePerPassSoTheLoopKeepsRunning) {
    AssetManager am;
    fs::path sounds = fs::path(OKEY_SOURCE_DIR) / "assets" / "app" / "sounds";
    am.enqueue(sounds);
    ASSERT_EQ(am.numQueuedAssets(), 6u);
    std::vector<float> seen;
    plat::ScopedConnection conn = am.progressed.add([&](float p) { seen.push_back(p); });
    am.loadQueue();
    runtime.runFrame();  // each frame runs the timers that were due before it
    ASSERT_EQ(seen.size(), 1u);
    // After one of six files progress is 1/6, about 0.167.
    EXPECT_NEAR(seen[0], 1.0f / 6.0f, 1e-6);
    // At 16 ms a frame this gives about twelve frames, more than the five files left need.
    runtime.advance(200);
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(AssetStore, AListenerMayReleaseTheStoreWhileItLoads) {
    auto am = std::make_unique<AssetManager>();
    am->enqueue(fs::path(OKEY_SOURCE_DIR) / "assets" / "app" / "sounds");
    int calls = 0;
    am->progressed.add([&](float) {
        ++calls;
        // Destroys the store, and with it the signal that is making this very call, so the
        // emitting code may not touch its own members after the callback returns.
        am.reset();
    });
    am->loadQueue();
    // Long enough for the other five files, so a load step still scheduled for the destroyed store
    // would run here.
    runtime.advance(200);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(am, nullptr);
}
