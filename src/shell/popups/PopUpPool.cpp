/*
 * Keeps one process-wide pool, made on first use, and has it build text boxes that belong to the
 * caller.
 */
#include "shell/popups/PopUpPool.h"

#include <stdexcept>

namespace okey {

namespace {
PopUpPool* liveInstance = nullptr;
}

PopUpPool& PopUpPool::getInstance() {
    if (!liveInstance) new PopUpPool();  // registers itself; lives for the whole run
    return *liveInstance;
}

PopUpPool::PopUpPool() {
    if (liveInstance) throw std::logic_error("call getInstance method");
    liveInstance = this;
}

PopUpPool::~PopUpPool() {
    // Once the registered pool is gone, the next getInstance call makes a new one.
    if (liveInstance == this) liveInstance = nullptr;
}

std::unique_ptr<TextPopUp> PopUpPool::showTextPopup(const std::string& text) const {
    auto box = std::make_unique<TextPopUp>();
    box->setText(text);
    return box;
}

}  // namespace okey
