/*
 * Supplies the two byte sources that readers consume from the front. InputBuffer keeps a vector
 * and a read position: reads advance pos_, and append() first lets compact() drop consumed bytes.
 * SocketInput holds no bytes or position and passes each call to its socket.
 */
#include "link/websocket/InputBuffer.h"

#include <stdexcept>

#include "platform/net/TcpSocket.h"

namespace okey::transport {

void InputBuffer::append(const uint8_t* data, std::size_t n) {
    if (n == 0) return;
    // Compacting may move or drop stored bytes, so data must not point into this buffer.
    compact();
    data_.insert(data_.end(), data, data + n);
}

uint8_t InputBuffer::readByte() {
    if (available() < 1) throw std::out_of_range("InputBuffer: read past end");
    return data_[pos_++];
}

uint16_t InputBuffer::readUnsignedShort() {
    if (available() < 2) throw std::out_of_range("InputBuffer: read past end");
    // The first byte is the high one: 0x01, 0x02 gives 0x0102, which is 258.
    uint16_t v = static_cast<uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
    pos_ += 2;
    return v;
}

uint32_t InputBuffer::readUnsignedInt() {
    if (available() < 4) throw std::out_of_range("InputBuffer: read past end");
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | data_[pos_ + i];
    pos_ += 4;
    return v;
}

std::vector<uint8_t> InputBuffer::take(std::size_t n) {
    if (available() < n) throw std::out_of_range("InputBuffer: read past end");
    std::vector<uint8_t> out(data_.begin() + static_cast<std::ptrdiff_t>(pos_),
                             data_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
    pos_ += n;
    // Draining resets both fields; the fixed-size reads leave that to the next append().
    if (pos_ == data_.size()) clear();
    return out;
}

void InputBuffer::clear() {
    data_.clear();
    pos_ = 0;
}

// Drops consumed bytes once they are the larger part, so a long stream of
// small frames neither grows the buffer nor copies it on every read.
void InputBuffer::compact() {
    if (pos_ == 0) return;
    if (pos_ == data_.size()) {
        clear();
    } else if (pos_ >= data_.size() / 2) {
        // With 10 bytes stored and 6 read, the 4 unread ones move to the front; with 4 read,
        // nothing moves yet.
        data_.erase(data_.begin(), data_.begin() + static_cast<std::ptrdiff_t>(pos_));
        pos_ = 0;
    }
}

}  // namespace okey::transport

namespace okey::transport {

std::size_t SocketInput::available() const { return socket_.bytesAvailable(); }
uint8_t SocketInput::readByte() { return socket_.readByte(); }
uint16_t SocketInput::readUnsignedShort() { return socket_.readUnsignedShort(); }
uint32_t SocketInput::readUnsignedInt() { return socket_.readUnsignedInt(); }
std::vector<uint8_t> SocketInput::take(std::size_t n) { return socket_.readBytes(n); }

}  // namespace okey::transport
