#pragma once
// A key press or release. On this desktop the Escape key is the device's back
// key; a handler that deals with it calls preventDefault() so the default
// action (leaving the application) does not happen.

#include <cstdint>

namespace plat {

struct Key {
    static constexpr int BACK = 27;  // Escape
    static constexpr int ESCAPE = 27;
    static constexpr int ENTER = 13;
    static constexpr int TAB = 9;
    static constexpr int BACKSPACE = 8;
    static constexpr int SPACE = 32;
    static constexpr int DELETE = 127;
    static constexpr int LEFT = 0x40000050;
    static constexpr int RIGHT = 0x4000004F;
    static constexpr int UP = 0x40000052;
    static constexpr int DOWN = 0x40000051;
};

class KeyboardEvent {
public:
    KeyboardEvent(int keyCode, bool down, uint32_t charCode = 0) : keyCode_(keyCode), charCode_(charCode), down_(down) {}

    int keyCode() const { return keyCode_; }
    uint32_t charCode() const { return charCode_; }
    bool isDown() const { return down_; }
    bool isBack() const { return keyCode_ == Key::BACK; }

    void preventDefault() { prevented_ = true; }
    bool isDefaultPrevented() const { return prevented_; }

    bool shiftKey = false;
    bool ctrlKey = false;
    bool altKey = false;

private:
    int keyCode_;
    uint32_t charCode_;
    bool down_;
    bool prevented_ = false;
};

}  // namespace plat
