#pragma once
// The props and puddles a level's map builds: the ground around the map,
// floors grouped by look, walls, obstacles and decorations per legend
// character, and one puddle per rectangle of touching puddle cells.
#include "engine/level/LevelGrid.h"
#include "game/content/LevelLegend.h"

/// Appends to level.props and level.puddles (level.mapSize and theme must be set).
void BuildMapGeometry(LevelData& level, const engine::LevelGrid& grid, const Legend& legend);
