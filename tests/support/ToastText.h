#pragma once
// The text of the toast shown now ("" when none), for the tests that read it.

#include <string>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TextField.h"
#include "shell/toast/Toast.h"

namespace okey::test {

inline std::string shownToastText() {
    auto* box = Toast::getInstance().box();
    if (!box) return {};
    std::vector<const plat::DisplayObject*> todo{box};
    while (!todo.empty()) {
        auto* o = todo.back();
        todo.pop_back();
        if (auto* tf = dynamic_cast<const plat::TextField*>(o)) return tf->text();
        if (auto* c = dynamic_cast<const plat::DisplayObjectContainer*>(o))
            for (auto& ch : c->children()) todo.push_back(ch.get());
    }
    return {};
}

}  // namespace okey::test
