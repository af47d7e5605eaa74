#pragma once
// The shell as the realtime connection sees it: the active screen and the
// toasts. Both fakes write into one log, so the order of what happened shows.

#include <string>
#include <vector>

#include "link/io/IConnectionDialogs.h"
#include "link/io/IScreenInfo.h"

namespace okey::testing {

struct ShellLog {
    std::vector<std::string> lines;
};

struct FakeScreens : IScreenInfo {
    explicit FakeScreens(ShellLog& l) : log(l) {}
    std::string activeScreenId() const override { return active; }
    void popToRootScreen() override { log.lines.push_back("popToRoot"); }
    ShellLog& log;
    std::string active = "MainStackScreen";
};

struct FakeDialogs : IConnectionDialogs {
    explicit FakeDialogs(ShellLog& l) : log(l) {}
    void showIndicator(const std::string& text) override { log.lines.push_back("indicator " + text); }
    void hideIndicator() override { log.lines.push_back("hideIndicator"); }
    void showErrorToast(const std::string& text) override { log.lines.push_back("error " + text); }
    ShellLog& log;
};

}  // namespace okey::testing
