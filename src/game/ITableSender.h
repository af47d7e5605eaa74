#pragma once
// What the table sends over the realtime link. The live table sends through
// the realtime client; tests record the code and payload of every send.
// Payloads keep their fields in the order the table wrote them.

#include <cstdint>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

namespace okey {

class ITableSender {
public:
    using Reply = std::function<void(const nlohmann::json& payload)>;
    // A reply waits while its hold lives; dropping the hold withdraws it.
    using ReplyHold = std::shared_ptr<void>;

    virtual ~ITableSender() = default;
    virtual void send(std::int32_t code, const nlohmann::ordered_json& payload) = 0;
    // Sends, then hands the payload of the next event of `response` to onReply.
    [[nodiscard]] virtual ReplyHold sendAwaiting(std::int32_t code, const nlohmann::ordered_json& payload,
                                                 std::int32_t response, Reply onReply) = 0;
};

// Through ZelkWSocketClient::getInstance(), whose send takes a plain JSON
// value: the fields reach the wire in that value's own (key) order.
class SocketTableSender final : public ITableSender {
public:
    void send(std::int32_t code, const nlohmann::ordered_json& payload) override;
    ReplyHold sendAwaiting(std::int32_t code, const nlohmann::ordered_json& payload, std::int32_t response,
                           Reply onReply) override;
};

}  // namespace okey
