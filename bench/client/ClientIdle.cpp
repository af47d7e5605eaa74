// The real client, started as a new user starts it (a fresh data folder, a
// server that does not answer, SDL's offscreen driver), idle at its entrance
// screen for 10 s after start-up; beside it in the same run, a bare SDL
// window with an OpenGL ES 2 context of the same size, which is what any
// client of this kind costs before it does anything. Build it in a Release
// tree: the client it runs is the one of the same tree.
//
// Ends with: client-idle cpu_pct=<n> own_rss_mb=<n> rss_mb=<n> bare_window_mb=<n>
//   cpu_pct      the client's CPU time over the 10 s, in % of one core
//   rss_mb       the client's resident memory at the end
//   bare_window_mb  the bare window's resident memory at the same time
//   own_rss_mb   rss_mb - bare_window_mb: what the client itself holds

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ClientHarness.h"

namespace {

using namespace bench;

constexpr int IDLE_SECONDS = 10;

// A port nothing listens on: bound once, then closed.
int deadPort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), len);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

// Start-up is over once the client has used no CPU for a whole second.
bool waitUntilQuiet(pid_t pid, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    auto last = cpuTicks(pid);
    int quietFor = 0;
    while (std::chrono::steady_clock::now() < end && alive(pid)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        auto now = cpuTicks(pid);
        if (!now || !last) return false;
        quietFor = (*now == *last) ? quietFor + 250 : 0;
        last = now;
        if (quietFor >= 1000) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0) return bareWindow();

    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};

    Child bare = spawn({self, "--bare-window"}, env);
    if (bare.pid <= 0 || !waitForLine(bare.out, "READY", 20000)) {
        std::fprintf(stderr, "client-idle: the bare window did not open\n");
        stop(bare);
        close(bare.out);
        return 1;
    }

    char dirTemplate[] = "/tmp/okey-client-idle-XXXXXX";
    const char* dataDir = mkdtemp(dirTemplate);
    if (!dataDir) return 1;
    const std::string server = "http://127.0.0.1:" + std::to_string(deadPort()) + "/";
    Child client = spawn({OKEY_CLIENT_PATH, "--server", server, "--data-dir", dataDir, "--size",
                          std::to_string(WIDTH) + "x" + std::to_string(HEIGHT)},
                         env);
    // Its log is drained on the side, so that it never blocks on a full pipe.
    std::thread drain([fd = client.out] {
        char buf[4096];
        while (read(fd, buf, sizeof buf) > 0) {
        }
    });
    const bool started = client.pid > 0 && waitUntilQuiet(client.pid, 30000);
    int status = 0;
    if (!started) {
        std::fprintf(stderr, "client-idle: the client did not come to rest after start-up\n");
        status = 1;
    } else {
        const long ticksPerSecond = sysconf(_SC_CLK_TCK);
        const auto before = cpuTicks(client.pid);
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(IDLE_SECONDS));
        const auto after = cpuTicks(client.pid);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double rss = rssMb(client.pid);
        const double bareRss = rssMb(bare.pid);
        if (!before || !after || !alive(client.pid)) {
            std::fprintf(stderr, "client-idle: the client ended during the measurement\n");
            status = 1;
        } else {
            const double cpu = 100.0 * static_cast<double>(*after - *before) / ticksPerSecond / seconds;
            std::printf("client-idle cpu_pct=%.1f own_rss_mb=%.1f rss_mb=%.1f bare_window_mb=%.1f\n", cpu,
                        rss - bareRss, rss, bareRss);
        }
    }
    stop(client);
    drain.join();  // ends with the client's end of the pipe
    close(client.out);
    stop(bare);
    close(bare.out);
    std::filesystem::remove_all(dataDir);
    return status;
}
