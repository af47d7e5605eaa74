#pragma once
// Hands of 22 tiles at 28 to 30 candidate melds whose exhaustive search is
// among the costliest found (by a seeded hill climb on the reference's
// recursion count and on the shipped search's time).

#include <vector>

#include "TestTiles.h"

namespace okey::testing {

inline const std::vector<std::vector<TileId>> WORST_HANDS = {
    // 30 candidates
    {17, 13, 7, 2, 33, 85, 14, 52, 59, 39, 95, 91, 69, 105, 11, 50, 3, 63, 24, 89, 30, 0},
    {80, 39, 40, 92, 43, 65, 28, 94, 27, 93, 29, 41, 42, 13, 30, 95, 81, 82, 91, 79, 78, 26},
    {51, 9, 103, 58, 73, 60, 64, 97, 12, 38, 34, 45, 99, 100, 21, 90, 77, 6, 59, 48, 20, 61},
    {35, 34, 47, 76, 32, 61, 6, 11, 84, 50, 9, 73, 102, 33, 58, 24, 37, 8, 86, 89, 45, 100},
    {100, 62, 103, 102, 12, 23, 88, 24, 77, 35, 49, 36, 50, 51, 87, 48, 101, 89, 9, 70, 11, 10},
    {32, 7, 29, 59, 68, 46, 58, 43, 94, 6, 17, 35, 85, 83, 3, 34, 60, 84, 56, 95, 99, 8},
    // 29 candidates
    {26, 76, 50, 8, 62, 89, 46, 20, 72, 33, 98, 11, 73, 61, 36, 23, 99, 35, 9, 75, 103, 88},
    // 28 candidates
    {45, 59, 87, 97, 8, 99, 84, 57, 6, 10, 71, 21, 70, 46, 58, 5, 44, 83, 73, 72, 33, 98},
    {89, 100, 87, 37, 63, 88, 75, 74, 49, 38, 14, 50, 48, 102, 62, 101, 61, 35, 90, 64, 51, 36},
};

}  // namespace okey::testing
