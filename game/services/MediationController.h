#pragma once
// Stand-in for MediationController (the ad-mediation bridge), awaiting its own issue.
#include "engine/core/Component.h"

class MediationController : public engine::Component {};
