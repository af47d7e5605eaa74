#pragma once
// The data of a list: items of any type, with signals for every change so
// that the list shows them (appending shows the new rows, updating one
// redraws its renderer).

#include <any>
#include <vector>

#include "platform/core/Signal.h"

namespace plat::ui {

class ListCollection {
public:
    ListCollection() = default;
    explicit ListCollection(std::vector<std::any> items) : items_(std::move(items)) {}

    int length() const { return static_cast<int>(items_.size()); }
    // nullptr when out of range.
    std::any* at(int i) { return i >= 0 && i < length() ? &items_[static_cast<std::size_t>(i)] : nullptr; }
    const std::any* at(int i) const { return i >= 0 && i < length() ? &items_[static_cast<std::size_t>(i)] : nullptr; }

    void add(std::any item) { addAt(std::move(item), length()); }
    void addAt(std::any item, int index);
    void removeAt(int index);
    void setAt(int index, std::any item);
    void removeAll();
    void setAll(std::vector<std::any> items);
    // The item changed in place.
    void updateAt(int index);

    Signal<int> added;
    Signal<int> removed;
    Signal<int> replaced;
    Signal<int> updated;
    Signal<> reset;

private:
    std::vector<std::any> items_;
};

}  // namespace plat::ui
