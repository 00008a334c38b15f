#include "game/content/LevelScenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"
#include "engine/level/LevelBuilder.h"
#include "engine/navigation/NavMesh.h"

#include <algorithm>
#include <filesystem>

using engine::Format;
using engine::GameObject;
using engine::LevelBuilder;
using engine::LevelProp;
using engine::Log;
using engine::Vector3;

namespace {

LevelScenes::LevelBuiltHandler& Handler() {
    static LevelScenes::LevelBuiltHandler handler;
    return handler;
}

// What the worker thread hands to the main thread.
struct PreparedLevel {
    std::optional<LevelData> level;
    std::shared_ptr<engine::NavMeshData> navMesh;
    std::string error;
};

std::shared_ptr<void> Prepare(const std::string& path) {
    auto prepared = std::make_shared<PreparedLevel>();
    prepared->level = LevelScenes::LoadLevelFile(path, &prepared->error);
    if (prepared->level) {
        std::string navError;
        prepared->navMesh = LevelScenes::BuildNavMesh(*prepared->level, &navError);
        if (!prepared->navMesh) {
            prepared->error = Format("{0}: no navigation mesh: {1}", path, navError);
        }
    }
    return prepared;
}

void Build(engine::Scene& scene, int buildIndex, const std::shared_ptr<void>& payload) {
    auto* prepared = static_cast<PreparedLevel*>(payload.get());
    if (!prepared || !prepared->level) {
        Log::Error(Format("Level {0} could not be loaded: {1}", buildIndex,
                          prepared ? prepared->error : std::string("nothing was prepared")));
        return;
    }
    if (!prepared->error.empty()) {
        Log::Error(Format("Level {0}: {1}", buildIndex, prepared->error));
    }
    LevelScenes::BuildObjects(scene, *prepared->level);
    if (prepared->navMesh) {
        engine::NavMesh::SetActive(prepared->navMesh);
    }
    if (Handler()) {
        Handler()(scene, *prepared->level);
    }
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
    prop->transparent = transparent || color.a < 1.0f;
    return prop;
}

} // namespace

void LevelScenes::SetLevelBuiltHandler(LevelBuiltHandler handler) {
    Handler() = std::move(handler);
}

std::vector<std::string> LevelScenes::ListLevelFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".level" && it->is_regular_file(ec)) {
            files.push_back(it->path().string());
        }
    }
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        return fs::path(a).filename() < fs::path(b).filename();
    });
    return files;
}

int LevelScenes::RegisterAll(engine::World& world) {
    return RegisterAll(world, engine::ContentPath("levels"));
}

int LevelScenes::RegisterAll(engine::World& world, const std::string& folder) {
    const std::vector<std::string> files = ListLevelFiles(folder);
    if (files.empty()) {
        Log::Error(Format("No level files (*.level) in {0}", folder));
    }
    for (size_t i = 0; i < files.size(); ++i) {
        const int buildIndex = static_cast<int>(i) + 1;
        const std::string& path = files[i];
        engine::SceneDefinition def;
        def.name = std::filesystem::path(path).stem().string();
        def.prepare = [path] { return Prepare(path); };
        def.build = [buildIndex](engine::Scene& scene, const std::shared_ptr<void>& payload) {
            Build(scene, buildIndex, payload);
        };
        world.RegisterBuildScene(buildIndex, std::move(def));
    }
    return static_cast<int>(files.size());
}

std::optional<LevelData> LevelScenes::LoadLevelFile(const std::string& path, std::string* error) {
    const auto text = engine::ReadTextFile(path, error);
    if (!text) {
        return std::nullopt;
    }
    std::string parseError;
    auto level = ParseLevel(*text, &parseError);
    if (!level) {
        if (error) {
            *error = Format("{0}: {1}", path, parseError);
        }
        return std::nullopt;
    }
    level->fileName = std::filesystem::path(path).filename().string();
    return level;
}

std::shared_ptr<engine::NavMeshData> LevelScenes::BuildNavMesh(const LevelData& level, std::string* error) {
    return LevelBuilder::BuildNavMesh(level.props, error);
}

void LevelScenes::BuildObjects(engine::Scene& scene, const LevelData& level) {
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
        GameObject* m = LevelBuilder::CreateMarker(Format("Puddle_{0}", i), p.center + Vector3(0, 0.01f, 0),
                                                   puddles->transform());
        AddProp(m, engine::PropShape::Box, {p.size.x, 0.02f, p.size.y}, p.color, "puddle", true);
    }
    GameObject* holes = Group("Holes", root);
    for (const LevelHole& h : level.holes) {
        GameObject* m = LevelBuilder::CreateMarker("Hole_" + h.id, h.center, holes->transform());
        GameObject* vent =
            LevelBuilder::CreateMarker("Vent", h.center + Vector3(0, 0.015f, 0), m->transform());
        AddProp(vent, engine::PropShape::Disc, {h.size, 0.03f, h.size}, h.ventColor, "hole", false);
        // The shaft grows from the floor: "Lit" sits on the floor and its
        // vertical scale (0 closed, 1 open) stretches the shaft above it.
        GameObject* lit = LevelBuilder::CreateMarker("Lit", h.center, m->transform());
        GameObject* shaft = LevelBuilder::CreateMarker(
            "Shaft", h.center + Vector3(0, h.shaftHeight * 0.5f, 0), lit->transform());
        AddProp(shaft, engine::PropShape::Cylinder, {h.size * 0.9f, h.shaftHeight, h.size * 0.9f},
                h.shaftColor, "lightshaft", true);
        lit->transform()->SetLocalScale({1, 0, 1});
        LevelBuilder::CreateMarker("Center", h.center, m->transform());
        LevelBuilder::CreateMarker("Landing", h.landing, m->transform());
    }
}
