#include "panels/QuickMessages.h"

#include "shell/LanguageSelector.h"

namespace okey {

std::vector<QuickMessage> makeQuickMessages() {
    const auto& b = LanguageSelector::CHAT_MODULE.BUTTONS;
    // The English pictures carry the suffix of every captioned texture.
    const std::string suffix = LanguageSelector::language() == "en" ? "_en" : "";
    return {
        {b.HI.text(), "btn_quick_hi" + suffix},
        {b.GOOD_LUCK.text(), "btn_quick_chance" + suffix},
        {b.CONGRATS.text(), "btn_quick_cong" + suffix},
        {b.THANKS.text(), "btn_quick_thanks" + suffix},
        {b.PLEASE_QUICK.text(), "btn_quick_hurry" + suffix},
    };
}

}  // namespace okey
