/*
 * Hooks into the signals of one TcpSocket and keeps a log that a test can compare with the
 * expected order. Both error signals also leave their text in lastError, where a later error
 * replaces an earlier one.
 */
#pragma once
// Records a socket's events in order, as short words.

#include <string>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/net/TcpSocket.h"

namespace plat::testing {

struct SocketEvents {
    explicit SocketEvents(TcpSocket& s) {
        bag.add(s.onConnect.add([this] { log.push_back("connect"); }));
        bag.add(s.onClose.add([this] { log.push_back("close"); }));
        bag.add(s.onData.add([this] { log.push_back("data"); }));
        bag.add(s.onIoError.add([this](const std::string& t) {
            log.push_back("io");
            lastError = t;
        }));
        bag.add(s.onSecurityError.add([this](const std::string& t) {
            log.push_back("security");
            lastError = t;
        }));
    }
    bool has(const std::string& e) const {
        for (auto& x : log)
            if (x == e) return true;
        return false;
    }
    // The log without the data events.
    std::vector<std::string> outline() const {
        std::vector<std::string> out;
        for (auto& x : log)
            if (x != "data") out.push_back(x);
        return out;
    }

    std::vector<std::string> log;
    std::string lastError;
    // Declared last so that it is destroyed first, before the log and lastError that its handlers
    // write to.
    ConnectionBag bag;
};

}  // namespace plat::testing
