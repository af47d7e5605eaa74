#pragma once
// Told when the realtime connection is confirmed or lost. `result` is a
// ResultCode, always SUCCESS.

#include <cstdint>

namespace okey {

class ConnectionRequestListener {
public:
    virtual ~ConnectionRequestListener() = default;
    virtual void onConnectDone(int32_t result) = 0;
    virtual void onDisConnectDone(int32_t result) = 0;
};

}  // namespace okey
