#pragma once
// Stand-in for GameService (the start-up service), awaiting its own issue:
// the analytics SDK never becomes ready here.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GameService : public engine::Component {
public:
    static inline engine::Ref<GameService> Instance;
    bool AnalyticsSdkInitialized = false;

protected:
    void Awake() override { Instance = this; }
};
