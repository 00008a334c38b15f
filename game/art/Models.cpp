// Character, hat, pet, pickup and effect models built from primitives.
#include "engine/render/Primitives.h"
#include "game/art/Art.h"

#include <cmath>
#include <map>

using namespace engine;

namespace {

constexpr int kPetCount = Art::kPetCount;
constexpr int kHatCount = Art::kHatCount;
using PickupKind = Art::PickupKind;
using PetPart = Art::PetPart;

using namespace Primitives;

// Palette shared by every model.
const Color kWhite{1, 1, 1};
const Color kInk{0.13f, 0.12f, 0.18f};
const Color kBlush{1.0f, 0.55f, 0.62f};
const Color kGold{1.0f, 0.80f, 0.22f};
const Color kGoldDark{0.90f, 0.60f, 0.12f};
const Color kPink{1.0f, 0.50f, 0.62f};

// Bakes one transformed, tinted shape into the mesh. The colour is given per shape, so a model of
// many colours can still be drawn with a single material. Scale acts along the shape's own axes
// before the rotation, which matters wherever a shape is turned.
void Part(Mesh& into, const Mesh& shape, Vector3 pos, Vector3 euler, Vector3 scale, Color color,
          float weight = 0.0f) {
    into.Append(shape, Matrix4x4::TRS(pos, Quaternion::Euler(euler), scale), color, weight);
}
// For shapes that are already built at their final size, such as the body capsule.
void Part(Mesh& into, const Mesh& shape, Vector3 pos, Color color, float weight = 0.0f) {
    Part(into, shape, pos, {}, Vector3::one(), color, weight);
}

// Built on the first call and then reused. The diameter is 1, so the scale given to Part reads
// directly as the finished size: {0.62, 0.38, 0.62} is a dome 0.62 wide and 0.38 high.
const Mesh& UnitSphere() {
    static const Mesh m = Sphere(0.5f, 12, 8);
    return m;
}
// Few triangles for tiny details (pupils, highlights, cheeks): they are a few pixels on a phone.
const Mesh& SmallSphere() {
    static const Mesh m = Sphere(0.5f, 8, 5);
    return m;
}
// Stands along Y, so scale.y is its length or thickness and x and z are its widths, even when the
// shape is turned afterwards.
const Mesh& UnitCylinder() {
    static const Mesh m = Cylinder(0.5f, 1.0f, 12);
    return m;
}
const Mesh& UnitCone() {
    static const Mesh m = Cone(0.5f, 1.0f, 12);
    return m;
}
const Mesh& UnitBox() {
    static const Mesh m = Box();
    return m;
}

// Builds a mesh only on a miss: cache[key] inserts a null pointer for a new key, and the test
// below fills it. The same key is handed to make, so it must encode everything the maker needs to
// know. Callers with the same key share one mesh, so changing it would alter every model that uses
// it.
MeshPtr Cached(std::map<int, MeshPtr>& cache, int key, Mesh (*make)(int)) {
    auto& slot = cache[key];
    if (!slot) {
        slot = std::make_shared<Mesh>(make(key));
    }
    return slot;
}

void Eyes(Mesh& m, float y, float z, float spread, float size) {
    for (int s = -1; s <= 1; s += 2) {
        Part(m, UnitSphere(), {s * spread, y, z}, {}, {size, size * 1.15f, size * 0.6f}, kWhite);
        // Each layer must reach further forward than the last or it is buried. In units of size,
        // the white ends at z + 0.30, the pupil at 0.22 + 0.275 = 0.495 and the highlight at 0.42
        // + 0.09 = 0.51.
        Part(m, SmallSphere(), {s * spread, y - size * 0.05f, z + size * 0.22f}, {},
             Vector3::one() * (size * 0.55f), kInk);
        // The x offset is not multiplied by s, so both highlights lean to the same side, as if lit
        // by one light.
        Part(m, SmallSphere(), {s * spread + size * 0.12f, y + size * 0.15f, z + size * 0.42f}, {},
             Vector3::one() * (size * 0.18f), kWhite);
    }
}

// Character parts, each in its bone's space (see CharacterBones in Art.h).
Mesh MakeBody(int) {
    // The maker ignores its int parameter, which is there to fit the function pointer that Cached
    // takes.
    Mesh m("CharacterBody");
    // Body and limbs carry weight 1 while the face keeps the default 0, so the two stay
    // distinguishable although BuildRig draws them through one renderer.
    Part(m, Capsule(0.42f, 1.0f, 16, 4), {0, 0, 0}, kWhite, 1.0f);
    return m;
}

// The flag is also the cache key: 0 is the living face, 1 the corpse. Positions are relative to
// the head bone, which BuildRig puts 0.2 above the body's origin.
Mesh MakeFace(int corpse) {
    Mesh m(corpse ? "CorpseFace" : "CharacterFace");
    if (corpse) {
        for (int s = -1; s <= 1; s += 2) {
            for (int k = -1; k <= 1; k += 2) {
                // k gives the same bar at -45 and 45 degrees, which cross into an X for each eye.
                Part(m, UnitBox(), {s * 0.15f, 0.0f, 0.37f}, {0, 0, k * 45.0f}, {0.17f, 0.04f, 0.06f}, kInk);
            }
        }
    } else {
        Eyes(m, 0.0f, 0.34f, 0.15f, 0.21f);
    }
    for (int s = -1; s <= 1; s += 2) {
        Part(m, SmallSphere(), {s * 0.28f, -0.16f, 0.32f}, {}, {0.11f, 0.06f, 0.04f}, kBlush);
    }
    // Reaches z 0.405 + 0.02 = 0.425, just past the body's radius of 0.42, so the mouth stays
    // visible.
    Part(m, SmallSphere(), {0, -0.18f, 0.405f}, {}, {0.12f, 0.05f, 0.04f}, kInk); // mouth
    return m;
}

Mesh MakeLimb(int leg) {
    // Pivot at the top: a foot sits below its hip, an arm hangs from its shoulder.
    Mesh m(leg ? "CharacterFoot" : "CharacterArm");
    // Slightly grey, so that feet and arms stand out against the white body.
    const Color shade{0.84f, 0.84f, 0.88f};
    if (leg) {
        Part(m, UnitSphere(), {0, -0.05f, 0.03f}, {}, {0.24f, 0.14f, 0.32f}, shade, 1.0f);
    } else {
        // Spans y from 0.02 down to -0.28, so the arm overlaps its pivot a little and can swing
        // without opening a gap. It is symmetric in x, which lets both sides share one mesh.
        Part(m, UnitSphere(), {0, -0.13f, 0}, {}, {0.14f, 0.3f, 0.16f}, shade, 1.0f);
    }
    return m;
}

Mesh MakeTongue(int) {
    // Pivot at the mouth; the attack stretches it along +Z.
    Mesh m("Tongue");
    // Starts at z -0.01, practically on the pivot, so stretching the bone moves the tip outward
    // while the root stays in the mouth.
    Part(m, SmallSphere(), {0, -0.01f, 0.05f}, {}, {0.1f, 0.04f, 0.12f}, kPink);
    Part(m, SmallSphere(), {0, -0.015f, 0.1f}, {}, {0.085f, 0.035f, 0.06f}, {1.0f, 0.42f, 0.55f});
    return m;
}

// The id arrives already wrapped by HatMesh. The cases must keep the order of the names in
// HatName, and a new hat needs an entry in both places, because an id without a case turns into
// the party cone.
Mesh MakeHat(int id) {
    Mesh m("Hat");
    switch (id) {
    case 0: { // cap
        const Color red{0.92f, 0.26f, 0.26f};
        Part(m, UnitSphere(), {0, -0.04f, 0}, {}, {0.62f, 0.38f, 0.62f}, red);
        // The brim runs from z 0.12 to 0.48. The dome's radius is 0.31, so the rear part is hidden
        // inside it and only the front sticks out.
        Part(m, UnitCylinder(), {0, -0.05f, 0.30f}, {}, {0.42f, 0.03f, 0.36f}, red);
        Part(m, UnitSphere(), {0, 0.15f, 0}, {}, Vector3::one() * 0.07f, kWhite);
        break;
    }
    case 1: { // crown
        Part(m, UnitCylinder(), {0, 0.06f, 0}, {}, {0.46f, 0.16f, 0.46f}, kGold);
        for (int k = 0; k < 5; ++k) {
            // Five spikes 72 degrees apart. Sine drives x and cosine z, so k = 0 points straight
            // ahead along +Z.
            const float a = k * 72.0f * Mathf::Deg2Rad;
            Part(m, UnitCone(), {std::sin(a) * 0.2f, 0.2f, std::cos(a) * 0.2f}, {}, {0.11f, 0.14f, 0.11f},
                 kGold);
            // At radius 0.235 the gems straddle the band, whose radius is 0.23. The colours
            // alternate, but with five gems the first and the last are both red.
            Part(m, UnitSphere(), {std::sin(a) * 0.235f, 0.06f, std::cos(a) * 0.235f}, {},
                 Vector3::one() * 0.06f, k % 2 ? Color{0.3f, 0.55f, 1.0f} : Color{1.0f, 0.25f, 0.4f});
        }
        break;
    }
    case 2: { // top hat
        const Color black{0.16f, 0.15f, 0.2f};
        Part(m, UnitCylinder(), {0, 0.0f, 0}, {}, {0.62f, 0.03f, 0.62f}, black);
        Part(m, UnitCylinder(), {0, 0.19f, 0}, {}, {0.38f, 0.36f, 0.38f}, black);
        // The band is 0.39 wide against 0.38 for the tube, so it shows as a thin raised strip
        // instead of coinciding with the tube's surface.
        Part(m, UnitCylinder(), {0, 0.06f, 0}, {}, {0.39f, 0.06f, 0.39f}, {0.85f, 0.2f, 0.3f});
        break;
    }
    case 3: { // beanie
        const Color blue{0.25f, 0.55f, 0.95f};
        Part(m, UnitSphere(), {0, -0.02f, 0}, {}, {0.6f, 0.44f, 0.6f}, blue);
        // A torus is given its real radii, so it needs no scaling. Its outer edge of 0.33
        // overhangs the dome's 0.3 and forms the rolled rim.
        Part(m, Torus(0.28f, 0.05f, 16, 6), {0, -0.06f, 0}, {}, Vector3::one(), {0.95f, 0.95f, 1.0f});
        Part(m, UnitSphere(), {0, 0.22f, 0}, {}, Vector3::one() * 0.14f, kWhite);
        break;
    }
    case 4: { // cowboy
        const Color brown{0.68f, 0.45f, 0.26f};
        Part(m, UnitCylinder(), {0, 0.0f, 0}, {}, {0.86f, 0.03f, 0.78f}, brown);
        Part(m, UnitSphere(), {0, 0.1f, 0}, {}, {0.4f, 0.3f, 0.36f}, brown);
        Part(m, UnitCylinder(), {0, 0.04f, 0}, {}, {0.41f, 0.05f, 0.37f}, {0.35f, 0.22f, 0.14f});
        break;
    }
    default: { // party cone
        Part(m, UnitCone(), {0, 0.2f, 0}, {}, {0.34f, 0.44f, 0.34f}, {0.62f, 0.4f, 0.95f});
        // The rings follow the cone's taper: at height 0.16 the cone is about 0.10 in radius and
        // the ring 0.11, at 0.29 about 0.05 and 0.06.
        Part(m, Torus(0.11f, 0.025f, 12, 5), {0, 0.16f, 0}, {}, Vector3::one(), {1.0f, 0.85f, 0.25f});
        Part(m, Torus(0.06f, 0.02f, 12, 5), {0, 0.29f, 0}, {}, Vector3::one(), {0.35f, 0.9f, 0.7f});
        Part(m, UnitSphere(), {0, 0.43f, 0}, {}, Vector3::one() * 0.1f, kPink);
        break;
    }
    }
    return m;
}

struct PetLook {
    Color body, detail;
};

// The rows follow the same pet order as PetName and the id checks in MakePetPart. Negative ids use
// the first row and large ones wrap around.
const PetLook& LookOfPet(int id) {
    static const PetLook looks[kPetCount] = {
        {{0.82f, 0.58f, 0.36f}, {0.55f, 0.36f, 0.22f}}, // puppy
        {{1.0f, 0.62f, 0.26f}, {1.0f, 0.92f, 0.85f}},   // kitten
        {{1.0f, 0.88f, 0.28f}, {1.0f, 0.55f, 0.15f}},   // chick
        {{0.97f, 0.97f, 1.0f}, {1.0f, 0.66f, 0.74f}},   // bunny
        {{1.0f, 0.68f, 0.74f}, {0.92f, 0.48f, 0.56f}},  // piglet
        {{0.45f, 0.82f, 0.38f}, {0.85f, 0.95f, 0.6f}},  // frog
    };
    return looks[id < 0 ? 0 : id % kPetCount];
}

// These pets are a single ball with no separate head sphere, so their face, bones and legs are
// placed differently.
bool RoundPet(int id) {
    return id == 2 || id == 5;
}

// Pet parts in bone space: body (pivot at the belly), head (pivot at the neck),
// tail (pivot at its root), a leg (pivot at the hip, shared by all four).
Mesh MakePetPart(int key) {
    // Undoes the packing of PetPartMesh, id * 4 + part. Key 14 gives id 3 and part 2, the bunny's
    // tail.
    const int id = key / 4, part = key % 4;
    const PetLook& l = LookOfPet(id);
    const bool round = RoundPet(id);
    Mesh m("PetPart");
    if (part == 0) { // body
        if (round) {
            Part(m, UnitSphere(), {0, 0.0f, 0}, {}, {0.4f, 0.36f, 0.42f}, l.body);
            if (id == 2) {
                for (int s = -1; s <= 1; s += 2) {
                    // Wings centred on the ball's half width of 0.2, so the outer half of each one
                    // shows.
                    Part(m, UnitSphere(), {s * 0.2f, -0.02f, -0.02f}, {}, {0.06f, 0.14f, 0.18f}, l.body);
                }
            } else {
                // The belly patch reaches z 0.24, past the ball's 0.21, and so shows only towards
                // the front.
                Part(m, UnitSphere(), {0, -0.05f, 0.1f}, {}, {0.3f, 0.22f, 0.28f}, l.detail);
            }
        } else {
            // The capsule is built upright, and the 90 degree turn about X lays it along Z as a
            // four-legged trunk.
            Part(m, Capsule(0.13f, 0.46f, 12, 3), {0, 0, -0.04f}, {90, 0, 0}, Vector3::one(), l.body);
        }
    } else if (part == 1) { // head
        if (!round) {
            Part(m, UnitSphere(), {0, 0, 0}, {}, Vector3::one() * 0.3f, l.body);
        }
        // On a round pet the head bone already lies near the front of the ball, so the eyes sit at
        // its origin. Otherwise they move forward to the surface of the head sphere, whose radius
        // is 0.15.
        const float eyeY = round ? 0.0f : 0.03f, eyeZ = round ? 0.0f : 0.13f;
        Eyes(m, eyeY, eyeZ, 0.06f, 0.075f);
        switch (id) {
        case 0:
            for (int s = -1; s <= 1; s += 2) {
                Part(m, UnitSphere(), {s * 0.14f, 0.02f, -0.02f}, {0, 0, s * 25.0f}, {0.07f, 0.18f, 0.1f},
                     l.detail);
            }
            Part(m, UnitSphere(), {0, -0.02f, 0.15f}, {}, Vector3::one() * 0.05f, kInk);
            break;
        case 1:
            for (int s = -1; s <= 1; s += 2) {
                Part(m, UnitCone(), {s * 0.09f, 0.16f, 0.0f}, {0, 0, -s * 15.0f}, {0.1f, 0.12f, 0.06f},
                     l.body);
            }
            Part(m, UnitSphere(), {0, -0.03f, 0.14f}, {}, {0.1f, 0.06f, 0.05f}, l.detail);
            break;
        case 2:
            // The turn about X points the tip forward. Scale applies first, so 0.1 becomes the
            // beak's length and 0.05 its height.
            Part(m, UnitCone(), {0, -0.06f, 0.06f}, {90, 0, 0}, {0.07f, 0.1f, 0.05f}, l.detail);
            // The crest belongs on top of the ball, so it is set back by 0.17 to cancel most of
            // the head bone's forward offset of 0.19.
            Part(m, UnitSphere(), {0, 0.14f, -0.17f}, {}, {0.04f, 0.1f, 0.08f}, l.body);
            break;
        case 3:
            for (int s = -1; s <= 1; s += 2) {
                Part(m, Capsule(0.045f, 0.28f, 8, 2), {s * 0.07f, 0.26f, -0.04f}, {-10, 0, s * 12.0f},
                     {1, 1, 0.6f}, l.body);
                // The inner ear repeats the outer ear's tilt but sits 0.02 further forward, which
                // lets the thinner strip show through the front.
                Part(m, Capsule(0.025f, 0.2f, 8, 2), {s * 0.07f, 0.26f, -0.02f}, {-10, 0, s * 12.0f},
                     {1, 1, 0.6f}, l.detail);
            }
            Part(m, UnitSphere(), {0, -0.02f, 0.15f}, {}, Vector3::one() * 0.04f, l.detail);
            break;
        case 4:
            Part(m, UnitCylinder(), {0, -0.02f, 0.15f}, {90, 0, 0}, {0.12f, 0.05f, 0.09f}, l.detail);
            for (int s = -1; s <= 1; s += 2) {
                Part(m, UnitSphere(), {s * 0.025f, -0.02f, 0.18f}, {}, Vector3::one() * 0.025f, kInk);
                Part(m, UnitCone(), {s * 0.1f, 0.14f, -0.02f}, {20, 0, -s * 20.0f}, {0.08f, 0.08f, 0.05f},
                     l.detail);
            }
            break;
        default: // frog: eye bumps and a wide smile
            for (int s = -1; s <= 1; s += 2) {
                Part(m, UnitSphere(), {s * 0.1f, 0.0f, -0.08f}, {}, Vector3::one() * 0.14f, l.body);
            }
            Part(m, UnitBox(), {0, -0.18f, 0.1f}, {}, {0.14f, 0.012f, 0.02f}, kInk);
            break;
        }
    } else if (part == 2) { // tail
        if (id == 0 || id == 1) {
            // The -40 degree tilt makes the tail rise backwards. The kitten's is long and in body
            // colour, the puppy's short and in the detail colour.
            Part(m, Capsule(0.03f, id == 1 ? 0.34f : 0.18f, 8, 2), {0, 0.05f, -0.06f}, {-40, 0, 0},
                 Vector3::one(), id == 1 ? l.body : l.detail);
        } else if (id == 3) {
            Part(m, UnitSphere(), {0, 0, -0.03f}, {}, Vector3::one() * 0.1f, kWhite);
        } else if (id == 4) {
            Part(m, Torus(0.04f, 0.012f, 10, 4), {0, 0.02f, -0.03f}, {90, 0, 0}, Vector3::one(), l.detail);
        } else {
            // Chick and frog share this small stub.
            Part(m, UnitSphere(), {0, 0, -0.02f}, {}, Vector3::one() * 0.05f, l.body);
        }
    } else { // leg
        if (round) {
            Part(m, UnitSphere(), {0, -0.04f, 0.02f}, {}, {0.09f, 0.04f, 0.12f}, id == 2 ? l.detail : l.body);
        } else {
            // Reaches 0.1 below the hip, which is exactly the hip height PetBones uses for these
            // pets, so the feet end at y = 0. Change both together.
            Part(m, UnitCylinder(), {0, -0.05f, 0}, {}, {0.07f, 0.1f, 0.07f}, l.detail);
        }
    }
    return m;
}

// Models are centred near the origin and face along Z. A kind without a case would yield an empty
// mesh.
Mesh MakePickup(int k) {
    Mesh m("Pickup");
    switch (static_cast<PickupKind>(k)) {
    case PickupKind::Coin:
        Part(m, Cylinder(0.5f, 1.0f, 20), {}, {90, 0, 0}, {0.55f, 0.1f, 0.55f}, kGoldDark);
        // Each layer is smaller but thicker than the one below, 0.1, 0.12, then 0.14, so it stands
        // 0.01 proud on both sides of the coin.
        Part(m, Cylinder(0.5f, 1.0f, 20), {}, {90, 0, 0}, {0.44f, 0.12f, 0.44f}, kGold);
        Part(m, UnitBox(), {0, 0, 0}, {}, {0.08f, 0.26f, 0.14f}, {1.0f, 0.93f, 0.55f});
        break;
    case PickupKind::Key:
        Part(m, Torus(0.12f, 0.05f, 14, 6), {0, 0.16f, 0}, {90, 0, 0}, Vector3::one(), kGold);
        Part(m, UnitBox(), {0, -0.1f, 0}, {}, {0.07f, 0.4f, 0.06f}, kGold);
        Part(m, UnitBox(), {0.07f, -0.24f, 0}, {}, {0.1f, 0.05f, 0.06f}, kGoldDark);
        Part(m, UnitBox(), {0.06f, -0.14f, 0}, {}, {0.08f, 0.05f, 0.06f}, kGoldDark);
        break;
    case PickupKind::Speed: { // lightning bolt from two slanted wedges
        const Color y{1.0f, 0.86f, 0.1f};
        Part(m, UnitBox(), {-0.05f, 0.13f, 0}, {0, 0, -28}, {0.14f, 0.34f, 0.1f}, y);
        Part(m, UnitBox(), {0.05f, -0.13f, 0}, {0, 0, -28}, {0.14f, 0.34f, 0.1f}, y);
        // 62 is 90 - 28, so the bar's long side runs at right angles to both wedges and joins
        // them.
        Part(m, UnitBox(), {0.0f, 0.0f, 0}, {0, 0, 62}, {0.12f, 0.28f, 0.1f}, {1.0f, 0.7f, 0.1f});
        break;
    }
    case PickupKind::Invisible: { // potion flask
        const Color glass{0.72f, 0.5f, 1.0f};
        Part(m, UnitSphere(), {0, -0.08f, 0}, {}, Vector3::one() * 0.4f, glass);
        Part(m, UnitCylinder(), {0, 0.17f, 0}, {}, {0.13f, 0.16f, 0.13f}, {0.85f, 0.75f, 1.0f});
        Part(m, UnitCylinder(), {0, 0.28f, 0}, {}, {0.15f, 0.08f, 0.15f}, {0.7f, 0.5f, 0.3f});
        Part(m, UnitSphere(), {-0.08f, 0.0f, 0.14f}, {}, {0.07f, 0.1f, 0.04f}, kWhite);
        break;
    }
    case PickupKind::ReduceDetect: { // sleepy eye: half-closed lid
        Part(m, UnitSphere(), {}, {}, {0.5f, 0.34f, 0.22f}, kWhite);
        Part(m, UnitSphere(), {0, -0.02f, 0.06f}, {}, {0.22f, 0.22f, 0.14f}, {0.25f, 0.6f, 1.0f});
        Part(m, UnitSphere(), {0, -0.02f, 0.1f}, {}, {0.1f, 0.1f, 0.08f}, kInk);
        // The lid spans y from -0.04 to 0.18 and is slightly wider and deeper than the white, so
        // it covers the upper half of the eye.
        Part(m, UnitSphere(), {0, 0.07f, 0.02f}, {}, {0.52f, 0.22f, 0.24f}, {0.55f, 0.42f, 0.85f});
        break;
    }
    case PickupKind::Rainbow: { // rainbow arc on two clouds
        const Color bands[5] = {{1.0f, 0.35f, 0.35f},
                                {1.0f, 0.65f, 0.2f},
                                {1.0f, 0.9f, 0.3f},
                                {0.4f, 0.85f, 0.4f},
                                {0.4f, 0.6f, 1.0f}};
        for (int b = 0; b < 5; ++b) {
            // Radii shrink from 0.32 to 0.14. The step of 0.045 is less than the ball size of
            // 0.07, so neighbouring bands overlap.
            const float r = 0.32f - b * 0.045f;
            for (int s = 0; s <= 8; ++s) {
                // Nine balls cover the half circle, both ends included. s = 4 is the top, at y
                // 0.32 - 0.1 = 0.22 for the outer band.
                const float a = Mathf::PI * s / 8.0f;
                Part(m, UnitSphere(), {std::cos(a) * r, std::sin(a) * r - 0.1f, 0}, {},
                     Vector3::one() * 0.07f, bands[b]);
            }
        }
        for (int s = -1; s <= 1; s += 2) {
            // The clouds hide the feet of the arc, which end at y = -0.1.
            Part(m, UnitSphere(), {s * 0.26f, -0.12f, 0}, {}, {0.22f, 0.14f, 0.16f}, kWhite);
            Part(m, UnitSphere(), {s * 0.34f, -0.14f, 0}, {}, {0.14f, 0.1f, 0.12f}, kWhite);
        }
        break;
    }
    }
    return m;
}

Mesh MakePuff(int) {
    Mesh m("SmokePuff");
    Part(m, UnitSphere(), {0, 0.1f, 0}, {}, Vector3::one() * 0.3f, kWhite, 1.0f);
    Part(m, UnitSphere(), {0.13f, 0.05f, 0.04f}, {}, Vector3::one() * 0.22f, kWhite, 1.0f);
    Part(m, UnitSphere(), {-0.12f, 0.04f, -0.03f}, {}, Vector3::one() * 0.2f, kWhite, 1.0f);
    return m;
}

Mesh MakeTrail(int) {
    // A flat streak behind the character, bright at the body and fading out (alpha by vertex weight).
    Mesh m("Trail");
    // The turn points the tip backwards: the streak runs from its wide end at z -0.15 to the tip
    // at -1.25. The scale's 0.2 ends up as its height, which keeps it flat.
    Part(m, UnitCone(), {0, -0.1f, -0.7f}, {-90, 0, 0}, {0.7f, 1.1f, 0.2f}, kWhite, 1.0f);
    for (int s = -1; s <= 1; s += 2) {
        Part(m, UnitBox(), {s * 0.3f, 0.1f, -0.75f}, {}, {0.04f, 0.04f, 0.6f}, kWhite, 1.0f);
    }
    return m;
}

// An open tube of height 1, widening from radius 0.5 at the bottom to 0.6 at the top.
// BuildLightShaft stretches it to the wanted height.
Mesh MakeShaft(int) {
    Mesh m("LightShaft");
    const int seg = 16;
    std::vector<Vector3> p;
    std::vector<Vector3> n;
    std::vector<Vector2> uv;
    std::vector<int> t;
    // One column more than there are segments: the last repeats the first position with u = 1.
    // Sharing the first column would run the texture backwards across the final segment.
    for (int s = 0; s <= seg; ++s) {
        const float a = 2 * Mathf::PI * s / seg;
        const Vector3 d{std::sin(a), 0, std::cos(a)};
        for (int k = 0; k < 2; ++k) {
            p.push_back(d * (k == 0 ? 0.5f : 0.6f) + Vector3{0, static_cast<float>(k), 0});
            n.push_back(d);
            uv.emplace_back(static_cast<float>(s) / seg, static_cast<float>(k));
        }
    }
    for (int s = 0; s < seg; ++s) {
        const int a = s * 2;
        // Column s owns vertices 2s (bottom) and 2s + 1 (top). For s = 3 the quad is 6, 7, 9 and
        // 6, 9, 8; the last segment ends at vertex 33 of 34.
        t.insert(t.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    m.SetVertices(p);
    m.SetNormals(n);
    m.SetUVs(uv);
    m.SetTriangles(t);
    return m;
}

} // namespace

MeshPtr Art::CharacterBodyMesh() {
    // Each getter has its own map, so equal keys in different getters cannot clash.
    static std::map<int, MeshPtr> c;
    return Cached(c, 0, MakeBody);
}
MeshPtr Art::CharacterFaceMesh(bool corpse) {
    static std::map<int, MeshPtr> c;
    return Cached(c, corpse ? 1 : 0, MakeFace);
}
MeshPtr Art::CharacterLimbMesh(bool leg) {
    static std::map<int, MeshPtr> c;
    return Cached(c, leg ? 1 : 0, MakeLimb);
}
MeshPtr Art::TongueMesh() {
    static std::map<int, MeshPtr> c;
    return Cached(c, 0, MakeTongue);
}
MeshPtr Art::CharacterPreviewMesh() {
    // Merges the living character into one mesh, once. The offsets repeat the rest pose of
    // BuildRig with the bone chain added up, so a bone moved there must be moved here too.
    static MeshPtr m = [] {
        auto p = std::make_shared<Mesh>("CharacterPreview");
        auto at = [](Vector3 v) { return Matrix4x4::TRS(v, Quaternion::identity(), Vector3::one()); };
        p->Append(*CharacterBodyMesh(), at({0, 0, 0}));
        p->Append(*CharacterFaceMesh(false), at({0, 0.2f, 0}));
        // Head 0.2 plus tongue -0.19 gives the height of 0.01.
        p->Append(*TongueMesh(), at({0, 0.01f, 0.38f}));
        for (int s = -1; s <= 1; s += 2) {
            p->Append(*CharacterLimbMesh(false), at({s * 0.4f, 0.02f, 0.02f}));
            p->Append(*CharacterLimbMesh(true), at({s * 0.19f, -0.41f, 0.04f}));
        }
        return p;
    }();
    return m;
}
MeshPtr Art::HatMesh(int id) {
    static std::map<int, MeshPtr> c;
    // Wrapping before the lookup keeps equivalent ids on one cached mesh.
    return Cached(c, id < 0 ? 0 : id % kHatCount, MakeHat);
}
MeshPtr Art::PetPartMesh(int id, PetPart part) {
    static std::map<int, MeshPtr> c;
    return Cached(c, (id < 0 ? 0 : id % kPetCount) * 4 + static_cast<int>(part), MakePetPart);
}

MeshPtr Art::PetMesh(int id) {
    // The whole pet in one mesh, posed as BuildPet places the parts (icons use it).
    static std::map<int, MeshPtr> c;
    // This map is separate from the one in PetPartMesh, which is filled while the slot is still
    // being built.
    auto& slot = c[id < 0 ? 0 : id % kPetCount];
    if (!slot) {
        slot = std::make_shared<Mesh>("Pet");
        for (const PetBonePlacement& b : PetBones(id)) {
            // PetBones gives positions in the space of the whole pet, so they apply here without
            // any parent offset.
            slot->Append(*PetPartMesh(id, b.part),
                         Matrix4x4::TRS(b.position, Quaternion::identity(), Vector3::one()));
        }
    }
    return slot;
}

std::vector<Art::PetBonePlacement> Art::PetBones(int id) {
    const bool round = RoundPet(id);
    const float bodyY = 0.2f;
    std::vector<PetBonePlacement> out;
    // The body must come first: BuildPet creates bones in this order and hangs head and tail on
    // the body it has already made.
    out.push_back({"body", PetPart::Body, {0, bodyY, 0}});
    out.push_back(
        {"head", PetPart::Head, round ? Vector3{0, bodyY + 0.06f, 0.19f} : Vector3{0, 0.34f, 0.2f}});
    out.push_back({"tail", PetPart::Tail, round ? Vector3{0, bodyY, -0.2f} : Vector3{0, 0.24f, -0.26f}});
    // Legs sit at the corners of a rectangle, with front at +Z and left at -X. Round pets get a
    // shorter stance and lower hips to suit their flat feet.
    const float lx = 0.08f, lz = round ? 0.04f : 0.13f, ly = round ? 0.05f : 0.1f;
    out.push_back({"legFL", PetPart::Leg, {-lx, ly, lz}});
    out.push_back({"legFR", PetPart::Leg, {lx, ly, lz}});
    out.push_back({"legBL", PetPart::Leg, {-lx, ly, -lz}});
    out.push_back({"legBR", PetPart::Leg, {lx, ly, -lz}});
    return out;
}
MeshPtr Art::PickupMesh(PickupKind kind) {
    static std::map<int, MeshPtr> c;
    return Cached(c, static_cast<int>(kind), MakePickup);
}
MeshPtr Art::SmokePuffMesh() {
    static std::map<int, MeshPtr> c;
    return Cached(c, 0, MakePuff);
}
MeshPtr Art::TrailMesh() {
    static std::map<int, MeshPtr> c;
    return Cached(c, 0, MakeTrail);
}
MeshPtr Art::LightShaftMesh() {
    static std::map<int, MeshPtr> c;
    return Cached(c, 0, MakeShaft);
}

std::string Art::HatName(int id) {
    static const char* names[kHatCount] = {"Cap", "Crown", "Top Hat", "Beanie", "Cowboy Hat", "Party Cone"};
    // Wraps like HatMesh, so a name and a mesh asked for with the same id belong together.
    return names[id < 0 ? 0 : id % kHatCount];
}

std::string Art::PetName(int id) {
    static const char* names[kPetCount] = {"Puppy", "Kitten", "Chick", "Bunny", "Piglet", "Frog"};
    return names[id < 0 ? 0 : id % kPetCount];
}
