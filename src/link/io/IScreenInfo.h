#pragma once
// What the realtime connection needs of the screens: which top-level screen
// is shown, and a way back to the root. The application wires the navigator
// in; tests pass a fake.

#include <string>

namespace okey {

class IScreenInfo {
public:
    virtual ~IScreenInfo() = default;
    // The id of the active top-level screen ("GameScreen" for the table).
    virtual std::string activeScreenId() const = 0;
    virtual void popToRootScreen() = 0;
};

}  // namespace okey
