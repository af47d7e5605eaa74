#pragma once
// Reads the server's reply to the opening request, byte by byte as it
// arrives, and judges it. Bytes after the header block stay in the input
// for the frame reader.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "link/websocket/InputBuffer.h"

namespace okey::transport {

class HandshakeReader {
public:
    enum class Result { NeedMore, Accepted, Failed };

    static constexpr std::size_t MAX_HANDSHAKE_BYTES = 10240;

    // expectedAccept: the Sec-WebSocket-Accept value derived from our key;
    // protocols: the subprotocols we asked for (none: no choice expected).
    HandshakeReader(std::string expectedAccept, std::vector<std::string> protocols);

    Result addData(ByteInput& input);

    Result result() const { return result_; }
    const std::string& failure() const { return failure_; }
    const std::string& serverProtocol() const { return serverProtocol_; }
    const std::vector<std::string>& serverExtensions() const { return serverExtensions_; }
    std::size_t bytesReceived() const { return bytesReceived_; }

    // For diagnostics: the status line and the header lines, with the values
    // of cookie headers replaced, so they are safe to log.
    const std::vector<std::string>& loggableLines() const { return loggableLines_; }

    static std::string acceptFor(const std::string& base64Key);

private:
    Result fail(std::string reason);
    Result judge();

    std::string expectedAccept_;
    std::vector<std::string> protocols_;
    std::string text_;
    std::size_t bytesReceived_ = 0;
    Result result_ = Result::NeedMore;
    std::string failure_;
    std::string serverProtocol_;
    std::vector<std::string> serverExtensions_;
    std::vector<std::string> loggableLines_;
};

}  // namespace okey::transport
