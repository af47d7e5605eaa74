#pragma once
// The rows of the coin store: the six chip packs in their fixed order, each
// filled from the store's product detail of its id. Pure data.

#include <optional>
#include <string>
#include <vector>

#include "platform/device/billing/Billing.h"

namespace okey {

struct CoinPackRow {
    std::string itemId;  // the product id
    std::string icon;    // a texture of the asset store
    std::optional<std::string> campaign;  // the ribbon of a highlighted pack
    std::string title, price, currencySymbol, description;
    bool visible = false;  // the store has described the product

    // The six packs, in list order, without details.
    static std::vector<CoinPackRow> packTable();
    // The store's title without its "(...)" part (the application's name),
    // line by line; a title without both brackets in order stays as it is.
    static std::string shortTitle(const std::string& storeTitle);
    // Copies every detail into the row of its id (details of other ids are ignored).
    static void merge(std::vector<CoinPackRow>& rows, const std::vector<plat::BillingProduct>& details);
};

}  // namespace okey
