/*
 * Steps the world in a loop with a fixed frame time; a quit request made during a frame or in
 * afterFrame ends the loop once that frame is counted.
 */
#include "engine/app/HeadlessDriver.h"

#include "engine/animation/AnimatorSystem.h"

namespace engine {

int HeadlessDriver::Run(int frames) {
    world.Service<AnimatorSystem>().writePoses = writeBonePoses;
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
