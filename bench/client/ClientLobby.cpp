// The real client in its lobby with the free chips' count-down running: a
// guest whose next bonus is two hours away, signed in before, on SDL's
// offscreen driver, against the local game server. Measured for 10 s from
// 8 s after its realtime connection came up. Build it in a Release tree.
//
// Ends with: client-lobby cpu_pct=<n> fps=<n>
//   cpu_pct  the client's CPU time over the 10 s, in % of one core
//   fps      frames the client drew per second over the 10 s
// With BENCH_VERBOSE set it also prints the frame log's most frequent reasons for a frame.

#include <nlohmann/json.hpp>

#include "ClientHarness.h"

using namespace bench;
using nlohmann::json;

namespace {

constexpr int SETTLE_SECONDS = 8;
constexpr int MEASURE_SECONDS = 10;

json data(const std::string& reply) {
    json j = json::parse(reply, nullptr, false);
    return j.is_object() && j.value("status", false) && j.contains("data") ? j["data"] : json();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0) return bareWindow();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const bool verbose = std::getenv("BENCH_VERBOSE") != nullptr;
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};

    GameServer server;
    if (!server.start({"--seed", "7"})) {
        std::fprintf(stderr, "client-lobby: the game server did not start\n");
        return 1;
    }
    // A guest signed in before: the client finds the sign-in stored and goes to the lobby by itself.
    const json guest = data(http("POST", server.origin() + "/api/users/loginAsGuest"));
    if (!guest.contains("token") || !guest.contains("user")) {
        std::fprintf(stderr, "client-lobby: no guest sign-in\n");
        return 1;
    }
    const std::string token = guest["token"].get<std::string>();
    // The next free chips two hours away: the count-down runs all through.
    const json patch = {{"timers", {{"coin_bonus_time", w3cTime(std::chrono::system_clock::now() + std::chrono::hours(2))}}}};
    http("POST", server.origin() + "/test/patchUser", "token=" + formEscape(token) + "&patch=" + formEscape(patch.dump()));
    json user = data(http("POST", server.origin() + "/api/users/isLogin", "token=" + formEscape(token)));
    if (user.contains("user")) user = user["user"];
    else user = guest["user"];
    char dirTemplate[] = "/tmp/okey-client-lobby-XXXXXX";
    const char* dataDir = mkdtemp(dirTemplate);
    if (!dataDir) return 1;
    {
        std::ofstream store(std::string(dataDir) + "/Dolvana.json");
        store << json{{"auth_token", token}, {"user", user}}.dump();
    }

    Child bare = spawn({self, "--bare-window"}, env);
    if (bare.pid <= 0 || !waitForLine(bare.out, "READY", 20000)) {
        std::fprintf(stderr, "client-lobby: the bare window did not open\n");
        stop(bare);
        return 1;
    }
    std::vector<std::string> clientEnv = env;
    clientEnv.push_back("OKEY_FRAME_LOG=1");  // counts the frames drawn, and tells why
    Child client = spawn({OKEY_CLIENT_PATH, "--server", server.origin() + "/", "--data-dir", dataDir, "--size",
                          std::to_string(WIDTH) + "x" + std::to_string(HEIGHT)},
                         clientEnv);
    int status = 0;
    {
        LogDrain log(client.out, "frame drawn");
        bool dealt = false;  // here: in the lobby, its realtime connection up
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!dealt && std::chrono::steady_clock::now() < giveUp && alive(client.pid)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const json c = data(http("GET", server.origin() + "/test/connected?token=" + formEscape(token)));
            dealt = c.is_object() && c.value("connected", false);
        }
        if (!dealt) {
            std::fprintf(stderr, "client-lobby: the client did not reach its lobby\n");
            status = 1;
        } else {
            std::this_thread::sleep_for(std::chrono::seconds(SETTLE_SECONDS));
            const long ticksPerSecond = sysconf(_SC_CLK_TCK);
            const auto before = cpuTicks(client.pid);
            const long long framesBefore = log.count();
            log.clearReasons();
            const auto t0 = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::seconds(MEASURE_SECONDS));
            const auto after = cpuTicks(client.pid);
            const long long framesAfter = log.count();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            const double rss = rssMb(client.pid);
            const double bareRss = rssMb(bare.pid);
            if (!before || !after || !alive(client.pid)) {
                std::fprintf(stderr, "client-lobby: the client ended during the measurement\n");
                status = 1;
            } else {
                const double cpu = 100.0 * static_cast<double>(*after - *before) / ticksPerSecond / seconds;
                const double fps = static_cast<double>(framesAfter - framesBefore) / seconds;
                if (verbose) {
                    std::printf("rss_mb=%.1f bare_window_mb=%.1f\nwhy frames ran:\n%s", rss, bareRss,
                                log.topReasons(8).c_str());
                }
                std::printf("client-lobby cpu_pct=%.1f fps=%.1f\n", cpu, fps);
            }
        }
        stop(client);
    }
    close(client.out);
    stop(bare);
    close(bare.out);
    std::filesystem::remove_all(dataDir);
    return status;
}
