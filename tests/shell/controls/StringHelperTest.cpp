/*
 * Checks, one table row per test, how a number's decimal text is shortened to K, M or B by
 * dropping characters from its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shell/controls/StringHelper.h"

using okey::StringHelper;

namespace {

struct ShortCase {
    double n;
    const char* want;
};

class ParseNumberShort : public ::testing::TestWithParam<ShortCase> {};

// The cut goes by length of text, not by value: 1234.5 is the six characters "1234.5", so three
// are dropped and "123K" is left. -1500 loses three of five and gives "-1K". -999 has four
// characters, but dropping three would leave a bare "-", so it stays whole. A text of thirteen
// digits, such as 1000000000000, gives an empty string.
TEST_P(ParseNumberShort, CutsTheDecimalTextByThousands) {
    EXPECT_EQ(StringHelper::parseNumberShort(GetParam().n), GetParam().want) << GetParam().n;
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, ParseNumberShort,
    ::testing::Values(ShortCase{0, "0"}, ShortCase{-0.0, "0"}, ShortCase{7, "7"}, ShortCase{999, "999"},
                      ShortCase{1000, "1K"}, ShortCase{1999, "1K"}, ShortCase{999999, "999K"},
                      ShortCase{1000000, "1M"}, ShortCase{1500000, "1M"}, ShortCase{123456789, "123M"},
                      ShortCase{1000000000, "1B"}, ShortCase{999999999999, "999B"},
                      ShortCase{1000000000000, ""}, ShortCase{1e21, ""},
                      // the sign and the point count as characters
                      ShortCase{-1500, "-1K"}, ShortCase{-99, "-99"}, ShortCase{1234.5, "123K"},
                      ShortCase{0.5, "0.5"},
                      // a cut that would keep only the sign shortens the digits instead
                      ShortCase{-999, "-999"}, ShortCase{-999999, "-999K"},
                      ShortCase{std::numeric_limits<double>::quiet_NaN(), "NaN"},
                      ShortCase{std::numeric_limits<double>::infinity(), ""},
                      ShortCase{-std::numeric_limits<double>::infinity(), ""}));

}  // namespace
