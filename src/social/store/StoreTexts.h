#pragma once
// The store's own texts in Turkish and English, beside the text table.

#include "shell/LanguageSelector.h"

namespace okey {

struct StoreTexts {
    static inline const TextEntry NOT_AVAILABLE{"Bu cihazda satın alma yapılamıyor.",
                                                "Purchases are not available on this device."};
    static inline const TextEntry WAITING_FOR_APPROVAL{
        "Satın alma onay bekliyor. Onaylandığında çipleriniz hesabınıza eklenecek.",
        "Your purchase is waiting for approval. The chips will be added once it is approved."};
    // A purchase whose credit failed for now; it is sent again.
    static inline const TextEntry CHIPS_ON_THEIR_WAY{
        "Satın alımınız alındı. Çipleriniz yolda, birazdan hesabınıza eklenecek.",
        "Your purchase went through. Your chips are on their way and will be added to your account shortly."};
    static inline const std::string BEST_PACK = "En Avantajlı Paket!";

    // The entry in the current language; Turkish before one is chosen.
    static const std::string& inLanguage(const TextEntry& entry) {
        return entry.text().empty() ? entry.tr : entry.text();
    }
};

}  // namespace okey
