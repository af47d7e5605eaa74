#pragma once
// The toasts the realtime connection shows. The application wires the toast
// service in; tests pass a fake that records what was shown.

#include <string>

namespace okey {

class IConnectionDialogs {
public:
    virtual ~IConnectionDialogs() = default;
    // A dimming indicator with a text, up until hidden or replaced.
    virtual void showIndicator(const std::string& text) = 0;
    // Ends the indicator shown by showIndicator (its wait is over).
    virtual void hideIndicator() = 0;
    virtual void showErrorToast(const std::string& text) = 0;
};

}  // namespace okey
