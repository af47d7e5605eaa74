// The handshake reader on arbitrary reply bytes, in arbitrary pieces.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "link/websocket/HandshakeReader.h"

using okey::transport::HandshakeReader;
using okey::transport::InputBuffer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte picks the piece size, so splits are explored too.
    const size_t piece = 1 + data[0] % 64;
    ++data;
    --size;
    // The accept value of RFC 6455's example key, so valid replies can be written.
    HandshakeReader reader("s3pPLMBiTxaQ9kYGzzhZRbK+xOo=", (size & 1) ? std::vector<std::string>{"chat"}
                                                                        : std::vector<std::string>{});
    InputBuffer in;
    size_t fed = 0;
    HandshakeReader::Result result = HandshakeReader::Result::NeedMore;
    while (fed < size && result == HandshakeReader::Result::NeedMore) {
        const size_t n = std::min(piece, size - fed);
        in.append(data + fed, n);
        fed += n;
        result = reader.addData(in);
    }
    const size_t consumed = fed - in.available();
    // The limit holds whatever the bytes, and nothing past the block is taken.
    if (reader.bytesReceived() != consumed) abort();
    if (reader.bytesReceived() > HandshakeReader::MAX_HANDSHAKE_BYTES + 1) abort();
    if (result == HandshakeReader::Result::Failed && reader.failure().empty()) abort();
    if (result == HandshakeReader::Result::Accepted &&
        (data[consumed - 1] != '\n' || reader.bytesReceived() > HandshakeReader::MAX_HANDSHAKE_BYTES))
        abort();
    for (const std::string& line : reader.loggableLines()) (void)line.size();
    return 0;
}
