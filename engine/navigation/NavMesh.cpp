/*
 * Answers one-off questions about the current World's mesh, which the NavigationWorld service
 * holds. The geometric queries share one shape: write the failure result, reject unusable input,
 * snap points to polygons with Nearest, then work from there. SamplePosition needs only the snap,
 * Raycast walks the surface from it, and CalculatePath finds a chain of polygons and then pulls a
 * line of corners through it. The output pointer of these queries may be null, in which case a
 * local takes the result and only the return value counts.
 */
#include "engine/navigation/NavMesh.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationWorld.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <cfloat>
#include <cmath>

namespace engine {

namespace {
// Size of the stack buffers for polygon chains. A chain too long for it is cut off short of the
// goal, which CalculatePath then reports as partial.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;
// Per-axis search reach for the start of a Raycast; path ends use the wider one below.
const Vector3 kSnapExtents{1.0f, 2.0f, 1.0f};
const Vector3 kEndExtents{2.0f, 4.0f, 2.0f};

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

// Counting starts at the second corner, so a path with no corners or a single one has length 0.
float NavMeshPath::Length() const {
    float length = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) {
        length += Vector3::Distance(corners[i - 1], corners[i]);
    }
    return length;
}

void NavMesh::SetActive(std::shared_ptr<NavMeshData> data) {
    World::Current().Service<NavigationWorld>().SetActive(std::move(data));
}

std::shared_ptr<NavMeshData> NavMesh::Active() {
    return World::Current().Service<NavigationWorld>().active();
}

bool NavMesh::SamplePosition(Vector3 source, NavMeshHit* hit, float maxDistance) {
    NavMeshHit local;
    NavMeshHit& out = hit ? *hit : local;
    out = {source, Mathf::Infinity, false};
    if (!Finite(source) || std::isnan(maxDistance)) {
        Log::Error("NavMesh.SamplePosition: the source and distance must be finite numbers");
        return false;
    }
    // Infinity passes the checks so far, and only zero and negative distances stop here.
    if (!(maxDistance > 0.0f)) {
        return false;
    }
    // Keeps the search box finite when maxDistance is huge or infinite.
    const float r = std::fmin(maxDistance, 10000.0f);
    uint64_t ref = 0;
    Vector3 point;
    if (!World::Current().Service<NavigationWorld>().Nearest(source, {r, r, r}, &ref, &point)) {
        return false;
    }
    // The search covers a box, whose corners lie beyond the radius: with r = 1 a point offset by
    // (0.9, 0.9, 0) is inside it yet about 1.27 away. This check turns the box into a sphere.
    const float d = Vector3::Distance(source, point);
    if (d > maxDistance) {
        return false;
    }
    out = {point, d, true};
    return true;
}

bool NavMesh::Raycast(Vector3 from, Vector3 to, NavMeshHit* hit) {
    NavMeshHit local;
    NavMeshHit& out = hit ? *hit : local;
    // The default is blocked at the source, so the early returns below read as a hit at distance
    // 0.
    out = {from, 0.0f, true};
    if (!Finite(from) || !Finite(to)) {
        Log::Error("NavMesh.Raycast: the points must be finite");
        return true;
    }
    NavigationWorld& nav = World::Current().Service<NavigationWorld>();
    uint64_t ref = 0;
    Vector3 start;
    if (!nav.Nearest(from, kSnapExtents, &ref, &start)) {
        return true;
    }
    float t = 0.0f;
    float normal[3];
    dtPolyRef path[kMaxPathPolys];
    int count = 0;
    const dtStatus st = nav.query()->raycast(static_cast<dtPolyRef>(ref), &start.x, &to.x, &nav.filter(), &t,
                                             normal, path, &count, kMaxPathPolys);
    if (dtStatusFailed(st)) {
        out.position = start;
        return true;
    }
    // Detour reports FLT_MAX when the walk reaches the end without meeting a wall.
    if (t == FLT_MAX) {
        out = {to, Vector3::Distance(from, to), false};
        return false;
    }
    // t is a fraction of the way from the snapped start, so the point is interpolated from start,
    // while the distance is measured from the caller's from. With start (0, 0, 0), to (10, 0, 0)
    // and t = 0.3 the walk stops at (3, 0, 0).
    const Vector3 p = Vector3::LerpUnclamped(start, to, t);
    out = {p, Vector3::Distance(from, p), true};
    return true;
}

bool NavMesh::CalculatePath(Vector3 from, Vector3 to, NavMeshPath* path) {
    NavMeshPath local;
    NavMeshPath& out = path ? *path : local;
    out.status = NavMeshPathStatus::PathInvalid;
    out.corners.clear();
    if (!Finite(from) || !Finite(to)) {
        Log::Error("NavMesh.CalculatePath: the points must be finite");
        return false;
    }
    NavigationWorld& nav = World::Current().Service<NavigationWorld>();
    uint64_t startRef = 0, endRef = 0;
    Vector3 start, end;
    if (!nav.Nearest(from, kEndExtents, &startRef, &start) || !nav.Nearest(to, kEndExtents, &endRef, &end)) {
        return false;
    }
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    if (dtStatusFailed(nav.query()->findPath(static_cast<dtPolyRef>(startRef), static_cast<dtPolyRef>(endRef),
                                             &start.x, &end.x, &nav.filter(), polys, &count,
                                             kMaxPathPolys)) ||
        count == 0) {
        return false;
    }
    // For an unreachable goal Detour still succeeds, with a chain ending at the polygon it found
    // closest, so the last polygon tells whether the goal was reached.
    const bool complete = polys[count - 1] == static_cast<dtPolyRef>(endRef);
    if (!complete) {
        float closest[3];
        // Pulls the end onto the last polygon reached, so the final corner lies on the chain and
        // not at the unreachable goal.
        if (dtStatusSucceed(nav.query()->closestPointOnPoly(polys[count - 1], &end.x, closest, nullptr))) {
            end = {closest[0], closest[1], closest[2]};
        }
    }
    float verts[kMaxCorners * 3];
    int n = 0;
    if (dtStatusFailed(nav.query()->findStraightPath(&start.x, &end.x, polys, count, verts, nullptr, nullptr,
                                                     &n, kMaxCorners))) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        const float* v = &verts[static_cast<size_t>(i) * 3];
        out.corners.emplace_back(v[0], v[1], v[2]);
    }
    // Set only after the corners are filled in, so the failures above leave PathInvalid.
    out.status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}

} // namespace engine
