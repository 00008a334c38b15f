#pragma once
// Stand-in for GameService (the start-up service), awaiting its own issue:
// the analytics SDK never becomes ready here. One instance, found in the boot
// scene or made from the "GameService" template, kept across scene loads.
#include "game/flow/Singleton.h"

class GameService : public Singleton<GameService> {
public:
    static constexpr SingletonAttribute kSingleton{"GameService", true};
    bool AnalyticsSdkInitialized = false;
};
