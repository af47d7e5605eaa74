#pragma once
// Hands out the small wait boxes; the caller shows and removes them itself.

#include <memory>
#include <string>

#include "shell/popups/TextPopUp.h"

namespace okey {

class PopUpPool {
public:
    static PopUpPool& getInstance();
    // Throws "call getInstance method" when the one instance exists.
    PopUpPool();
    ~PopUpPool();
    PopUpPool(const PopUpPool&) = delete;
    PopUpPool& operator=(const PopUpPool&) = delete;

    // A new box holding the text, not shown.
    std::unique_ptr<TextPopUp> showTextPopup(const std::string& text) const;
};

}  // namespace okey
