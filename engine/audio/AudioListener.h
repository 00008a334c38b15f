#pragma once
// The ears of the scene, usually on the camera: 3D sources are attenuated by
// their distance from it and panned by its right axis. The first active and
// enabled listener counts; with none, 3D sources play unattenuated.
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    /// Master volume 0..1 of the current world (every source is scaled by it).
    static float volume();
    static void SetVolume(float value);

protected:
    void Awake() override;
    void OnDestroy() override;
};

} // namespace engine
