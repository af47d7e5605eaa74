#pragma once
// The base of the lobby's pages: a view that lives in the lobby shell's page
// navigator and changes the page only by replacing itself there. A page that
// is no longer the one shown (replaced, or gone with the shell) changes
// nothing: replies and timers that arrive late find it left.

#include <string>

#include "platform/ui/StackScreenNavigator.h"
#include "shell/controls/LayoutGroupInject.h"

namespace okey {

class LobbyPage : public LayoutGroupInject {
public:
    LobbyPage();

    // The navigator that holds this page, or null.
    plat::ui::StackScreenNavigator* pageNavigator() const;
    // This page is the navigator's shown page.
    bool isShown() const;
    // Replaces this page: deeper pages slide in to the left, the way home
    // slides to the right. Nothing once the page has been left.
    void goDeeper(const std::string& pageId);
    void goHome();

    // The page's size as its navigator gives it (the stage's before that).
    float pageWidth() const;
    float pageHeight() const;

protected:
    void onDispose() override;
    // For the pages' destructors: a page may be released without being
    // disposed, and what it owns outside itself (a callout, the server's
    // room lists) must still go with it.
    void leaveNow() { leave(); }
    // The page was replaced, or goes with the shell: drop subscriptions here.
    // Runs once, as soon as another page is shown (before the slide ends).
    virtual void leftPage() {}

private:
    void leave();

    bool left_ = false;
    plat::ScopedConnection added_;
    plat::ScopedConnection navigatorChange_;
};

}  // namespace okey
