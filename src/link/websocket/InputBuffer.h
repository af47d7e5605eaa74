#pragma once
// Bytes received and not yet consumed. The handshake reader and the frame
// reader take from the front; whatever a reader leaves stays for the next.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace okey::transport {

class InputBuffer {
public:
    void append(const uint8_t* data, std::size_t n);
    void append(const std::vector<uint8_t>& v) { append(v.data(), v.size()); }

    std::size_t available() const { return data_.size() - pos_; }
    bool empty() const { return available() == 0; }

    // Callers check available() first; reading past the end is a bug.
    uint8_t readByte();
    uint16_t readUnsignedShort();  // big-endian
    uint32_t readUnsignedInt();    // big-endian
    std::vector<uint8_t> take(std::size_t n);

    void clear();

private:
    void compact();

    std::vector<uint8_t> data_;
    std::size_t pos_ = 0;
};

}  // namespace okey::transport
