#pragma once
// Ready-made REST calls made on behalf of several views.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "link/rest/URLLoaderHandle.h"

namespace okey {

class UrlRequestPool {
public:
    // Invites a player to an empty seat of a room. `callback` gets the parsed
    // reply; failures are logged and otherwise dropped.
    [[nodiscard]] static URLLoaderHandle invitePlayer(const std::string& playerId, const nlohmann::json& roomId,
                                                      int slot, std::function<void(const nlohmann::json&)> callback);
};

}  // namespace okey
