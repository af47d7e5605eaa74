// The whole transport after a good handshake: arbitrary server bytes in
// arbitrary pieces go through the frame reader, the assembly of messages,
// pings, closes and drops, with sends and closes from the client mixed in.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "link/websocket/FakeTcpSocket.h"
#include "link/websocket/HandshakeReader.h"
#include "link/websocket/WebSocket.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"

using namespace okey::transport;
using okey::transport::testing::FakeTcpSocket;
using okey::transport::testing::FakeWire;

namespace {

// Shared by all inputs of the process. The clock is declared before the runtime that uses it, so
// it is also destroyed after it.
plat::Runtime& runtime() {
    static plat::ManualClock clock;
    static plat::Runtime rt(clock);
    return rt;
}

// A WebSocket key is 16 random bytes in base64, which is always 24 characters. A request without
// the header is a failure of the client, so it aborts.
std::string requestKey(const std::string& request) {
    const std::string name = "Sec-WebSocket-Key: ";
    const auto at = request.find(name);
    if (at == std::string::npos) abort();
    return request.substr(at + name.size(), 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static bool quiet = [] {
        plat::Logger::setSink([](plat::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    plat::Runtime& rt = runtime();

    // Each bit switches one behaviour: 1 leaves fragments unassembled, 2 sets small limits, 4
    // prevents the default ping handling, 8 mixes in sends, 16 closes at the fifth piece, and 32
    // is the argument of that close.
    const uint8_t mode = data[0];
    // Runs from 1 to 200: a byte of 199 gives 200, and 200 gives 1 again. It is never 0, which
    // would keep the feeding loop from advancing.
    const size_t piece = 1 + data[1] % 200;
    data += 2;
    size -= 2;

    // The wire is shared with the socket factory, so it can still be examined after the WebSocket
    // and its socket are gone.
    auto wire = std::make_shared<FakeWire>();
    auto ws = std::make_unique<WebSocket>("ws://127.0.0.1:3000/socket.io/?EIO=3&token=t&", "*",
                                          std::vector<std::string>{}, 4000,
                                          [wire] { return std::make_unique<FakeTcpSocket>(wire); });
    ws->config.assembleFragments = (mode & 1) == 0;
    if (mode & 2) {
        // Small limits reach the size checks with short inputs.
        ws->config.maxReceivedFrameSize = 64;
        ws->config.maxMessageSize = 128;
    }
    int closedCount = 0;
    bool closedSeen = false;
    plat::ConnectionBag bag;
    // From here on closed is final: a message, ping or frame reported after it aborts the run.
    bag += ws->closed.add([&] { ++closedCount; closedSeen = true; });
    bag += ws->message.add([&](const WebSocketMessage&) { if (closedSeen) abort(); });
    bag += ws->pingReceived.add([&](WebSocketEvent& e) {
        if (closedSeen) abort();
        if (mode & 4) e.preventDefault();
    });
    bag += ws->frame.add([&](WebSocketEvent& e) {
        if (closedSeen || e.frame.length() != e.frame.binaryPayload.size()) abort();
    });

    ws->connect();
    wire->acceptConnection();
    const std::string key = requestKey(wire->writtenText());
    // The accept value is computed from the key just sent, so the handshake succeeds and every
    // fuzzed byte lands in the frame stage.
    wire->deliver("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  "Sec-WebSocket-Accept: " + HandshakeReader::acceptFor(key) + "\r\n\r\n");
    if (ws->readyState() != WebSocketState::OPEN) abort();

    size_t fed = 0;
    int step = 0;
    while (fed < size && wire->socket && !wire->closedByOwner) {
        const size_t n = std::min(piece, size - fed);
        wire->deliver(std::vector<uint8_t>(data + fed, data + fed + n));
        fed += n;
        ++step;
        // Every third piece sends a longer text: 150 characters at step 3, 300 at step 6.
        if ((mode & 8) && step % 3 == 0) ws->sendUTF(std::string(step * 50, 'x'));
        if ((mode & 16) && step == 5) ws->close((mode & 32) != 0);
    }
    rt.advance(1100);
    if (closedCount > 1) abort();
    // A connection that reported closed has no socket left after the close wait.
    if (closedCount == 1 && wire->isConnected) abort();
    // Destroying the client and then running the deferred work must release the socket, in
    // whatever state the input left the connection.
    ws.reset();
    rt.runDeferred();
    if (wire->socket) abort();
    return 0;
}
