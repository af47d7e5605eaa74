#pragma once
// Bytes in order, taken from the front and added at the back, where a
// reader (recv, a TLS read) can write straight in: no staging copy, and new
// room is never zero-filled first.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace plat {

class ByteQueue {
public:
    std::size_t size() const { return end_ - begin_; }
    bool empty() const { return begin_ == end_; }
    const uint8_t* data() const { return storage_.get() + begin_; }
    // What the queue holds from the system, in use or kept for reuse.
    std::size_t capacity() const { return capacity_; }

    // Room for at least n more bytes at the back; write there, then commit.
    uint8_t* prepare(std::size_t n) {
        if (capacity_ - end_ < n) makeRoom(n);
        return storage_.get() + end_;
    }
    // Room at the back after prepare(): a reader may fill all of it.
    std::size_t room() const { return capacity_ - end_; }
    void commit(std::size_t n) { end_ += n; }

    void append(const uint8_t* bytes, std::size_t n) {
        if (n == 0) return;
        std::memcpy(prepare(n), bytes, n);
        commit(n);
    }
    void consume(std::size_t n) {
        begin_ += std::min(n, size());
        if (begin_ == end_) begin_ = end_ = 0;
    }
    void clear() { begin_ = end_ = 0; }

    // Gives the storage back when it holds more than keep bytes and is
    // empty; a queue in use keeps what it has.
    void release(std::size_t keep) {
        if (!empty() || capacity_ <= keep) return;
        storage_.reset();
        capacity_ = 0;
        begin_ = end_ = 0;
    }

private:
    void makeRoom(std::size_t n) {
        const std::size_t live = size();
        // Sliding the live bytes to the front is enough when they are the
        // smaller part; otherwise the storage grows.
        if (live + n <= capacity_ && live <= capacity_ / 2) {
            std::memmove(storage_.get(), storage_.get() + begin_, live);
        } else {
            const std::size_t wanted = std::max({live + n, capacity_ * 2, MIN_CAPACITY});
            std::unique_ptr<uint8_t[]> bigger(new uint8_t[wanted]);
            if (live > 0) std::memcpy(bigger.get(), storage_.get() + begin_, live);
            storage_ = std::move(bigger);
            capacity_ = wanted;
        }
        begin_ = 0;
        end_ = live;
    }

    static constexpr std::size_t MIN_CAPACITY = 4096;

    std::unique_ptr<uint8_t[]> storage_;
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

}  // namespace plat
