/*
 * Runs poll() on a thread of its own and calls back when a watched descriptor is ready. watch()
 * copies the list and arms the thread; run() polls that copy without the mutex and disarms after
 * one round. The control pipe breaks into a poll under way, for stop() and the destructor.
 */
#include "platform/gl/DescriptorWatcher.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

namespace plat::gl {

DescriptorWatcher::DescriptorWatcher(std::function<void()> notify) : notify_(std::move(notify)) {
    if (pipe2(control_, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("DescriptorWatcher: no pipe");
    thread_ = std::thread([this] { run(); });
}

DescriptorWatcher::~DescriptorWatcher() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        armed_ = false;
    }
    const char b = 1;
    [[maybe_unused]] ssize_t n = ::write(control_[1], &b, 1);
    changed_.notify_all();
    thread_.join();
    ::close(control_[0]);
    ::close(control_[1]);
}

void DescriptorWatcher::watch(const std::vector<pollfd>& fds) {
    {
        std::lock_guard lock(mutex_);
        fds_ = fds;
        armed_ = true;
    }
    changed_.notify_all();
}

void DescriptorWatcher::stop() {
    std::unique_lock lock(mutex_);
    armed_ = false;
    if (!polling_) return;
    const char b = 1;
    [[maybe_unused]] ssize_t n = ::write(control_[1], &b, 1);
    // Waiting gives up the mutex so run() can take it and clear polling_; armed_ is already false,
    // so that round ends without a notify.
    changed_.wait(lock, [this] { return !polling_; });
}

void DescriptorWatcher::run() {
    std::vector<pollfd> fds;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return armed_ || quit_; });
        if (quit_) return;
        fds = fds_;
        fds.push_back({control_[0], POLLIN, 0});
        polling_ = true;
        lock.unlock();
        const int n = ::poll(fds.data(), fds.size(), -1);
        char buf[16];
        while (::read(control_[0], buf, sizeof buf) > 0) {
        }
        lock.lock();
        polling_ = false;
        bool ready = false;
        for (std::size_t i = 0; n > 0 && i + 1 < fds.size(); ++i)
            if (fds[i].revents != 0) ready = true;
        // The callback runs with mutex_ held, so it must not call watch() or stop(), which lock it
        // too.
        if (ready && armed_) notify_();
        armed_ = false;  // once per wait: the loop arms it again
        changed_.notify_all();
    }
}

}  // namespace plat::gl
