/*
 * Registers a folder's level files as build scenes and turns them into game objects. Each scene is
 * made in two stages: Prepare reads, parses and validates the file and builds its navigation mesh
 * on a worker thread, then Build runs on the main thread, activates the mesh, checks navigation
 * and creates the objects. A PreparedLevel passes between them as an untyped shared pointer and
 * carries either the results or an error text. The level's number, taken from its file name, is
 * also its build index. Once the objects exist, the current world's handler is called.
 */
#include "game/content/LevelScenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"
#include "engine/level/LevelBuilder.h"
#include "engine/navigation/NavMesh.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/storage/Json.h"
#include "game/art/Art.h"
#include "game/collectibles/MapFeatures.h"
#include "game/collectibles/Puddle.h"
#include "game/collectibles/SceneEffects.h"
#include "game/collectibles/TeleportationHole.h"
#include "game/content/LevelValidator.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

using engine::Format;
using engine::GameObject;
using engine::LevelBuilder;
using engine::LevelProp;
using engine::Log;
using engine::Vector3;

namespace {

// The current world's hook: a world that ends takes its handler with it.
struct LevelBuiltHook {
    LevelScenes::LevelBuiltHandler handler;
};

// Returns a reference into the current world's service, so SetLevelBuiltHandler and Build meet
// only when the same world is current for both.
LevelScenes::LevelBuiltHandler& Handler() {
    return engine::World::Current().Service<LevelBuiltHook>().handler;
}

// What the worker thread hands to the main thread: a level and its mesh, or why not.
struct PreparedLevel {
    // Level and navMesh are set together on success; otherwise both stay empty and error says why.
    std::optional<LevelData> level;
    std::shared_ptr<engine::NavMeshData> navMesh;
    std::string error;
};

// Leaves the scene and the active mesh alone, since it runs on the worker thread. The shared
// pointer to void still destroys a PreparedLevel properly, but Build casts it back unchecked, so
// the two must agree on the type.
std::shared_ptr<void> Prepare(const std::string& path) {
    auto prepared = std::make_shared<PreparedLevel>();
    engine::Result<LevelData> level = LevelScenes::LoadPlayableLevel(path);
    if (!level) {
        prepared->error = level.error().reason;
        return prepared;
    }
    engine::Result<std::shared_ptr<engine::NavMeshData>> mesh = LevelScenes::BuildNavMesh(*level);
    if (!mesh) {
        prepared->error = Format("{0}: no navigation mesh: {1}", path, mesh.error().reason);
        return prepared;
    }
    // Moved only now, because BuildNavMesh above still reads the level.
    prepared->level = std::move(*level);
    prepared->navMesh = std::move(*mesh);
    return prepared;
}

// Starts each message with a newline so the list can follow "validation error(s):" directly.
// Issues of lower severity are left out.
std::string IssueList(const std::vector<LevelIssue>& issues) {
    std::string out;
    for (const LevelIssue& issue : issues) {
        if (issue.severity == LevelIssue::Severity::Error) {
            out += "\n" + issue.message;
        }
    }
    return out;
}

// The checks that need the mesh active; on an error the mesh in use before stays active.
bool PassesNavigationChecks(const PreparedLevel& prepared, std::string& error) {
    // Holding the shared pointer keeps the old mesh alive while the new one is active, so it can
    // be put back.
    const std::shared_ptr<engine::NavMeshData> previous = engine::NavMesh::Active();
    engine::NavMesh::SetActive(prepared.navMesh);
    const std::vector<LevelIssue> issues = LevelValidator::CheckNavigation(*prepared.level);
    const int errors = LevelValidator::ErrorCount(issues);
    // On success the new mesh stays active; Build relies on this and does not set it again.
    if (errors == 0) {
        return true;
    }
    engine::NavMesh::SetActive(previous);
    error = Format("{0}: {1} validation error(s):{2}", prepared.level->fileName, errors, IssueList(issues));
    return false;
}

// On any failure it logs and returns before the first object is made, so the scene gets nothing
// from the level.
void Build(engine::Scene& scene, int buildIndex, const std::shared_ptr<void>& payload) {
    auto* prepared = static_cast<PreparedLevel*>(payload.get());
    std::string error = prepared ? prepared->error : std::string("nothing was prepared");
    // The order of the tests guards the dereferences: PassesNavigationChecks needs a payload with
    // a level. It also writes its reason to error before the log line reads it.
    if (!prepared || !prepared->level || !PassesNavigationChecks(*prepared, error)) {
        Log::Error(Format("Level {0} could not be loaded: {1}", buildIndex, error));
        return;
    }
    LevelScenes::BuildObjects(scene, *prepared->level);
    // Called after BuildObjects so the handler finds the complete level; none may be set.
    if (Handler()) {
        Handler()(scene, *prepared->level);
    }
}

// The number a level file's name ends with; nothing when it has none.
std::optional<int> LevelNumber(const std::string& stem) {
    size_t digits = stem.size();
    // Walks back over the trailing digits: "level_07" stops after the underscore and gives 7. The
    // cast matters because isdigit is undefined for negative char values.
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(stem[digits - 1]))) {
        --digits;
    }
    // At most four digits, which keeps stoi within int. A number such as 1234 passes here and is
    // refused by the range check in FindLevelFiles.
    if (digits == stem.size() || stem.size() - digits > 4) {
        return std::nullopt;
    }
    return std::stoi(stem.substr(digits));
}

GameObject* Group(const char* name, GameObject* root) {
    return GameObject::Create(name, root->transform());
}

LevelProp* AddProp(GameObject* object, engine::PropShape shape, Vector3 size, engine::Color color,
                   const char* style, bool transparent) {
    auto* prop = object->AddComponent<LevelProp>();
    prop->shape = shape;
    prop->size = size;
    prop->color = color;
    prop->style = style;
    prop->castsShadow = false;
    // A colour that is not fully opaque forces transparency, even when the caller passes false, as
    // the vent does.
    prop->transparent = transparent || color.a < 1.0f;
    return prop;
}

} // namespace

// Replaces the current world's handler; there is one per world, not a list.
void LevelScenes::SetLevelBuiltHandler(LevelBuiltHandler handler) {
    Handler() = std::move(handler);
}

// Puts each file in the slot of its number, so paths[i] belongs to level i + 1 whatever other
// files are missing or misnamed. Faults go to problems as text and do not stop the search.
LevelScenes::LevelFiles LevelScenes::FindLevelFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    constexpr int kMaxLevelNumber = 999;
    // Every "*.level" entry, whatever it is: a folder or a broken link keeps its
    // number (and fails to load) so the levels after it keep theirs.
    std::vector<fs::path> entries;
    // With an error code the iterator does not throw, so a folder that cannot be opened gives an
    // empty list.
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".level") {
            entries.push_back(it->path());
        }
    }
    // Directory order is unspecified. Sorting makes the choice between files of the same number
    // repeatable: level_07.level comes before level_7.level and wins.
    std::sort(entries.begin(), entries.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    LevelFiles out;
    std::vector<std::string> byNumber;
    for (const fs::path& entry : entries) {
        const std::string name = entry.filename().string();
        const std::optional<int> number = LevelNumber(entry.stem().string());
        // The upper limit also bounds byNumber, which grows to the highest number found.
        if (!number || *number < 1 || *number > kMaxLevelNumber) {
            out.problems.push_back(Format("{0}: a level file's name must end in its number, 1 to {1} "
                                          "(level_07.level is level 7)",
                                          name, kMaxLevelNumber));
            continue;
        }
        const size_t slot = static_cast<size_t>(*number) - 1;
        if (byNumber.size() <= slot) {
            byNumber.resize(slot + 1);
        }
        if (!byNumber[slot].empty()) {
            out.problems.push_back(Format("{0} and {1} both have number {2}; only {0} is used",
                                          fs::path(byNumber[slot]).filename().string(), name, *number));
            continue;
        }
        byNumber[slot] = entry.string();
    }
    // Gaps get the path their file would have. With levels 1 and 3 present, slot 2 becomes
    // level_02.level, which fails on loading but keeps level 3 at index 3.
    for (size_t i = 0; i < byNumber.size(); ++i) {
        if (byNumber[i].empty()) {
            const std::string expected = Format("level_{0}{1}.level", i + 1 < 10 ? "0" : "", i + 1);
            out.problems.push_back(
                Format("no level file has number {0} ({1}): level {0} cannot be played", i + 1, expected));
            byNumber[i] = (fs::path(folder) / expected).string();
        }
    }
    out.paths = std::move(byNumber);
    return out;
}

std::vector<std::string> LevelScenes::ListLevelFiles(const std::string& folder) {
    return FindLevelFiles(folder).paths;
}

int LevelScenes::RegisterAll(engine::World& world) {
    return RegisterAll(world, engine::ContentPath("levels"));
}

// Registers one scene per slot and returns the number of slots, gaps included. Problems are logged
// and the remaining levels are still registered.
int LevelScenes::RegisterAll(engine::World& world, const std::string& folder) {
    const LevelFiles found = FindLevelFiles(folder);
    const std::vector<std::string>& files = found.paths;
    if (files.empty()) {
        Log::Error(Format("No level files (*.level) in {0}", folder));
    }
    for (const std::string& problem : found.problems) {
        Log::Error(problem);
    }
    for (size_t i = 0; i < files.size(); ++i) {
        const int buildIndex = static_cast<int>(i) + 1;
        const std::string& path = files[i];
        engine::SceneDefinition def;
        def.name = std::filesystem::path(path).stem().string();
        // The path is captured by value, because the list it comes from is gone when the scene is
        // prepared later.
        def.prepare = [path] { return Prepare(path); };
        def.build = [buildIndex](engine::Scene& scene, const std::shared_ptr<void>& payload) {
            Build(scene, buildIndex, payload);
        };
        world.RegisterBuildScene(buildIndex, std::move(def));
    }
    return static_cast<int>(files.size());
}

// Reads and parses without validating. ParseLevel knows only the text, so the path is added to its
// errors here and the file name to its result, where later messages use it.
engine::Result<LevelData> LevelScenes::LoadLevelFile(const std::string& path) {
    engine::Result<std::string> text = engine::ReadFileText(path);
    if (!text) {
        return engine::Error{path, 0, text.error().ToString()};
    }
    engine::Result<LevelData> level = ParseLevel(*text);
    if (!level) {
        // The reason keeps the parser's own "line L, column C: …".
        return engine::Error{path, level.error().line, Format("{0}: {1}", path, level.error().reason)};
    }
    level->fileName = std::filesystem::path(path).filename().string();
    return level;
}

// Adds the checks that need just the data. Those that need an active mesh wait for
// PassesNavigationChecks on the main thread. Issues that are not errors do not stop the level.
engine::Result<LevelData> LevelScenes::LoadPlayableLevel(const std::string& path) {
    engine::Result<LevelData> level = LoadLevelFile(path);
    if (!level) {
        return level;
    }
    const std::vector<LevelIssue> issues = LevelValidator::CheckData(*level);
    if (const int errors = LevelValidator::ErrorCount(issues); errors > 0) {
        return engine::Error{
            path, 0, Format("{0}: {1} validation error(s):{2}", level->fileName, errors, IssueList(issues))};
    }
    return level;
}

// The mesh is made from the props alone; puddles, holes and markers have no part in it.
engine::Result<std::shared_ptr<engine::NavMeshData>> LevelScenes::BuildNavMesh(const LevelData& level) {
    return LevelBuilder::BuildNavMesh(level.props);
}

// Creates the level's objects under one root, with a group for each sort. Positions are world
// positions, so the level must have been through the parser, which converts them.
void LevelScenes::BuildObjects(engine::Scene& scene, const LevelData& level) {
    MapFeatures::Install(engine::World::Current());
    GameObject* root = GameObject::Create("Level", &scene);
    GameObject* geometry = Group("Geometry", root);
    for (const engine::LevelPropDesc& p : level.props) {
        LevelBuilder::CreateProp(p, geometry->transform());
    }

    GameObject* spawns = Group("SpawnPoints", root);
    for (size_t i = 0; i < level.characterPositions.size(); ++i) {
        const LevelCharacterPosition& p = level.characterPositions[i];
        GameObject* m =
            LevelBuilder::CreateMarker(Format("SpawnPoint_{0}", i), p.position, spawns->transform());
        // The tag carries the role as text, as the pickups' tags carry their kind, so the markers
        // can be told apart without the level data.
        m->tag = LevelRoles::ToText(p.role);
    }
    GameObject* pickups = Group("Pickups", root);
    for (size_t i = 0; i < level.collectiblePositions.size(); ++i) {
        const LevelCollectiblePosition& p = level.collectiblePositions[i];
        GameObject* m = LevelBuilder::CreateMarker(Format("Pickup_{0}", i), p.position, pickups->transform());
        m->tag = p.kind;
    }
    GameObject* puddles = Group("Puddles", root);
    for (size_t i = 0; i < level.puddles.size(); ++i) {
        const LevelPuddle& p = level.puddles[i];
        // Raised by half the box's thickness of 0.02, so its underside lies at the puddle's centre
        // height and its top just above.
        GameObject* m = LevelBuilder::CreateMarker(Format("Puddle_{0}", i), p.center + Vector3(0, 0.01f, 0),
                                                   puddles->transform());
        auto* puddle = m->AddComponent<Puddle>();
        puddle->footprint = MapFeatures::FootprintTemplate;
        puddle->puddleSprite =
            AddProp(m, engine::PropShape::Box, {p.size.x, 0.02f, p.size.y}, p.color, "puddle", true);
        puddle->footprintLifeTime = p.footprintLifeTime;
        puddle->timeBetweenFootStep = p.timeBetweenFootStep;
        puddle->affectTime = p.affectTime;
    }
    GameObject* holes = Group("Holes", root);
    // Same order as level.holes, so a pairIndex also finds the component here.
    std::vector<TeleportationHole*> vents;
    vents.reserve(level.holes.size());
    for (const LevelHole& h : level.holes) {
        GameObject* m = LevelBuilder::CreateMarker("Hole_" + h.id, h.center, holes->transform());
        auto* hole = m->AddComponent<TeleportationHole>();
        vents.push_back(hole);
        // Half of the disc's thickness of 0.03, so it rests on the floor.
        GameObject* vent =
            LevelBuilder::CreateMarker("Vent", h.center + Vector3(0, 0.015f, 0), m->transform());
        hole->vent =
            AddProp(vent, engine::PropShape::Disc, {h.size, 0.03f, h.size}, h.ventColor, "hole", false);
        // The shaft grows from the floor: "Lit" sits on the floor and its
        // vertical scale (0 closed, 1 open) stretches the shaft above it.
        GameObject* lit = LevelBuilder::CreateMarker("Lit", h.center, m->transform());
        // The centre is half the height up: a shaft of 4 is centred at 2 and stands on the floor.
        GameObject* shaft = LevelBuilder::CreateMarker(
            "Shaft", h.center + Vector3(0, h.shaftHeight * 0.5f, 0), lit->transform());
        AddProp(shaft, engine::PropShape::Cylinder, {h.size * 0.9f, h.shaftHeight, h.size * 0.9f},
                h.shaftColor, "lightshaft", true);
        // Inside it, streaks of light rise: their texture scrolls in their own material.
        GameObject* streaks = Art::BuildLightShaft(h.shaftHeight, lit->transform());
        streaks->SetName("Streaks");
        streaks->transform()->SetPosition(h.center);
        // Narrower than the shaft's 0.9, so the streaks stay inside it. The vertical scale is 1
        // because BuildLightShaft was already given the height.
        streaks->transform()->SetLocalScale({h.size * 0.7f, 1, h.size * 0.7f});
        if (engine::Transform* tube = streaks->transform()->Find("Tube")) {
            if (auto* r = tube->gameObject()->GetComponent<engine::MeshRenderer>()) {
                if (engine::Material* material = r->InstanceMaterial(0)) {
                    // The streaks take the shaft's colour a little fainter: an alpha of 0.5
                    // becomes 0.4.
                    material->color = {h.shaftColor.r, h.shaftColor.g, h.shaftColor.b, h.shaftColor.a * 0.8f};
                }
            }
            tube->gameObject()->AddComponent<AutoScrollUV>()->scrollSpeed = {0, -0.6f};
        }
        // Starts closed. This follows the placing of the children, because a scale of 0 cannot be
        // inverted to turn world positions into local ones.
        lit->transform()->SetLocalScale({1, 0, 1});
        hole->lit = lit;
        hole->holeCenter = LevelBuilder::CreateMarker("Center", h.center, m->transform());
        // Already a world position, since PlaceHole added the hole's centre to the file's offset.
        hole->positionAfterTeleportation = LevelBuilder::CreateMarker("Landing", h.landing, m->transform());
    }
    // Partners by the file's pairing (the validator has made sure pairs are mutual).
    for (size_t i = 0; i < level.holes.size(); ++i) {
        // Linked in a second pass because a partner may come later in the list. Each turn sets one
        // direction; the other is set on the partner's own turn. An index outside the list leaves
        // the hole unconnected.
        const int partner = level.holes[i].pairIndex;
        if (partner >= 0 && static_cast<size_t>(partner) < vents.size()) {
            vents[i]->connectedHole = vents[static_cast<size_t>(partner)];
        }
    }
}
