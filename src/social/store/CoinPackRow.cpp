/*
 * Lays out the fixed list of chip packs and fills it from the store's product details. packTable
 * gives rows that are not yet visible; merge matches them by product id, shortens the title and
 * sets visible, so a pack the store did not describe keeps visible false.
 */
#include "social/store/CoinPackRow.h"

#include "social/store/StoreTexts.h"

namespace okey {

std::vector<CoinPackRow> CoinPackRow::packTable() {
    auto row = [](const char* id, const char* icon, std::optional<std::string> campaign = std::nullopt) {
        CoinPackRow r;
        r.itemId = id;
        r.icon = icon;
        r.campaign = std::move(campaign);
        return r;
    };
    return {
        row("com.brevalon.200m", "ic_400k", StoreTexts::BEST_PACK),
        row("com.brevalon.50k", "ic_5k"),
        row("com.brevalon.300k", "ic_14k"),
        row("com.brevalon.1m800k", "ic_33k"),
        row("com.brevalon.10m", "ic_70k"),
        row("com.brevalon.50m", "ic_190k"),
    };
}

std::string CoinPackRow::shortTitle(const std::string& storeTitle) {
    std::string out;
    size_t start = 0;
    while (true) {
        const size_t end = storeTitle.find('\n', start);
        std::string line = storeTitle.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The cut runs from the first "(" to the last ")": "A (B) C (D)" becomes "A ", and the
        // space before the bracket stays.
        const size_t open = line.find('('), close = line.rfind(')');
        if (open != std::string::npos && close != std::string::npos && open < close) line.erase(open, close - open + 1);
        out += line;
        // The last line gets no line break, so the text keeps as many breaks as it had.
        if (end == std::string::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

void CoinPackRow::merge(std::vector<CoinPackRow>& rows, const std::vector<plat::BillingProduct>& details) {
    for (const auto& d : details) {
        for (auto& r : rows) {
            if (r.itemId != d.id) continue;
            r.title = shortTitle(d.title);
            r.price = d.price;
            r.currencySymbol = d.currencySymbol;
            r.description = d.description;
            r.visible = true;
        }
    }
}

}  // namespace okey
