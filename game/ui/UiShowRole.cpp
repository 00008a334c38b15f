/*
 * Opening the role reveal hides both decoration lists, then shows the one for the current mode and
 * plays that role's start sound.
 */
#include "game/ui/UiShowRole.h"

#include "game/characters/MatchContext.h"
#include "game/services/SoundManager.h"

void UiShowRole::Show(bool _isShown, bool isHideMain) {
    UICanvas::Show(_isShown, isHideMain);
    if (isShow) {
        Init();
    }
}

void UiShowRole::Init() {
    const auto SetActive = [](const engine::Ref<engine::GameObject>& go, bool active) {
        if (engine::GameObject* o = go.get()) {
            o->SetActive(active);
        }
    };
    // The crew list's length drives both passes, so impostor entries past it are left as they are:
    // with 3 crew and 5 impostor objects, indexes 3 and 4 stay untouched.
    const size_t count = listObjCrew.size();
    for (size_t i = 0; i < count; ++i) {
        SetActive(listObjCrew[i], false);
        if (i < listObjImposter.size()) {
            SetActive(listObjImposter[i], false);
        }
    }
    const bool hide = MatchContext::CurrentMode() == GameMode::HIDE;
    for (size_t i = 0; i < count; ++i) {
        if (hide) {
            SetActive(listObjCrew[i], true);
        } else if (i < listObjImposter.size()) {
            SetActive(listObjImposter[i], true);
        }
    }
    if (SoundManager* sound = SoundManager::Instance()) {
        hide ? sound->PlaySoundStartCrewmate() : sound->PlaySoundStartImpostor();
    }
}
