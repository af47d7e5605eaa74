#pragma once
// The table's chat panel as the table state reaches it. The panel that made
// itself current last is the instance; it stops being one when it goes.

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

private:
    static inline IChatPanel* current_ = nullptr;
};

}  // namespace okey
