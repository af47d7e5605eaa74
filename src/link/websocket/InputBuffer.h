#pragma once
// Bytes received and not yet consumed. The handshake reader and the frame
// reader take from the front; whatever a reader leaves stays for the next.
// The transport reads straight from its socket's buffer (SocketInput);
// InputBuffer holds bytes of its own, for readers fed by hand.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {
class TcpSocket;
}

namespace okey::transport {

class ByteInput {
public:
    virtual ~ByteInput() = default;

    virtual std::size_t available() const = 0;
    bool empty() const { return available() == 0; }

    // Callers check available() first; reading past the end throws
    // std::out_of_range.
    virtual uint8_t readByte() = 0;
    virtual uint16_t readUnsignedShort() = 0;  // big-endian
    virtual uint32_t readUnsignedInt() = 0;    // big-endian
    virtual std::vector<uint8_t> take(std::size_t n) = 0;
};

class InputBuffer final : public ByteInput {
public:
    void append(const uint8_t* data, std::size_t n);
    void append(const std::vector<uint8_t>& v) { append(v.data(), v.size()); }

    std::size_t available() const override { return data_.size() - pos_; }

    uint8_t readByte() override;
    uint16_t readUnsignedShort() override;
    uint32_t readUnsignedInt() override;
    std::vector<uint8_t> take(std::size_t n) override;

    void clear();

private:
    void compact();

    std::vector<uint8_t> data_;
    std::size_t pos_ = 0;
};

// The socket's own input: a payload is copied once, from the socket's
// buffer into the message.
class SocketInput final : public ByteInput {
public:
    explicit SocketInput(plat::TcpSocket& socket) : socket_(socket) {}

    std::size_t available() const override;
    uint8_t readByte() override;
    uint16_t readUnsignedShort() override;
    uint32_t readUnsignedInt() override;
    std::vector<uint8_t> take(std::size_t n) override;

private:
    plat::TcpSocket& socket_;
};

}  // namespace okey::transport
