// okey-client: reads settings, opens the window, runs the loop.
#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"

int main(int, char**) {
    plat::RealClock clock;
    plat::Runtime runtime(clock);
    runtime.quit();
    runtime.run();
    return 0;
}
