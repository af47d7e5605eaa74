#include "game/ITableSender.h"
#include "link/client/ZelkWSocketClient.h"

namespace okey {

void SocketTableSender::send(std::int32_t code, const nlohmann::ordered_json& payload) {
    // Moves keep their field order on the wire. A failed write is logged by
    // the client; the table is put right by the server's next full state.
    (void)ZelkWSocketClient::getInstance().sendOrdered(code, payload);
}

ITableSender::ReplyHold SocketTableSender::sendAwaiting(std::int32_t code, const nlohmann::ordered_json& payload,
                                                        std::int32_t response, Reply onReply) {
    ResponseSubscription sub;
    sub.response = response;
    sub.callback = [onReply = std::move(onReply)](const nlohmann::json& reply, const nlohmann::json&) {
        if (onReply) onReply(reply);
    };
    auto handle = std::make_shared<ResponseHandle>(ZelkWSocketClient::getInstance().sendOrdered(code, payload, std::move(sub)));
    return handle;
}

}  // namespace okey
