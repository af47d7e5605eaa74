#include <gtest/gtest.h>

#include <string>

#include "platform/core/ProcessEnd.h"

namespace {

TEST(ProcessEnd, ClosersRunOnceNewestFirstAndLaterOnesAtTheNextCall) {
    std::string order;
    plat::processEnd::add([&] { order += "a"; });
    plat::processEnd::add([&] { order += "b"; });
    plat::processEnd::closeAll();
    EXPECT_EQ(order, "ba");
    plat::processEnd::closeAll();
    EXPECT_EQ(order, "ba");
    // One closer registering another (a context reopened while closing) still gets it run.
    plat::processEnd::add([&] {
        order += "c";
        plat::processEnd::add([&] { order += "d"; });
    });
    plat::processEnd::closeAll();
    EXPECT_EQ(order, "bacd");
}

}  // namespace
