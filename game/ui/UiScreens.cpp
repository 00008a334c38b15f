/*
 * Builds the game's user interface in code. BuildUiController makes the root canvas, then the HUD
 * and the screens below it, and stores each one in the controller's fields. The Build functions
 * each take a component already attached to an element, create its children and fill in its
 * references, so the screen classes never search for their parts by name. Most of the parts start
 * inactive until the game flow shows them. RegisterUiTemplates separately hands the world three
 * functions that make standalone canvases on request.
 */
#include "game/ui/UiScreens.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "game/ui/PopupDialogCanvas.h"
#include "game/ui/PopupRateGame.h"
#include "game/ui/TutHand.h"
#include "game/ui/UiButtons.h"
#include "game/ui/UiController.h"
#include "game/ui/UiWidgets.h"
#include "game/ui/WaitingCanvas.h"

using engine::Color;
using engine::Transform;
using engine::Vector2;
using ui::Place;

namespace {

// Anchors and pivots are shares of the width and height counted from the bottom left, so a part
// placed at kTop needs a negative y to come down into view.
const Vector2 kTop{0.5f, 1.0f};
const Vector2 kCentre{0.5f, 0.5f};
const Color kInk = ui::Rgb(0x1B1B2F, 0.72f);
const Color kCrew = ui::Rgb(0x2F80ED);
const Color kImposter = ui::Rgb(0xE0413C);
const Color kGold = ui::Rgb(0xFFC629);

// Adds a T on a new element that fills the parent. The element has no children yet and is left
// active, so the caller still has to build the screen's content and switch it off.
template <typename T>
T* Screen(const char* name, Transform* parent) {
    return ui::Element(name, parent, ui::Fill())->gameObject()->AddComponent<T>();
}

void BuildTop(UiTop* top) {
    Transform* t = top->transform();
    // The gold: a coin and the balance, top left.
    engine::Image* goldBack =
        ui::Panel("Gold", t, {{0, 1}, {0, 1}, {30, -30}, {330, 110}}, kInk, ui::Shape::Rounded);
    // The coin's centre is 55 in from the left edge, so at 80 wide it covers 15 to 95 and leaves a
    // gap of 20 before the balance starts at 115.
    engine::Image* coin = ui::Panel("Coin", goldBack->transform(),
                                    {{0, 0.5f}, {0.5f, 0.5f}, {55, 0}, {80, 80}}, kGold, ui::Shape::Round);
    ui::Label("Mark", coin->transform(), ui::Fill(), "$", 52, ui::Rgb(0xB07800));
    top->transCoin = coin->rectTransform();
    top->txtGold = ui::Label("TxtGold", goldBack->transform(), {{0, 0.5f}, {0, 0.5f}, {115, 0}, {200, 90}},
                             "0", 60, Color::white(), engine::TextAnchor::MiddleLeft);
    // The settings button, top right.
    top->btnSetting =
        ui::TextButton("BtnSetting", t, {{1, 1}, {1, 1}, {-30, -30}, {170, 130}}, "设置", 52, kInk);
    // The key slots: above the top edge until a key drops them into view.
    engine::Image* keys =
        ui::Panel("Keys", t, {kTop, {0.5f, 1.0f}, {0, 135}, {330, 120}}, kInk, ui::Shape::Rounded);
    // With its pivot on its top edge, y 135 and a height of 120, the row lies between 15 and 135
    // above the screen's edge. UiTop gets the rect so that it can move the row.
    top->objKey = keys->rectTransform();
    // The centres fall at -100, 0 and 100, so slots 80 wide stand 20 apart. The list runs from
    // left to right.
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
    // The track and the fill below share one place and size, so a full bar covers the track
    // exactly.
    ui::Panel("Bar", back->transform(), {{0.5f, 0}, {0.5f, 0}, {0, 22}, {280, 22}}, ui::Rgb(0x000000, 0.45f),
              ui::Shape::Rounded);
    engine::Image* fill = ui::Panel("TimeRunner", back->transform(),
                                    {{0.5f, 0}, {0.5f, 0}, {0, 22}, {280, 22}}, ui::Rgb(0xFF8A3D));
    // fillAmount only cuts the image in Filled mode. Growing from the left, 0.5 shows the first
    // 140 of the 280 units. SetLayout on the clock sets the amount from the elapsed share of the
    // level's time.
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    fill->fillOrigin = engine::Image::Left;
    fill->fillAmount = 0.0f;
    clock->imgTimeRunner = fill;
}

// Serves as the tally's prefab: UIKillCounter is given this function, so each call must return a
// fresh item under the parent it is passed.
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
    // The second bar is a child of this one, so its 90 degrees add to these 45 and the two cross
    // at right angles. Switching this one object on or off shows or hides the whole cross.
    cross->transform()->SetLocalEulerAngles({0, 0, 45});
    engine::Image* other = ui::Panel("Bar", cross->transform(), {kCentre, kCentre, {}, {86, 16}}, kImposter);
    other->transform()->SetLocalEulerAngles({0, 0, 90});
    item->imgDead = cross;
    // A new item starts as a hider still in play, without its cross.
    cross->gameObject()->SetActive(false);
    return item;
}

void BuildCountdown(UiTimeCountdown* countdown) {
    Transform* t = countdown->transform();
    countdown->txtTitle =
        ui::Label("TxtTitle", t, {kCentre, kCentre, {0, 380}, {900, 120}}, UiTimeCountdown::TitleSeek, 80);
    engine::Image* disc =
        ui::Panel("Disc", t, {kCentre, kCentre, {0, 200}, {240, 240}}, kInk, ui::Shape::Round);
    // The number is a child of the disc and fills it, so it stays centred if the disc is moved or
    // scaled.
    countdown->txtTime = ui::Label("TxtTime", disc->transform(), ui::Fill(), "3", 170, kGold);
}

void BuildShowRole(UiShowRole* role) {
    Transform* t = role->transform();
    // Its own background takes the pointer while the reveal is up.
    ui::Panel("Shade", t, ui::Fill(), ui::Rgb(0x000000, 0.35f), ui::Shape::Plain, true);
    // Describes what differs between the two roles. `list` points at the role's own vector, so one
    // loop body can fill either of them.
    struct Side {
        Color color;
        const char* title;
        const char* line;
        std::vector<engine::Ref<engine::GameObject>>* list;
    };
    const Side sides[] = {{kCrew, "躲藏者", "藏好，不被找到", &role->listObjCrew},
                          {kImposter, "寻找者", "找到所有人", &role->listObjImposter}};
    // Both sides are built at the same spot and start hidden, so switching on the objects of one
    // list reveals one role. The shade is in neither list and shows whenever the screen does.
    for (const Side& side : sides) {
        // The width of 0 is added to anchors running from x 0 to x 1, so the band spans the screen
        // at any width and is 520 high.
        engine::Image* band =
            ui::Panel("Band", t, {{0, 0.5f}, kCentre, {0, 60}, {0, 520}, {1, 0.5f}}, side.color);
        engine::Image* disc =
            ui::Panel("Badge", t, {kCentre, kCentre, {0, 420}, {260, 260}}, Color::white(), ui::Shape::Round);
        ui::Panel("Eye", disc->transform(), {kCentre, kCentre, {}, {120, 120}}, side.color, ui::Shape::Round);
        engine::Text* title =
            ui::Label("Title", t, {kCentre, kCentre, {0, 130}, {1000, 200}}, side.title, 150);
        engine::Text* line = ui::Label("Line", t, {kCentre, kCentre, {0, -60}, {1000, 100}}, side.line, 64);
        // The eye is left out because it is the badge's child and follows it.
        for (engine::GameObject* go :
             {band->gameObject(), disc->gameObject(), title->gameObject(), line->gameObject()}) {
            side.list->emplace_back(go);
            go->SetActive(false);
        }
    }
}

// The shade takes the pointer, so nothing behind it can be tapped while the game loads. The text
// is its child, so the returned object controls the whole overlay.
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
        // The points are empty elements that only mark positions. The first and last are the same
        // spot, {0, 60}, which is also where the finger is built, so the path closes without a
        // jump.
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

const Color kPanel = ui::Rgb(0x26264A, 0.96f);
const Color kGreen = ui::Rgb(0x3CC37A);
const Color kOrange = ui::Rgb(0xFF8A3D);
const Color kGrey = ui::Rgb(0x5A6078);
const Color kBrown = ui::Rgb(0xA8642A);

// A dim behind a popup that takes every tap outside its box.
engine::Image* Shade(Transform* t, float alpha = 0.6f) {
    // Callers create the shade before the box, which puts the box in front of the dim. The last
    // argument makes it take the pointer; without it, taps would reach what lies behind the popup.
    return ui::Panel("Shade", t, ui::Fill(), ui::Rgb(0x000000, alpha), ui::Shape::Plain, true);
}

// A popup's box, the part that pops in.
engine::Image* Box(UICanvas* screen, Vector2 size, Vector2 at = {}) {
    // The box takes the pointer as well, so a tap on its empty area does not count as one on the
    // shade. That matters in BuildStandIn, where the shade is itself a button.
    engine::Image* box =
        ui::Panel("Box", screen->transform(), {kCentre, kCentre, at, size}, kPanel, ui::Shape::Rounded, true);
    // Each screen has a single `panel`, so a second Box on the same screen would replace the first
    // as the part that pops in.
    screen->panel = box->rectTransform();
    return box;
}

// A button with a small "video" badge in its top-left corner.
engine::Button* VideoButton(const char* name, Transform* parent, const Place& place, const char* caption,
                            Color color) {
    engine::Button* button = ui::TextButton(name, parent, place, caption, 60, color);
    // The badge is centred near the corner and sticks out of the button: at 96x60 and offset {20,
    // -10} it reaches 28 past the left edge and 20 above the top.
    engine::Image* badge =
        ui::Panel("Video", button->transform(), {{0, 1}, {0.5f, 0.5f}, {20, -10}, {96, 60}},
                  ui::Rgb(0xE0413C), ui::Shape::Rounded);
    ui::Label("Text", badge->transform(), ui::Fill(), "视频", 34);
    return button;
}

// An item icon: a disc of the item's colour with its name under it.
engine::Image* Icon(const char* name, Transform* parent, const Place& place, engine::Text** caption) {
    // `caption` must point at a valid pointer, as it is written without a check. The label starts
    // empty, and its owner fills in the item's name later.
    engine::Image* disc = ui::Panel(name, parent, place, kGold, ui::Shape::Round);
    // Offset and size follow the disc's, so the highlight keeps its look at any scale: a disc of
    // 200 gets a shine of 50x50 at {-36, 36}.
    ui::Panel("Shine", disc->transform(),
              {kCentre,
               kCentre,
               {-place.size.x * 0.18f, place.size.y * 0.18f},
               {place.size.x * 0.25f, place.size.y * 0.25f}},
              ui::Rgb(0xFFFFFF, 0.55f), ui::Shape::Round);
    *caption = ui::Label("Caption", disc->transform(), {{0.5f, 0}, {0.5f, 1}, {0, -6}, {360, 70}}, "", 46);
    return disc;
}

// Three key slots in a row on a dark band, the row's top centre at `at` from the parent's top.
std::vector<engine::Ref<engine::Image>> KeyRow(Transform* parent, Vector2 at, float slot) {
    // For a slot of 100 the band is 360x130, and the keys are 90 wide with centres at -110, 0 and
    // 110. That leaves 20 between keys and 25 at each end.
    engine::Image* back =
        ui::Panel("Keys", parent, {kTop, kTop, at, {slot * 3 + 60, slot + 30}}, kInk, ui::Shape::Rounded);
    std::vector<engine::Ref<engine::Image>> keys;
    for (int i = 0; i < 3; ++i) {
        keys.emplace_back(ui::Panel(
            "Key", back->transform(),
            {kCentre, kCentre, {static_cast<float>(i - 1) * (slot + 10), 0}, {slot - 10, slot - 10}},
            UiTop::KeyEmpty, ui::Shape::Round));
    }
    return keys;
}

// Leaves btnSetting unset, which the lobby allows. The settings popup is opened from the top bar
// instead.
void BuildLobby(UiMainLobby* lobby) {
    Transform* t = lobby->transform();
    // The text is only a first value: Init replaces it with the player's level when the lobby is
    // enabled.
    lobby->txtCurentLevel =
        ui::Label("TxtCurentLevel", t, {kTop, kTop, {0, -200}, {900, 140}}, "关卡 1", 110);
    // Slots are listed from left to right, and SetLayoutKey lights them from index 0, so held keys
    // fill up from the left.
    lobby->listImgKeys = KeyRow(t, {0, -330}, 100);
    lobby->btnHide =
        ui::TextButton("BtnHide", t, {{0.5f, 0}, {0.5f, 0}, {0, 300}, {640, 210}}, "开始游戏", 100, kGreen);
    lobby->btnLuckySpin =
        ui::TextButton("BtnLuckySpin", t, {{0, 0.5f}, {0, 0.5f}, {30, 120}, {230, 170}}, "转盘", 64, kOrange);
    lobby->btnSkin =
        ui::TextButton("BtnSkin", t, {{1, 0.5f}, {1, 0.5f}, {-30, 120}, {230, 170}}, "商店", 64, kCrew);
}

void BuildSetting(UISetting* setting) {
    Transform* t = setting->transform();
    Shade(t);
    engine::Image* box = Box(setting, {860, 1000});
    Transform* b = box->transform();
    ui::Label("Title", b, {kTop, kTop, {0, -60}, {700, 130}}, "设置", 96);
    // `button` and `text` point at the setting's own fields, so the loop below fills them in
    // directly. A new switch needs a row here and two such fields.
    struct Row {
        const char* name;
        float y;
        engine::Ref<engine::Button>* button;
        engine::Ref<engine::Text>* text;
    };
    for (const Row& row : {Row{"音乐", 190, &setting->btnMusic, &setting->txtMusic},
                           Row{"音效", 20, &setting->btnSound, &setting->txtSound}}) {
        // The pivot is at the label's left edge, so both names start at x -330 whatever their
        // length. They end at -30, and the toggles begin at 20.
        ui::Label("Name", b, {kCentre, {0, 0.5f}, {-330, row.y}, {300, 130}}, row.name, 72, Color::white(),
                  engine::TextAnchor::MiddleLeft);
        // TextButton returns only the button, so its label is looked up among the children.
        // UISetting needs that label to change the caption; On is just the first value.
        engine::Button* toggle = ui::TextButton("Toggle", b, {kCentre, kCentre, {170, row.y}, {300, 140}},
                                                UISetting::On, 68, kGreen);
        *row.button = toggle;
        *row.text = toggle->gameObject()->GetComponentInChildren<engine::Text>();
    }
    setting->btnRateUs =
        ui::TextButton("BtnRateUs", b, {kCentre, kCentre, {0, -170}, {640, 140}}, "给我们评分", 64, kOrange);
    setting->btnClose =
        ui::TextButton("BtnClose", b, {{0.5f, 0}, {0.5f, 0}, {0, 60}, {640, 140}}, "关闭", 64, kGrey);
}

void BuildWin(UiWin* win) {
    Transform* t = win->transform();
    Shade(t, 0.55f);
    engine::Image* box = Box(win, {940, 1300}, {0, 40});
    Transform* b = box->transform();
    engine::RectTransform* fx = ui::Element("Fx", b, {kTop, kTop, {0, -40}, {900, 200}});
    for (Vector2 p : {Vector2{-300, -20}, Vector2{300, -20}, Vector2{-220, 50}, Vector2{220, 50}}) {
        // A plain square turned by 45 degrees reads as a diamond. The four are placed in mirrored
        // pairs.
        engine::Image* sparkle =
            ui::Panel("Sparkle", fx->transform(), {kCentre, kCentre, p, {56, 56}}, kGold);
        sparkle->transform()->SetLocalEulerAngles({0, 0, 45});
    }
    // The sparkles have one parent so that the effect can be switched as a whole.
    win->objFx = fx->gameObject();
    ui::Label("Title", b, {kTop, kTop, {0, -50}, {800, 170}}, "胜利", 150, kGold);
    engine::Image* coinLine =
        ui::Panel("Coins", b, {kTop, kTop, {0, -250}, {560, 150}}, kInk, ui::Shape::Rounded);
    engine::Image* coin = ui::Panel("Coin", coinLine->transform(), {{0, 0.5f}, kCentre, {85, 0}, {100, 100}},
                                    kGold, ui::Shape::Round);
    ui::Label("Mark", coin->transform(), ui::Fill(), "$", 64, ui::Rgb(0xB07800));
    win->txtCoin =
        ui::Label("TxtCoin", coinLine->transform(), {kCentre, kCentre, {50, 0}, {380, 130}}, "+0", 96);
    // The reward bar: the item earned by wins, how far it is.
    engine::Text* iconCaption = nullptr;
    // Icon writes a raw pointer while the screen keeps a Ref, hence the local variable in between.
    win->iconReward = Icon("IconReward", b, {kCentre, kCentre, {0, 130}, {200, 200}}, &iconCaption);
    win->txtIconReward = iconCaption;
    // As a child of the icon, this text moves and hides along with it.
    win->txtCoinReward = ui::Label("TxtCoinReward", win->iconReward->transform(),
                                   {kCentre, kCentre, {170, 60}, {200, 80}}, "+0", 56, kGold);
    ui::Panel("BarBack", b, {kCentre, kCentre, {0, -70}, {680, 56}}, ui::Rgb(0x000000, 0.45f),
              ui::Shape::Rounded);
    // At 660x40 on a back of 680x56, the fill leaves a rim of 10 at the ends and 8 above and
    // below. Half progress shows 330 units.
    engine::Image* fill = ui::Panel("ImgProcessReward", b, {kCentre, kCentre, {0, -70}, {660, 40}}, kGreen);
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    fill->fillOrigin = engine::Image::Left;
    fill->fillAmount = 0.0f;
    win->imgProcessReward = fill;
    win->txtProcessReward =
        ui::Label("TxtProcessReward", b, {kCentre, kCentre, {0, -150}, {400, 90}}, "0%", 64);
    // Offsets count up from the box's bottom edge: btnNoThank covers 50 to 200 and this button 230
    // to 400, a gap of 30.
    win->btnX3Coin =
        VideoButton("BtnX3Coin", b, {{0.5f, 0}, {0.5f, 0}, {0, 230}, {660, 170}}, "三倍金币", kOrange);
    win->btnNoThank =
        ui::TextButton("BtnNoThank", b, {{0.5f, 0}, {0.5f, 0}, {0, 50}, {660, 150}}, "下一关", 64, kGrey);
}

void BuildLose(UiLose* lose) {
    Transform* t = lose->transform();
    Shade(t, 0.6f);
    engine::Image* box = Box(lose, {900, 900}, {0, 40});
    Transform* b = box->transform();
    ui::Label("Title", b, {kTop, kTop, {0, -60}, {800, 170}}, "失败", 150, kImposter);
    ui::Label("Line", b, {kTop, kTop, {0, -250}, {800, 100}}, "被抓住了", 72);
    // Despite its name this is the revive button: UiLose wires it to OnClickBtnRevive.
    lose->btnSkipLevel =
        VideoButton("BtnSkipLevel", b, {{0.5f, 0}, {0.5f, 0}, {0, 240}, {660, 170}}, "复活", kGreen);
    lose->btnRetry =
        ui::TextButton("BtnRetry", b, {{0.5f, 0}, {0.5f, 0}, {0, 60}, {660, 150}}, "重试", 64, kGrey);
}

void BuildRewardPopup(PopupRewardEndGame* popup) {
    Transform* t = popup->transform();
    Shade(t, 0.65f);
    engine::Image* box = Box(popup, {880, 1050});
    Transform* b = box->transform();
    ui::Label("Title", b, {kTop, kTop, {0, -60}, {800, 150}}, "奖励", 120, kGold);
    engine::RectTransform* rewards = ui::Element("Rewards", b, {kCentre, kCentre, {0, 120}, {400, 400}});
    // Groups the icon and its caption under one object. txtCoinReplace hangs on the box instead,
    // so it can stay visible while this group is hidden.
    popup->objParentRewards = rewards->gameObject();
    engine::Text* caption = nullptr;
    popup->imgIcon = Icon("ImgIcon", rewards->transform(), {kCentre, kCentre, {0, 40}, {280, 280}}, &caption);
    popup->txtIcon = caption;
    popup->txtCoinReplace =
        ui::Label("TxtCoinReplace", b, {kCentre, kCentre, {0, -160}, {500, 100}}, "+0", 80, kGold);
    popup->btnVideo =
        VideoButton("BtnVideo", b, {{0.5f, 0}, {0.5f, 0}, {0, 230}, {640, 170}}, "领取", kGreen);
    popup->btnClose =
        ui::TextButton("BtnClose", b, {{0.5f, 0}, {0.5f, 0}, {0, 50}, {640, 150}}, "放弃", 64, kGrey);
    // Covers 140 to 310 from the bottom and so overlaps both btnVideo (230 to 400) and btnClose
    // (50 to 200). It is an alternative to that pair, not a third choice beside it.
    popup->btnClaim =
        ui::TextButton("BtnClaim", b, {{0.5f, 0}, {0.5f, 0}, {0, 140}, {640, 170}}, "领取", 72, kGreen);
}

ItemChest* BuildChest(Transform* parent, Vector2 at) {
    engine::RectTransform* slot = ui::Element("ItemChest", parent, {kCentre, kCentre, at, {250, 230}});
    auto* chest = slot->gameObject()->AddComponent<ItemChest>();
    Transform* s = slot->transform();
    // The coin pile and the item icon take nearly the same place, since they are alternative
    // contents of one chest.
    engine::Image* pile =
        ui::Panel("RewardCoin", s, {kCentre, kCentre, {0, 30}, {130, 130}}, kGold, ui::Shape::Round);
    ui::Label("Mark", pile->transform(), ui::Fill(), "$", 80, ui::Rgb(0xB07800));
    chest->objRewardCoin = pile->gameObject();
    engine::Text* caption = nullptr;
    chest->imgIconReward = Icon("IconReward", s, {kCentre, kCentre, {0, 40}, {130, 130}}, &caption);
    chest->txtIconReward = caption;
    // Smaller than Icon's usual 46, because the slot is only 250 wide and has neighbours on either
    // side.
    caption->fontSize = 36;
    chest->txtAmountCoin =
        ui::Label("TxtAmountCoin", s, {{0.5f, 0}, {0.5f, 0}, {0, 10}, {250, 70}}, "+0", 56, kGold);
    // Created after the contents and filling the slot, the closed chest lies over them, and hiding
    // it uncovers the prize. The lock is its child and goes with it.
    engine::Button* closed = ui::TextButton("BtnChest", s, ui::Fill(), "宝箱", 60, kBrown);
    engine::Image* lock = ui::Panel("Lock", closed->transform(), {{0.5f, 0}, kCentre, {0, 40}, {60, 60}},
                                    kGold, ui::Shape::Round);
    (void)lock;
    chest->btnChest = closed;
    return chest;
}

void BuildChestKey(PopupChestKey* popup) {
    Transform* t = popup->transform();
    Shade(t, 0.7f);
    engine::Image* box = Box(popup, {1000, 1640});
    Transform* b = box->transform();
    ui::Label("Title", b, {kTop, kTop, {0, -50}, {800, 130}}, "宝箱", 110, kGold);
    engine::Text* caption = nullptr;
    popup->imgIconReward = Icon("ImgIconReward", b, {kTop, kTop, {-250, -230}, {200, 200}}, &caption);
    popup->txtIconReward = caption;
    ui::Label("Prize", b, {kTop, kTop, {-250, -170}, {300, 60}}, "大奖", 48, kGold);
    popup->listImageKeys = KeyRow(b, {200, -200}, 100);
    for (int i = 0; i < 9; ++i) {
        // Chests are listed row by row from the top left, using integer division. For i = 5 the
        // column is 5 % 3 - 1 = 1 and the row 5 / 3 = 1, giving {280, -30}, and the shift below
        // makes it {280, -170}.
        const Vector2 at{static_cast<float>(i % 3 - 1) * 280.0f, 230.0f - static_cast<float>(i / 3) * 260.0f};
        popup->listChest.emplace_back(BuildChest(b, at + Vector2{0, -140}));
    }
    popup->btnVideo =
        VideoButton("BtnVideo", b, {{0.5f, 0}, {0.5f, 0}, {0, 210}, {640, 150}}, "+3 钥匙", kGreen);
    // Has the same place and size as btnVideo, so only one of the two should be active at a time.
    popup->btnDone =
        ui::TextButton("BtnDone", b, {{0.5f, 0}, {0.5f, 0}, {0, 210}, {640, 150}}, "完成", 64, kGreen);
    popup->btnClose =
        ui::TextButton("BtnClose", b, {{0.5f, 0}, {0.5f, 0}, {0, 40}, {640, 150}}, "关闭", 64, kGrey);
}

// A popup that stands in for a screen still to come: its name and a close button.
UICanvasPopup* BuildStandIn(const char* name, const char* title, Transform* root) {
    auto* popup = Screen<UICanvasPopup>(name, root);
    Transform* t = popup->transform();
    engine::Image* shade = Shade(t);
    // The shade is also a button here, handed to the popup as btnBG, so a tap outside the box can
    // be told from one inside it.
    popup->btnBG = shade->gameObject()->AddComponent<engine::Button>();
    engine::Image* box = Box(popup, {820, 700});
    Transform* b = box->transform();
    ui::Label("Title", b, {kTop, kTop, {0, -70}, {700, 140}}, title, 100, kGold);
    ui::Label("Line", b, {kCentre, kCentre, {0, 20}, {700, 100}}, "即将推出", 68);
    engine::Button* close =
        ui::TextButton("BtnClose", b, {{0.5f, 0}, {0.5f, 0}, {0, 60}, {560, 150}}, "关闭", 64, kGrey);
    // The button goes through OnBackPressed, the popup's own handler for back, so both ways of
    // leaving behave alike.
    close->onClick.Subscribe(popup, [popup] { popup->OnBackPressed(); });
    return popup;
}

} // namespace

// The order of the steps matters: a screen must exist before another is given a reference to it,
// and children are added before the screen is switched off.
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
    // The clock starts hidden and is shown by its ActiveUI. The top bar and the tally are left
    // active.
    clock->gameObject()->SetActive(false);
    ui->UiRemainTimeToPlay = clock;
    auto* tally = ui::Element("UiKillCounter", root, {kTop, kTop, {0, -385}, {1000, 80}})
                      ->gameObject()
                      ->AddComponent<UIKillCounter>();
    // This is the function itself, not a built item, so the tally can make as many faces as it
    // needs.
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
    BuildLobby(ui->UiMainLobby.get());
    // The lobby reaches the wheel, the shop and the chest popup through this. Without it,
    // ActiveMainLobby could not tell that the chest popup is open and would show the lobby over
    // it.
    ui->UiMainLobby->uiController = ui;
    ui->UiShowRole = Screen<UiShowRole>("UiShowRole", root);
    BuildShowRole(ui->UiShowRole.get());
    ui->UiWin = Screen<UiWin>("UiWin", root);
    BuildWin(ui->UiWin.get());
    ui->UiWin->uiController = ui;
    ui->UiLose = Screen<UiLose>("UiLose", root);
    BuildLose(ui->UiLose.get());
    ui->PopupChestKey = Screen<PopupChestKey>("PopupChestKey", root);
    BuildChestKey(ui->PopupChestKey.get());
    // Copies the reference, so the lobby has to be built before this line. The popup needs it to
    // bring the lobby back on closing.
    ui->PopupChestKey->uiMainLobby = ui->UiMainLobby;
    ui->PopupRewardEndGame = Screen<PopupRewardEndGame>("PopupRewardEndGame", root);
    BuildRewardPopup(ui->PopupRewardEndGame.get());
    ui->LuckeyWheel = BuildStandIn("LuckeyWheel", "幸运转盘", root);
    ui->ShopCharater = BuildStandIn("ShopCharater", "商店", root);
    ui->UISetting = Screen<UISetting>("UISetting", root);
    BuildSetting(ui->UISetting.get());
    // The handler captures a Ref of its own, so a tap after the popup is destroyed finds null and
    // does nothing.
    const engine::Ref<UISetting> setting = ui->UISetting;
    ui::OnClick(top->btnSetting.get(), ui, [setting] {
        if (UISetting* s = setting.get()) {
            s->Open();
        }
    });
    for (UICanvas* screen :
         {static_cast<UICanvas*>(ui->UiMainLobby.get()), static_cast<UICanvas*>(ui->UiShowRole.get()),
          static_cast<UICanvas*>(ui->UiWin.get()), static_cast<UICanvas*>(ui->UiLose.get()),
          static_cast<UICanvas*>(ui->PopupChestKey.get()),
          static_cast<UICanvas*>(ui->PopupRewardEndGame.get()), ui->LuckeyWheel.get(), ui->ShopCharater.get(),
          static_cast<UICanvas*>(ui->UISetting.get())}) {
        screen->gameObject()->SetActive(false);
    }
    // Built last so that it lies in front of the screens. It is a bare GameObject and not a
    // UICanvas, so it is switched off separately from the list above.
    ui->Loading = BuildLoading(root);
    ui->Loading->SetActive(false);
    return ui;
}

namespace {

engine::GameObject* MakeWaitingCanvas() {
    // A template function takes no arguments, so there is no scene to pass, unlike for the main
    // canvas.
    engine::Canvas* canvas = engine::Canvas::Create("WaitingCanvas", nullptr, 110);
    Transform* t = canvas->transform();
    ui::Panel("Shade", t, ui::Fill(), ui::Rgb(0x000000, 0.55f), ui::Shape::Plain, true);
    engine::Image* spinner =
        ui::Panel("Spinner", t, {kCentre, kCentre, {0, 60}, {110, 110}}, kGold, ui::Shape::Rounded);
    // Left empty, as the message is set through the component's `text` when the canvas is used.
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
    // The box takes the pointer too, and only the button below is given to the dialog for closing
    // it.
    engine::Image* box =
        ui::Panel("Box", t, {kCentre, kCentre, {}, {780, 420}}, ui::Rgb(0xFFFFFF), ui::Shape::Rounded, true);
    engine::Text* text =
        ui::Label("Text", box->transform(), {kTop, kTop, {0, -70}, {700, 140}}, "", 64, ui::Rgb(0x1B1B2F));
    // The text is dark on a white box and needs no outline to stand out.
    text->outline = false;
    engine::Button* close = ui::TextButton("BtnClose", box->transform(),
                                           {{0.5f, 0}, {0.5f, 0}, {0, 50}, {320, 140}}, "OK", 64, kCrew);
    auto* dialog = canvas->gameObject()->AddComponent<PopupDialogCanvas>();
    dialog->text = text;
    dialog->btnClose = close;
    return canvas->gameObject();
}

engine::GameObject* MakePopupRateGame() {
    engine::Canvas* canvas = engine::Canvas::Create("PopupRateGame", nullptr, 90);
    Transform* t = canvas->transform();
    ui::Panel("Shade", t, ui::Fill(), ui::Rgb(0x000000, 0.6f), ui::Shape::Plain, true);
    engine::Image* box = ui::Panel("Box", t, {kCentre, kCentre, {}, {940, 760}}, ui::Rgb(0x26264A, 0.97f),
                                   ui::Shape::Rounded, true);
    Transform* b = box->transform();
    ui::Label("Title", b, {kTop, kTop, {0, -60}, {860, 130}}, "给我们评分", 96, kGold);
    auto* rate = canvas->gameObject()->AddComponent<PopupRateGame>();
    for (int i = 0; i < 5; ++i) {
        // The star must take the pointer because the button is added to this very image. Five
        // stars 150 wide are centred from -340 to 340 in steps of 170, leaving 20 between them.
        engine::Image* star =
            ui::Panel("Star", b, {kCentre, kCentre, {static_cast<float>(i - 2) * 170.0f, 40}, {150, 150}},
                      PopupRateGame::StarEmpty, ui::Shape::Round, true);
        ui::Label("Mark", star->transform(), ui::Fill(), "★", 90, ui::Rgb(0xFFFFFF));
        // Both lists grow in the same pass, so index i means the same star in each. Anything that
        // adds or reorders stars has to keep them in step.
        rate->listImgStar.emplace_back(star);
        rate->listBtnStar.emplace_back(star->gameObject()->AddComponent<engine::Button>());
    }
    rate->btnConfirm = ui::TextButton("BtnConfirm", b, {{0.5f, 0}, {0.5f, 0}, {0, 60}, {600, 150}}, "确定",
                                      72, ui::Rgb(0x3CC37A));
    return canvas->gameObject();
}

} // namespace

// Passes on only the functions, so no canvas is made here. The names come from each class's
// kSingleton, which keeps template and class matched if a name changes.
void RegisterUiTemplates(engine::World& world) {
    world.RegisterTemplate(std::string(WaitingCanvas::kSingleton.Name), MakeWaitingCanvas);
    world.RegisterTemplate(std::string(PopupDialogCanvas::kSingleton.Name), MakePopupDialogCanvas);
    world.RegisterTemplate(std::string(PopupRateGame::kSingleton.Name), MakePopupRateGame);
}
