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

    void setData(double chips);
    DefaultLabel* coinLabel() const { return coinLabel_; }

protected:
    void initialize() override;

private:
    DefaultLabel* coinLabel_ = nullptr;
    double chips_ = 0;
};

}  // namespace okey
