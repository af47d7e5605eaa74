#pragma once
// Window events as SDL delivers them, for tests that feed a window by hand.

#include <SDL.h>

namespace okey::test {

inline SDL_Event windowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

}  // namespace okey::test
