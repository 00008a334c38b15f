#pragma once
// The rating popup: five stars and a confirm button. It cannot be dismissed
// before a star is chosen; five stars open the store page. One per game, made
// from the "Popup/PopupRateGame" template on first use.
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/flow/Singleton.h"

#include <vector>

class PopupRateGame : public Singleton<PopupRateGame> {
public:
    static constexpr SingletonAttribute kSingleton{"Popup/PopupRateGame", true};
    static constexpr engine::Color StarEmpty{0.55f, 0.57f, 0.65f, 1.0f};
    static constexpr engine::Color StarFilled{1.0f, 0.78f, 0.16f, 1.0f};

    engine::Ref<engine::Button> btnConfirm;
    std::vector<engine::Ref<engine::Button>> listBtnStar;
    std::vector<engine::Ref<engine::Image>> listImgStar;
    int star = 0;

    bool isShow() const { return shown; }
    void Show();
    void OnClickStar(int index);
    void Hide();

protected:
    void OnAwake() override;
    void OnEnable() override;

private:
    bool shown = false;
    bool wired = false;
};
