#pragma once
// The instant effect of a resource taken by the player: gold and keys are
// paid into the profile (and so stored) at once, the amount rounded to the
// nearest whole number, halves to even. Other kinds have no instant effect.
#include "game/collectibles/CollectibleParameter.h"

class Profile;

/// Pays `resource` into `profile`; returns whether anything was paid.
bool PayInstantResource(const CollectibleResource& resource, Profile& profile);
