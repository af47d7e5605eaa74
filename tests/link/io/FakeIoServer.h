#pragma once
// Plays the realtime server over the transport's in-memory socket: accepts
// the handshake, sends Engine.IO text packets and reads back the client's
// text messages. Every transport the packet layer makes goes over one wire;
// a new one takes the wire over from the old.

#include <memory>
#include <string>
#include <vector>

#include "link/io/WebSocket.h"
#include "link/websocket/FakeTcpSocket.h"
#include "link/websocket/FrameBytes.h"
#include "link/websocket/HandshakeReader.h"
#include "link/websocket/WebSocket.h"

namespace okey::testing {

class FakeIoServer {
public:
    okey::WebSocket::TransportFactory factory() {
        return [this](const std::string& fullAddress) {
            addresses.push_back(fullAddress);
            return std::make_unique<transport::WebSocket>(
                fullAddress, "*", std::vector<std::string>{}, 4000,
                [w = wire] { return std::make_unique<transport::testing::FakeTcpSocket>(w); });
        };
    }

    // Completes TCP and the opening handshake of the newest transport.
    void accept() {
        wire->acceptConnection();
        const std::string request = wire->writtenText();
        const std::string name = "Sec-WebSocket-Key: ";
        const auto at = request.find(name);
        const std::string key = request.substr(at + name.size(), request.find("\r\n", at) - at - name.size());
        requestLine = request.substr(0, request.find("\r\n"));
        wire->takeWritten();
        wire->deliver("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      "Sec-WebSocket-Accept: " + transport::HandshakeReader::acceptFor(key) + "\r\n\r\n");
    }
    // accept(), the open packet and the connect confirmation.
    void open(int pingInterval = 25000, int pingTimeout = 5000) {
        accept();
        send("0{\"sid\":\"s1\",\"upgrades\":[],\"pingInterval\":" + std::to_string(pingInterval) +
             ",\"pingTimeout\":" + std::to_string(pingTimeout) + "}");
        send("40");
    }

    void send(const std::string& text) { wire->deliver(transport::testing::serverFrame(1, text)); }
    void drop() { wire->peerClose(); }

    // The client's text messages since the last call; a close frame reads "<close>".
    std::vector<std::string> received() {
        std::vector<std::string> out;
        for (const auto& f : transport::testing::decodeClientFrames(wire->takeWritten())) {
            if (f.opcode == 8) {
                out.push_back("<close>");
            } else if (f.opcode == 1) {
                out.emplace_back(f.payload.begin(), f.payload.end());
            }
        }
        return out;
    }

    std::shared_ptr<transport::testing::FakeWire> wire = std::make_shared<transport::testing::FakeWire>();
    std::vector<std::string> addresses;  // one per transport made
    std::string requestLine;
};

}  // namespace okey::testing
