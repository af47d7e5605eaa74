// The real client at a table, in the player's own turn with the turn clock
// running: the local game server (a turn time longer than the run, quick
// bots) deals a quick table to a guest whose sign-in the client finds stored,
// and the client, on SDL's offscreen driver, shows it. Measured for 10 s from
// 10 s after the deal, beside a bare SDL window with a GLES context of the
// same size. Build it in a Release tree: the client it runs is the one of the
// same tree.
//
// Ends with: client-table cpu_pct=<n> fps=<n> own_rss_mb=<n>
//   cpu_pct     the client's CPU time over the 10 s, in % of one core
//   fps         frames the client drew per second over the 10 s
//   own_rss_mb  the client's resident memory minus the bare window's, at the end
// With BENCH_VERBOSE set it also prints the resident sets and the frame
// log's most frequent reasons for a frame and the client's largest mappings.
// BENCH_CLIENT_ENV and BENCH_KILL_CLIENT help a heap profiler (see below).

#include <nlohmann/json.hpp>

#include "ClientHarness.h"

using namespace bench;
using nlohmann::json;

namespace {

constexpr int SETTLE_SECONDS = 10;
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
    if (!server.start({"--seed", "7", "--turn-ms", "120000", "--quick-bots"})) {
        std::fprintf(stderr, "client-table: the game server did not start\n");
        return 1;
    }
    // A guest signed in before: the client finds the sign-in stored and goes to the lobby by itself.
    const json guest = data(http("POST", server.origin() + "/api/users/loginAsGuest"));
    if (!guest.contains("token") || !guest.contains("user")) {
        std::fprintf(stderr, "client-table: no guest sign-in\n");
        return 1;
    }
    const std::string token = guest["token"].get<std::string>();
    char dirTemplate[] = "/tmp/okey-client-table-XXXXXX";
    const char* dataDir = mkdtemp(dirTemplate);
    if (!dataDir) return 1;
    {
        std::ofstream store(std::string(dataDir) + "/Dolvana.json");
        store << json{{"auth_token", token}, {"user", guest["user"]}}.dump();
    }

    Child bare = spawn({self, "--bare-window"}, env);
    if (bare.pid <= 0 || !waitForLine(bare.out, "READY", 20000)) {
        std::fprintf(stderr, "client-table: the bare window did not open\n");
        stop(bare);
        return 1;
    }
    std::vector<std::string> clientEnv = env;
    clientEnv.push_back("OKEY_FRAME_LOG=1");  // counts the frames drawn, and tells why
    addClientEnv(clientEnv);
    Child client = spawn({OKEY_CLIENT_PATH, "--server", server.origin() + "/", "--data-dir", dataDir, "--size",
                          std::to_string(WIDTH) + "x" + std::to_string(HEIGHT)},
                         clientEnv);
    int status = 0;
    {
        LogDrain log(client.out, "frame drawn");
        // Seated once its realtime connection is up; dealt once the table is full.
        bool seated = false, dealt = false;
        json table;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!dealt && std::chrono::steady_clock::now() < giveUp && alive(client.pid)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!seated) {
                seated = !data(http("POST", server.origin() + "/test/quickJoin", "token=" + formEscape(token))).is_null();
                continue;
            }
            table = data(http("GET", server.origin() + "/test/table?token=" + formEscape(token)));
            dealt = table.is_object() && table.value("state", "") == "playing";
        }
        if (!dealt) {
            std::fprintf(stderr, "client-table: no table was dealt to the client\n");
            status = 1;
        } else {
            std::this_thread::sleep_for(std::chrono::seconds(SETTLE_SECONDS));
            const long ticksPerSecond = sysconf(_SC_CLK_TCK);
            const json atStart = data(http("GET", server.origin() + "/test/table?token=" + formEscape(token)));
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
            const json atEnd = data(http("GET", server.origin() + "/test/table?token=" + formEscape(token)));
            const bool ownTurn = atStart.value("turn", -1) == atStart.value("seat", -2) &&
                                 atEnd.value("turn", -1) == atEnd.value("seat", -2);
            if (!before || !after || !alive(client.pid)) {
                std::fprintf(stderr, "client-table: the client ended during the measurement\n");
                status = 1;
            } else if (!ownTurn) {
                std::fprintf(stderr, "client-table: it was not the player's own turn all through\n");
                status = 1;
            } else {
                const double cpu = 100.0 * static_cast<double>(*after - *before) / ticksPerSecond / seconds;
                const double fps = static_cast<double>(framesAfter - framesBefore) / seconds;
                if (verbose) {
                    std::printf("rss_mb=%.1f bare_window_mb=%.1f\nwhy frames ran:\n%s", rss, bareRss,
                                log.topReasons(8).c_str());
                    std::printf("client's largest mappings:\n%s", largestMappings(client.pid, 12).c_str());
                }
                std::printf("client-table cpu_pct=%.1f fps=%.1f own_rss_mb=%.1f\n", cpu, fps, rss - bareRss);
            }
        }
        // BENCH_KILL_CLIENT: end the client at once, without its clean-up, so that a heap
        // profiler reports what was live at the table as never freed.
        if (std::getenv("BENCH_KILL_CLIENT")) kill(client.pid, SIGKILL);
        stop(client);
    }
    close(client.out);
    stop(bare);
    close(bare.out);
    std::filesystem::remove_all(dataDir);
    return status;
}
