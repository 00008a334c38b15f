#pragma once
// The collector lives with the collectibles; this path stays for the
// character's include until it names the new one.
#include "game/collectibles/Collector.h"
