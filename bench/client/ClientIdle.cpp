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

#include <SDL.h>
#include <epoxy/gl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr int IDLE_SECONDS = 10;

// The bare window: what SDL, EGL and the GL driver cost with nothing drawn on them.
int bareWindow() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WIDTH, HEIGHT,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!w) return 1;
    SDL_GLContext c = SDL_GL_CreateContext(w);
    if (!c) return 1;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    SDL_GL_SwapWindow(w);
    std::printf("READY\n");
    std::fflush(stdout);
    // Until the parent ends it.
    for (;;) SDL_WaitEventTimeout(nullptr, 1000);
}

struct Child {
    pid_t pid = -1;
    int out = -1;  // its standard output and error
};

Child spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    Child c;
    c.pid = fork();
    if (c.pid == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    c.out = pipeFds[0];
    return c;
}

void stop(Child& c) {
    if (c.pid <= 0) return;
    kill(c.pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 50 && waitpid(c.pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (waitpid(c.pid, &status, WNOHANG) == 0) {
        kill(c.pid, SIGKILL);
        waitpid(c.pid, &status, 0);
    }
    c.pid = -1;
}

bool alive(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

// utime + stime in clock ticks.
std::optional<long long> cpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = all.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    return utime + stime;
}

double rssMb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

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

bool waitForLine(int fd, const std::string& needle, int timeoutMs) {
    std::string seen;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buf[256];
    while (std::chrono::steady_clock::now() < end) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd, &set);
        timeval tv{0, 100000};
        if (select(fd + 1, &set, nullptr, nullptr, &tv) > 0) {
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) return false;
            seen.append(buf, static_cast<std::size_t>(n));
            if (seen.find(needle) != std::string::npos) return true;
        }
    }
    return false;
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
