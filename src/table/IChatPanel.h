#pragma once
// The table's chat panel as the table state reaches it. The panel that made
// itself current last is the instance; it stops being one when it lets go
// (its disposal) or is destroyed, whichever comes first.

#include "table/TableRecords.h"

namespace okey {

class IChatPanel {
public:
    virtual ~IChatPanel() {
        if (current_ == this) current_ = nullptr;
    }
    virtual void showMessage(const ChatLine& line) = 0;

    static IChatPanel* instance() { return current_; }

protected:
    void makeCurrent() { current_ = this; }
    // Only the panel still held lets go; a newer one stays.
    void releaseCurrent() {
        if (current_ == this) current_ = nullptr;
    }

private:
    static inline IChatPanel* current_ = nullptr;
};

}  // namespace okey
