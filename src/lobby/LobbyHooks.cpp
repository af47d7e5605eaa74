/*
 * Holds one shared set of hooks, created on first use and emptied in place by reset().
 */
#include "lobby/LobbyHooks.h"

namespace okey {

LobbyHooks& LobbyHooks::get() {
    static LobbyHooks hooks;
    return hooks;
}

void LobbyHooks::reset() { get() = LobbyHooks{}; }

}  // namespace okey
