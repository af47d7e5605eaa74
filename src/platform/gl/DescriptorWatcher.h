#pragma once
// Watches descriptors on a thread of its own while the loop thread sits in
// the window system's wait (which can wait on nothing else), and tells that
// wait when one becomes ready. It touches no game state: it only polls and
// calls `notify`, which must be thread-safe.

#include <poll.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace plat::gl {

class DescriptorWatcher {
public:
    explicit DescriptorWatcher(std::function<void()> notify);
    ~DescriptorWatcher();
    DescriptorWatcher(const DescriptorWatcher&) = delete;
    DescriptorWatcher& operator=(const DescriptorWatcher&) = delete;

    // Starts watching; notify runs at most once, when one of fds is ready.
    void watch(const std::vector<pollfd>& fds);
    // Stops watching; on return the thread polls nothing any more.
    void stop();

private:
    void run();

    std::function<void()> notify_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<pollfd> fds_;
    int control_[2] = {-1, -1};  // interrupts a poll in progress
    bool armed_ = false;
    bool polling_ = false;
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace plat::gl
