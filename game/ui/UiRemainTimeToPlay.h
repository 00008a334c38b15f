#pragma once
// The match clock: minutes and seconds left and a bar that fills as the time
// runs out. In the last five seconds each new second flashes red with a tick.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class UiRemainTimeToPlay : public engine::Component {
public:
    engine::Ref<engine::Text> txtTime;
    /// Filled image: the elapsed share of the level's time.
    engine::Ref<engine::Image> imgTimeRunner;

    /// Shows or hides the clock; the text turns white again.
    void ActiveUI(bool isActive);
    /// The time left (seconds); the level's full time when it starts.
    void SetLayout(float time);
    /// The last-seconds flash: red text, a punch and the over-time tick.
    void RunFxOverTime();

    float TimeRemain() const { return timeRemain; }
    /// How often the last-seconds flash ran.
    int FxOverTimeCount() const { return fxCount; }

private:
    float timeRemain = 0.0f;
    int shownSeconds = -1; // the whole seconds the text shows; -1: none yet
    int fxCount = 0;
};
