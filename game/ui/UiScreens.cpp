#include "game/ui/UiScreens.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "game/ui/PopupDialogCanvas.h"
#include "game/ui/TutHand.h"
#include "game/ui/UiController.h"
#include "game/ui/UiWidgets.h"
#include "game/ui/WaitingCanvas.h"

using engine::Color;
using engine::Transform;
using engine::Vector2;
using ui::Place;

namespace {

const Vector2 kTop{0.5f, 1.0f};
const Vector2 kCentre{0.5f, 0.5f};
const Color kInk = ui::Rgb(0x1B1B2F, 0.72f);
const Color kCrew = ui::Rgb(0x2F80ED);
const Color kImposter = ui::Rgb(0xE0413C);
const Color kGold = ui::Rgb(0xFFC629);

template <typename T>
T* Screen(const char* name, Transform* parent) {
    return ui::Element(name, parent, ui::Fill())->gameObject()->AddComponent<T>();
}

void BuildTop(UiTop* top) {
    Transform* t = top->transform();
    // The gold: a coin and the balance, top left.
    engine::Image* goldBack =
        ui::Panel("Gold", t, {{0, 1}, {0, 1}, {30, -30}, {330, 110}}, kInk, ui::Shape::Rounded);
    engine::Image* coin = ui::Panel("Coin", goldBack->transform(),
                                    {{0, 0.5f}, {0.5f, 0.5f}, {55, 0}, {80, 80}}, kGold, ui::Shape::Round);
    ui::Label("Mark", coin->transform(), ui::Fill(), "$", 52, ui::Rgb(0xB07800));
    top->transCoin = coin->rectTransform();
    top->txtGold = ui::Label("TxtGold", goldBack->transform(), {{0, 0.5f}, {0, 0.5f}, {115, 0}, {200, 90}},
                             "0", 60, Color::white(), engine::TextAnchor::MiddleLeft);
    // The settings button, top right.
    top->btnSetting =
        ui::TextButton("BtnSetting", t, {{1, 1}, {1, 1}, {-30, -30}, {150, 110}}, "设置", 48, kInk);
    // The key slots: above the top edge until a key drops them into view.
    engine::Image* keys =
        ui::Panel("Keys", t, {kTop, {0.5f, 1.0f}, {0, 135}, {330, 120}}, kInk, ui::Shape::Rounded);
    top->objKey = keys->rectTransform();
    for (int i = 0; i < 3; ++i) {
        top->listImgKeys.emplace_back(ui::Panel(
            "Key", keys->transform(), {kCentre, kCentre, {static_cast<float>(i - 1) * 100.0f, 0}, {80, 80}},
            UiTop::KeyEmpty, ui::Shape::Round));
    }
}

void BuildRemainTime(UiRemainTimeToPlay* clock) {
    Transform* t = clock->transform();
    engine::Image* back =
        ui::Panel("Clock", t, {kTop, kTop, {0, -170}, {340, 150}}, kInk, ui::Shape::Rounded);
    clock->txtTime = ui::Label("TxtTime", back->transform(), {kTop, kTop, {0, -12}, {300, 90}}, "00:00", 76);
    ui::Panel("Bar", back->transform(), {{0.5f, 0}, {0.5f, 0}, {0, 22}, {280, 22}}, ui::Rgb(0x000000, 0.45f),
              ui::Shape::Rounded);
    engine::Image* fill = ui::Panel("TimeRunner", back->transform(),
                                    {{0.5f, 0}, {0.5f, 0}, {0, 22}, {280, 22}}, ui::Rgb(0xFF8A3D));
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    fill->fillOrigin = engine::Image::Left;
    fill->fillAmount = 0.0f;
    clock->imgTimeRunner = fill;
}

UIKillCounterItem* MakeTallyItem(Transform* parent) {
    // A hider's face: a yellow disc with two eyes.
    engine::Image* back =
        ui::Panel("Hider", parent, {kCentre, kCentre, {}, {72, 72}}, ui::Rgb(0xFFD84A), ui::Shape::Round);
    for (float x : {-13.0f, 13.0f}) {
        ui::Panel("Eye", back->transform(), {kCentre, kCentre, {x, 6}, {14, 14}}, ui::Rgb(0x1B1B2F),
                  ui::Shape::Round);
    }
    auto* item = back->gameObject()->AddComponent<UIKillCounterItem>();
    // The cross: two red bars.
    engine::Image* cross = ui::Panel("Dead", back->transform(), {kCentre, kCentre, {}, {86, 16}}, kImposter);
    cross->transform()->SetLocalEulerAngles({0, 0, 45});
    engine::Image* other = ui::Panel("Bar", cross->transform(), {kCentre, kCentre, {}, {86, 16}}, kImposter);
    other->transform()->SetLocalEulerAngles({0, 0, 90});
    item->imgDead = cross;
    cross->gameObject()->SetActive(false);
    return item;
}

void BuildCountdown(UiTimeCountdown* countdown) {
    Transform* t = countdown->transform();
    countdown->txtTitle =
        ui::Label("TxtTitle", t, {kCentre, kCentre, {0, 380}, {900, 120}}, UiTimeCountdown::TitleSeek, 80);
    engine::Image* disc =
        ui::Panel("Disc", t, {kCentre, kCentre, {0, 200}, {240, 240}}, kInk, ui::Shape::Round);
    countdown->txtTime = ui::Label("TxtTime", disc->transform(), ui::Fill(), "3", 170, kGold);
}

void BuildShowRole(UiShowRole* role) {
    Transform* t = role->transform();
    // Its own background takes the pointer while the reveal is up.
    ui::Panel("Shade", t, ui::Fill(), ui::Rgb(0x000000, 0.35f), ui::Shape::Plain, true);
    struct Side {
        Color color;
        const char* title;
        const char* line;
        std::vector<engine::Ref<engine::GameObject>>* list;
    };
    const Side sides[] = {{kCrew, "躲藏者", "藏好，不被找到", &role->listObjCrew},
                          {kImposter, "寻找者", "找到所有人", &role->listObjImposter}};
    for (const Side& side : sides) {
        engine::Image* band =
            ui::Panel("Band", t, {{0, 0.5f}, kCentre, {0, 60}, {0, 520}, {1, 0.5f}}, side.color);
        engine::Image* disc =
            ui::Panel("Badge", t, {kCentre, kCentre, {0, 420}, {260, 260}}, Color::white(), ui::Shape::Round);
        ui::Panel("Eye", disc->transform(), {kCentre, kCentre, {}, {120, 120}}, side.color, ui::Shape::Round);
        engine::Text* title =
            ui::Label("Title", t, {kCentre, kCentre, {0, 130}, {1000, 200}}, side.title, 150);
        engine::Text* line = ui::Label("Line", t, {kCentre, kCentre, {0, -60}, {1000, 100}}, side.line, 64);
        for (engine::GameObject* go :
             {band->gameObject(), disc->gameObject(), title->gameObject(), line->gameObject()}) {
            side.list->emplace_back(go);
            go->SetActive(false);
        }
    }
}

engine::GameObject* BuildLoading(Transform* parent) {
    engine::Image* shade =
        ui::Panel("Loading", parent, ui::Fill(), ui::Rgb(0x14142A, 0.92f), ui::Shape::Plain, true);
    ui::Label("Text", shade->transform(), {kCentre, kCentre, {}, {800, 120}}, "加载中", 72);
    return shade->gameObject();
}

engine::GameObject* BuildTutHand(Transform* parent) {
    engine::RectTransform* area =
        ui::Element("TutHand", parent, {{0.5f, 0}, {0.5f, 0}, {0, 300}, {640, 420}});
    auto* hint = area->gameObject()->AddComponent<TutHand>();
    ui::Panel("Pad", area->transform(), {kCentre, kCentre, {0, 60}, {300, 300}}, ui::Rgb(0xFFFFFF, 0.18f),
              ui::Shape::Round);
    // The drag the finger traces: out to the right, across to the left, back.
    for (Vector2 p : {Vector2{0, 60}, Vector2{110, 100}, Vector2{-110, 100}, Vector2{0, 60}}) {
        hint->listTransPoint.emplace_back(
            ui::Element("Point", area->transform(), {kCentre, kCentre, p, {10, 10}}));
    }
    engine::Image* finger = ui::Panel("Hand", area->transform(), {kCentre, kCentre, {0, 60}, {90, 90}},
                                      Color::white(), ui::Shape::Round);
    ui::Panel("Tip", finger->transform(), {kCentre, kCentre, {}, {50, 50}}, kGold, ui::Shape::Round);
    hint->transHands = finger->rectTransform();
    engine::Image* caption = ui::Panel("Caption", area->transform(),
                                       {{0.5f, 0}, {0.5f, 0}, {0, 0}, {640, 110}}, kInk, ui::Shape::Rounded);
    ui::Label("Text", caption->transform(), ui::Fill(), "拖动手指移动", 60);
    return area->gameObject();
}

} // namespace

UiController* BuildUiController(engine::Scene& scene) {
    engine::Canvas* canvas = engine::Canvas::Create("UiController", &scene);
    Transform* root = canvas->transform();
    auto* ui = canvas->gameObject()->AddComponent<UiController>();

    // The HUD: not screens, they never take the pointer.
    auto* top = ui::Element("UiTop", root, ui::Fill())->gameObject()->AddComponent<UiTop>();
    BuildTop(top);
    ui->UiTop = top;
    auto* clock =
        ui::Element("UiRemainTimeToPlay", root, ui::Fill())->gameObject()->AddComponent<UiRemainTimeToPlay>();
    BuildRemainTime(clock);
    clock->gameObject()->SetActive(false);
    ui->UiRemainTimeToPlay = clock;
    auto* tally = ui::Element("UiKillCounter", root, {kTop, kTop, {0, -385}, {1000, 80}})
                      ->gameObject()
                      ->AddComponent<UIKillCounter>();
    tally->killCounterPrefab = MakeTallyItem;
    tally->itemSpacing = 84.0f;
    ui->UiKillCounter = tally;
    auto* countdown =
        ui::Element("UiTimeCountdown", root, ui::Fill())->gameObject()->AddComponent<UiTimeCountdown>();
    BuildCountdown(countdown);
    countdown->gameObject()->SetActive(false);
    ui->UiTimeCountdown = countdown;
    ui->ObjTutHand = BuildTutHand(root);
    ui->ObjTutHand->SetActive(false);

    // The screens, closed until the flow opens them.
    ui->UiMainLobby = Screen<UiMainLobby>("UiMainLobby", root);
    ui->UiShowRole = Screen<UiShowRole>("UiShowRole", root);
    BuildShowRole(ui->UiShowRole.get());
    for (UICanvas* screen :
         {static_cast<UICanvas*>(ui->UiMainLobby.get()), static_cast<UICanvas*>(ui->UiShowRole.get())}) {
        screen->gameObject()->SetActive(false);
    }
    ui->Loading = BuildLoading(root);
    ui->Loading->SetActive(false);
    return ui;
}

namespace {

engine::GameObject* MakeWaitingCanvas() {
    engine::Canvas* canvas = engine::Canvas::Create("WaitingCanvas", nullptr, 110);
    Transform* t = canvas->transform();
    ui::Panel("Shade", t, ui::Fill(), ui::Rgb(0x000000, 0.55f), ui::Shape::Plain, true);
    engine::Image* spinner =
        ui::Panel("Spinner", t, {kCentre, kCentre, {0, 60}, {110, 110}}, kGold, ui::Shape::Rounded);
    engine::Text* text = ui::Label("Text", t, {kCentre, kCentre, {0, -90}, {900, 100}}, "", 56);
    auto* waiting = canvas->gameObject()->AddComponent<WaitingCanvas>();
    waiting->text = text;
    waiting->spinner = spinner->rectTransform();
    return canvas->gameObject();
}

engine::GameObject* MakePopupDialogCanvas() {
    engine::Canvas* canvas = engine::Canvas::Create("PopupDialogCanvas", nullptr, 100);
    Transform* t = canvas->transform();
    ui::Panel("Shade", t, ui::Fill(), ui::Rgb(0x000000, 0.55f), ui::Shape::Plain, true);
    engine::Image* box =
        ui::Panel("Box", t, {kCentre, kCentre, {}, {780, 420}}, ui::Rgb(0xFFFFFF), ui::Shape::Rounded, true);
    engine::Text* text =
        ui::Label("Text", box->transform(), {kTop, kTop, {0, -70}, {700, 140}}, "", 64, ui::Rgb(0x1B1B2F));
    text->outline = false;
    engine::Button* close = ui::TextButton("BtnClose", box->transform(),
                                           {{0.5f, 0}, {0.5f, 0}, {0, 50}, {300, 120}}, "OK", 60, kCrew);
    auto* dialog = canvas->gameObject()->AddComponent<PopupDialogCanvas>();
    dialog->text = text;
    dialog->btnClose = close;
    return canvas->gameObject();
}

} // namespace

void RegisterUiTemplates(engine::World& world) {
    world.RegisterTemplate(std::string(WaitingCanvas::kSingleton.Name), MakeWaitingCanvas);
    world.RegisterTemplate(std::string(PopupDialogCanvas::kSingleton.Name), MakePopupDialogCanvas);
}
