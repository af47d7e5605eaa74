#pragma once
// One cell of a player list, by its column's field: the photo as a tappable
// picture, the name or the status as plain text, or the invite button. A tap
// on the photo marks the row "profile", one on the invite button "invite",
// and the grid then reports the row.

#include "platform/ui/DataGrid.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Label.h"
#include "shell/controls/DefaultButton.h"
#include "shell/controls/ImageButton.h"

namespace okey {

class FriendListRenderer : public plat::ui::LayoutGroup, public plat::ui::DataGridCellRenderer {
public:
    static constexpr float PHOTO_SIZE = 96;  // design units, by the height ratio
    static constexpr const char* INVITE_CAPTION = "DAVET ET";

    FriendListRenderer();

    ImageButton* photo() const { return photo_; }
    plat::ui::Label* label() const { return label_; }
    DefaultButton* inviteButton() const { return invite_; }

protected:
    void commitData() override;

private:
    void build(const std::string& field);
    void mark(const char* target);

    std::string builtFor_;
    ImageButton* photo_ = nullptr;
    plat::ui::Label* label_ = nullptr;
    DefaultButton* invite_ = nullptr;
    plat::ConnectionBag connections_;
};

}  // namespace okey
