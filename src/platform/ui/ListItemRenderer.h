#pragma once
// What a list item renderer is told: its list, the index and the data item
// it shows now (renderers are recycled, so both change), and whether it is
// selected. Mix it into any display object (a layout group, a button).

#include <any>

namespace plat::ui {

class List;

class ListItemRenderer {
public:
    virtual ~ListItemRenderer() = default;

    List* owner() const { return owner_; }
    int index() const { return index_; }
    // The item shown, or nullptr while the renderer waits in the pool.
    std::any* data() const { return data_; }
    bool isSelected() const { return selected_; }

protected:
    // The index, data or selection changed; show it.
    virtual void commitData() {}

private:
    friend class List;
    void assign(List* owner, int index, std::any* data, bool selected) {
        owner_ = owner;
        index_ = index;
        data_ = data;
        selected_ = selected;
        commitData();
    }

    List* owner_ = nullptr;
    int index_ = -1;
    std::any* data_ = nullptr;
    bool selected_ = false;
};

}  // namespace plat::ui
