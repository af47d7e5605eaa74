#pragma once
// One cell of a player list, by its column's field: the photo as a tappable
// picture, the name or the status as plain text, or the invite button. A tap
// on the photo marks the row "profile", one on the invite button "invite",
// and the grid then reports the row.

#include <cstdint>

#include "platform/display/Quad.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Label.h"
#include "shell/controls/DefaultButton.h"
#include "shell/controls/ImageButton.h"

namespace okey {

class FriendListRenderer : public plat::ui::LayoutGroup, public plat::ui::DataGridCellRenderer {
public:
    // Design units, by the height ratio.
    static constexpr float PHOTO_SIZE = 96;
    static constexpr float ROW_HEIGHT = 124;  // every cell of a row: its content centred in it
    // Rows in two shades, so that a row reads across its columns.
    static constexpr uint32_t ROW_COLOR = 0x1C1C1C;
    static constexpr uint32_t ROW_COLOR_ALT = 0x262626;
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
    plat::Quad* ground_ = nullptr;
    ImageButton* photo_ = nullptr;
    plat::ui::Label* label_ = nullptr;
    DefaultButton* invite_ = nullptr;
    plat::ConnectionBag connections_;
};

// A column's title over the cells, in the cells' font and centred like them.
class FriendListHeaderRenderer : public plat::ui::Label, public plat::ui::DataGridHeaderRenderer {
public:
    FriendListHeaderRenderer();

protected:
    void commitData() override;
};

}  // namespace okey
