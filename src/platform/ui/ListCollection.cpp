/*
 * Changes the items first and dispatches the matching signal afterwards, so handlers see the new
 * contents; an index out of range is ignored without a signal, except when adding.
 */
#include "platform/ui/ListCollection.h"

#include <algorithm>

namespace plat::ui {

void ListCollection::addAt(std::any item, int index) {
    // Clamps instead of refusing, so an index past the end appends, and handlers get the index
    // really used.
    index = std::clamp(index, 0, length());
    items_.insert(items_.begin() + index, std::move(item));
    added.dispatch(index);
}

void ListCollection::removeAt(int index) {
    if (index < 0 || index >= length()) return;
    items_.erase(items_.begin() + index);
    removed.dispatch(index);
}

void ListCollection::setAt(int index, std::any item) {
    if (index < 0 || index >= length()) return;
    items_[static_cast<std::size_t>(index)] = std::move(item);
    replaced.dispatch(index);
}

void ListCollection::removeAll() {
    items_.clear();
    reset.dispatch();
}

void ListCollection::setAll(std::vector<std::any> items) {
    items_ = std::move(items);
    reset.dispatch();
}

void ListCollection::updateAt(int index) {
    if (index < 0 || index >= length()) return;
    updated.dispatch(index);
}

}  // namespace plat::ui
