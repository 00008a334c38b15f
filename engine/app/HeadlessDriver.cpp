#include "engine/app/HeadlessDriver.h"

namespace engine {

int HeadlessDriver::Run(int frames) {
    int run = 0;
    while (run < frames && !quit) {
        world.Step(frameTime);
        ++run;
        if (afterFrame) {
            afterFrame();
        }
    }
    return run;
}

} // namespace engine
