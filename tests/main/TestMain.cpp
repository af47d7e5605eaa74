// Runs the tests, then ends the program cleanly: what was kept open for the
// whole run (the offscreen GL context and its driver's threads) is closed
// before main returns, and a thread still running at that point fails the
// program, naming it. A thread left running at exit races the exit handlers,
// the leak checker's among them, and makes the run fail now and then.

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/ProcessEnd.h"

namespace {

// The names of the process's threads other than the calling one.
std::vector<std::string> otherThreads() {
    std::vector<std::string> names;
    const std::string self = std::to_string(static_cast<long>(::syscall(SYS_gettid)));
    DIR* dir = ::opendir("/proc/self/task");
    if (!dir) return names;
    while (dirent* e = ::readdir(dir)) {
        const std::string id = e->d_name;
        if (id == "." || id == ".." || id == self) continue;
        std::ifstream comm("/proc/self/task/" + id + "/comm");
        std::string name;
        std::getline(comm, name);
        names.push_back(name + " (" + id + ")");
    }
    ::closedir(dir);
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    int status = RUN_ALL_TESTS();
    plat::processEnd::closeAll();
    // Threads that were told to stop may take a moment to finish.
    std::vector<std::string> left = otherThreads();
    for (int i = 0; i < 300 && !left.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        left = otherThreads();
    }
    if (!left.empty()) {
        std::fprintf(stderr, "test program ends with %zu thread(s) still running:", left.size());
        for (const auto& name : left) std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        status = 1;
    }
    return status;
}
