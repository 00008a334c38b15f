#pragma once
// Stand-in for UiShowRole (the role-reveal screen), awaiting its own issue.
#include "game/ui/UICanvas.h"

class UiShowRole : public UICanvas {};
