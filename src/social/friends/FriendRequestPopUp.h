#pragma once
// The friendship requests other players sent to the signed-in player, each
// to accept or refuse. The list loads when the page is built and again after
// every answer the server took, so an answered request leaves once the
// server no longer lists it. A failed load keeps the list as it was.

#include <functional>
#include <string>

#include "link/rest/URLLoaderHandle.h"
#include "platform/ui/List.h"
#include "platform/ui/ListItemRenderer.h"
#include "social/common/SocialPage.h"

namespace okey {

class Avatar;
class DefaultButton;
class DefaultLabel;

// One request: the player's photo and name and the yes and no buttons.
class PlayerRequestRenderer : public plat::ui::LayoutGroup, public plat::ui::ListItemRenderer {
public:
    static constexpr const char* YES_CAPTION = "KABUL ET";
    static constexpr const char* NO_CAPTION = "REDDET";
    // Called with the player's id and the answer.
    using Answer = std::function<void(const std::string& playerId, bool accept)>;

    explicit PlayerRequestRenderer(Answer answer);

    const std::string& playerId() const { return playerId_; }
    Avatar* playerPhotoImageLoader() const { return photo_; }
    DefaultLabel* playerNameLabel() const { return name_; }
    DefaultButton* yesButton() const { return yes_; }
    DefaultButton* noButton() const { return no_; }

protected:
    void commitData() override;

private:
    Answer answer_;
    std::string playerId_;
    Avatar* photo_ = nullptr;
    DefaultLabel* name_ = nullptr;
    plat::ui::LayoutGroup* buttonsGroup_ = nullptr;
    DefaultButton* yes_ = nullptr;
    DefaultButton* no_ = nullptr;
    plat::ConnectionBag connections_;
};

class FriendRequestPopUp : public SocialPage {
public:
    static constexpr const char* TITLE = "ARKADAŞLIK İSTEKLERİ";

    FriendRequestPopUp();
    // Opens with the pop-up manager's defaults (modal, centred, standard overlay).
    static FriendRequestPopUp* open();

    // Loads the pending requests and shows them.
    void setList();
    plat::ui::List* requestList() const { return list_; }
    int rowCount() const;
    const std::string& rowId(int index) const;
    std::size_t pendingAnswers() const;

protected:
    void buildContent() override;
    void layoutContent(float x, float y, float width, float height) override;
    void onDispose() override;

private:
    void answer(const std::string& playerId, bool accept);

    plat::ui::List* list_ = nullptr;
    std::shared_ptr<plat::ui::ListCollection> rows_;
    URLLoaderHandle load_;
    std::vector<URLLoaderHandle> answers_;
};

}  // namespace okey
