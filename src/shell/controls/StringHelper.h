#pragma once
// Short texts of chip amounts: 1500 -> "1K", 2500000 -> "2M".

#include <string>

namespace okey {

class StringHelper {
public:
    // Cuts the decimal text of n by thousands (K, M, B); the sign and a
    // decimal point count as characters, the cut truncates. Thirteen
    // characters or more (and infinities) give no text; NaN gives "NaN".
    static std::string parseNumberShort(double n);
    // The decimal text of n: integers as plain digits, fractions with the
    // shortest digits that read back as n.
    static std::string numberText(double n);
};

}  // namespace okey
