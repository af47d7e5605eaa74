#pragma once
// Application-wide change signals of the local store.

#include "platform/core/Signal.h"

namespace okey {

class GlobalSignalPool {
public:
    // After every write of the store section "user".
    static inline plat::Signal<> userUpdated;
    // After every write of the store section "client".
    static inline plat::Signal<> clientUpdated;
};

}  // namespace okey
