#pragma once
// The header's chips: the coin picture and the balance as plain digits.

#include <cstdint>

#include "shell/controls/LayoutGroupInject.h"

namespace okey {

class DefaultLabel;

class CoinIndicator : public LayoutGroupInject {
public:
    static constexpr uint32_t LABEL_COLOR = 0xF6D866;

    CoinIndicator();

    // Shows a whole chip amount (Chips); any other value is logged and the
    // label keeps what it showed.
    void setData(double chips);
    // setData with the stored user's balance (0 when absent).
    void showStored();
    DefaultLabel* coinLabel() const { return coinLabel_; }

protected:
    void initialize() override;

private:
    DefaultLabel* coinLabel_ = nullptr;
    int64_t chips_ = 0;
};

}  // namespace okey
