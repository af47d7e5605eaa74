/*
 * Builds buttons whose skin is a named picture or, failing that, a quad of the same size; the back
 * button is one of these with a picture chosen by language.
 */
#include "lobby/LobbyButtons.h"

#include "lobby/LobbyArt.h"
#include "platform/display/Quad.h"
#include "platform/ui/ImageSkin.h"
#include "shell/LanguageSelector.h"
#include "shell/controls/ShellServices.h"

namespace okey {

using namespace lobbyart;

std::unique_ptr<ExtButton> makePictureButton(const std::string& texture, float w, float h, uint32_t fallbackColor) {
    auto button = std::make_unique<ExtButton>();
    button->setName(texture);
    if (auto t = ShellServices::texture(texture)) {
        auto skin = std::make_unique<plat::ui::ImageSkin>(t);
        skin->setWidth(w);
        skin->setHeight(h);
        button->setDefaultSkin(std::move(skin));
    } else {
        button->setDefaultSkin(std::make_unique<plat::Quad>(w, h, fallbackColor));
    }
    button->setSize(w, h);
    return button;
}

std::unique_ptr<ExtButton> makeBackButton() {
    // Only "en" has a picture of its own; other languages share the default one.
    const std::string name = LanguageSelector::language() == "en" ? "btn_back_top_en" : "btn_back_top";
    auto button = makePictureButton(name, W(230), W(96), 0x546E7A);
    // Replaces the texture's name, so the button is called the same in each language.
    button->setName("backButton");
    return button;
}

}  // namespace okey
