#pragma once
// The 3-2-1 countdown before a match (and after a revive): a big number that
// steps down once a second and a title that says what the wait is for. The
// object hides itself when the count reaches 0.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

class UiTimeCountdown : public engine::Component {
public:
    static constexpr const char* TitleHide = "藏起来的时间";
    static constexpr const char* TitleSeek = "距离开始";

    int timeCountdown = 3;
    engine::Ref<engine::Text> txtTime;
    engine::Ref<engine::Text> txtTitle;

    /// Starts the count from timeCountdown and shows the object, titled for the current mode.
    void Setup();
    int IndexTime() const { return indexTime; }

protected:
    void Update() override;

private:
    void ShowNumber();

    float time = 0.0f;
    int indexTime = 0;
};
