#include "platform/core/Wakeup.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

namespace plat {

Wakeup::Wakeup() {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("Wakeup: no pipe");
    read_ = fds[0];
    write_ = fds[1];
}

Wakeup::~Wakeup() {
    ::close(read_);
    ::close(write_);
}

void Wakeup::signal() {
    if (pending_.exchange(true)) return;  // one byte wakes the wait; more would only fill the pipe
    const char b = 1;
    [[maybe_unused]] ssize_t n = ::write(write_, &b, 1);
}

void Wakeup::drain() {
    // A signal that slips in before the flag is cleared is not lost: the
    // frame that follows this drain sees whatever it announced.
    char buf[64];
    while (::read(read_, buf, sizeof buf) > 0) {
    }
    pending_.store(false);
}

}  // namespace plat
