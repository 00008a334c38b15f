#pragma once
// Everything of the storage module in one include: the store, PlayerPrefs,
// DefaultDataDir and JSON.
#include "engine/storage/Json.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"
