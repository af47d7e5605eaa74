/*
 * Posts an invitation to a room slot and passes on the parsed reply. No error handler is set, so
 * callback hears nothing of a failure, and dropping the returned handle cancels the request.
 */
#include "link/rest/UrlRequestPool.h"

#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"

namespace okey {

URLLoaderHandle UrlRequestPool::invitePlayer(const std::string& playerId, const nlohmann::json& roomId, int slot,
                                             std::function<void(const nlohmann::json&)> callback) {
    return URLLoaderInline("POST")
        .setData({{"roomId", roomId}, {"invitedId", playerId}, {"slotId", slot}})
        .loadWithCallback(URLPool::INVITE_TO_PLAY_URL(), URLLoaderCallback(std::move(callback)));
}

}  // namespace okey
