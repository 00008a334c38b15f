/*
 * Turns a triangle soup into a loaded one-tile Detour mesh in a single pass. The settings are
 * checked and converted from metres to cells, then the triangles become height spans, open space,
 * regions, outlines, polygons and a detail mesh, and finally Detour's packed format. Each stage
 * reads the product of the one before, so their order is fixed. A stage that fails ends the build
 * with nullptr and a reason, and the Recast products are released on every return. Only the Detour
 * mesh outlives the call, owned by the returned NavMeshData.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include "engine/core/Format.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <cmath>
#include <cstring>

namespace engine {

// Frees the packed tile data too, because Build loads it with DT_TILE_FREE_DATA.
NavMeshData::~NavMeshData() {
    dtFreeNavMesh(mesh);
}

namespace {

// Recast's intermediate products, freed whatever way the build ends.
struct RecastProducts {
    // Null until their stage runs, so an early return frees just what was allocated; Recast's free
    // functions accept null.
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* polys = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    ~RecastProducts() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

// A default dtQueryFilter passes polygons with any flag bit set and rejects those with none.
constexpr unsigned short kWalkableFlag = 1;
// At the default cell size of 0.25 m this allows 512 m a side.
constexpr int kMaxGridCells = 2048; // per side of the single tile

std::string CheckSettings(const NavMeshBuildSettings& s) {
    const float values[] = {s.agentRadius,   s.agentHeight,  s.agentMaxClimb,        s.agentMaxSlope,
                            s.cellSize,      s.cellHeight,   s.minRegionArea,        s.mergeRegionArea,
                            s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError};
    for (float v : values) {
        // NaN compares false with everything, so the sign test alone would let it through.
        if (!std::isfinite(v) || v < 0.0f) {
            return "navigation mesh settings must be finite and not negative";
        }
    }
    // Zero passes the loop above, but both sizes are divisors in Build.
    if (s.cellSize <= 0.0f || s.cellHeight <= 0.0f) {
        return "navigation mesh cell size and cell height must be positive";
    }
    if (s.agentHeight <= 0.0f) {
        return "navigation mesh agent height must be positive";
    }
    if (s.agentMaxSlope >= 90.0f) {
        return "navigation mesh agent slope must be below 90 degrees";
    }
    return {};
}

} // namespace

std::shared_ptr<NavMeshData> NavMeshBuilder::Build(const NavMeshGeometry& geometry,
                                                   const NavMeshBuildSettings& s, std::string* error) {
    auto fail = [error](const std::string& why) -> std::shared_ptr<NavMeshData> {
        if (error) {
            *error = "Navigation mesh build failed: " + why;
        }
        return nullptr;
    };
    if (std::string bad = CheckSettings(s); !bad.empty()) {
        return fail(bad);
    }
    if (geometry.empty()) {
        return fail("the geometry is empty");
    }
    const float* verts = geometry.vertexData().data();
    const int nverts = geometry.vertexCount();
    const int* tris = geometry.indexData().data();
    const int ntris = geometry.triangleCount();

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding favours the agent: height and radius go up, climb goes down. With cells 0.3 m high,
    // a height of 2 m needs 7 cells (6.67) and a climb of 0.4 m allows 1 (1.33).
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError / cfg.cs;
    // Areas are counted in cells: 2 square metres at 0.25 m cells is 2 / 0.0625 = 32.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (cfg.cs * cfg.cs));
    // Detour's own limit (DT_VERTS_PER_POLYGON); dtCreateNavMeshData refuses more.
    cfg.maxVertsPerPoly = 6;
    // Spacing finer than 0.9 of a cell turns sampling off: at 0.25 m cells, 0.2 becomes 0 while
    // 1.5 is kept.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f * cfg.cs ? 0.0f : s.detailSampleDistance;
    cfg.detailSampleMaxError = s.detailSampleMaxError;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width > kMaxGridCells || cfg.height > kMaxGridCells) {
        return fail(Format("the level is {0} x {1} cells at cell size {2}; one tile holds at most {3} a side",
                           cfg.width, cfg.height, cfg.cs, kMaxGridCells));
    }
    // The grid size is rounded to the nearest cell, so a strip 0.1 m wide at 0.25 m cells also
    // gives 0 and ends here.
    if (cfg.width < 1 || cfg.height < 1) {
        return fail("the geometry has no horizontal extent");
    }

    rcContext ctx(false);
    RecastProducts r;
    r.solid = rcAllocHeightfield();
    if (!r.solid ||
        !rcCreateHeightfield(&ctx, *r.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        return fail("out of memory for the height field");
    }
    // Walkable when flat enough whichever way the triangle faces: level
    // geometry comes from several tools with either winding.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_NULL_AREA);
    // At the 45 degree default this is about 0.707: a 30 degree slope (0.866) passes, a 60 degree
    // one (0.5) does not.
    const float walkableCos = std::cos(cfg.walkableSlopeAngle * Mathf::Deg2Rad);
    for (int t = 0; t < ntris; ++t) {
        const int* tri = &tris[static_cast<size_t>(t) * 3];
        const float* a = &verts[static_cast<size_t>(tri[0]) * 3];
        const float* b = &verts[static_cast<size_t>(tri[1]) * 3];
        const float* c = &verts[static_cast<size_t>(tri[2]) * 3];
        const Vector3 e0{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const Vector3 e1{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const Vector3 n = Vector3::Cross(e0, e1).normalized();
        if (std::fabs(n.y) > walkableCos) {
            areas[static_cast<size_t>(t)] = RC_WALKABLE_AREA;
        }
    }
    // Steep triangles are rasterised as well, marked unwalkable, so that walls and obstacles still
    // block space and clearance.
    if (!rcRasterizeTriangles(&ctx, verts, nverts, tris, areas.data(), ntris, *r.solid, cfg.walkableClimb)) {
        return fail("rasterising the geometry failed");
    }
    // This filter must precede the ledge filter: it makes low obstacles such as kerbs walkable
    // again, and run later it would undo ledges already removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.solid);

    r.compact = rcAllocCompactHeightfield();
    if (!r.compact ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid, *r.compact)) {
        return fail("building the compact height field failed");
    }
    // Eroding by the radius lets a path treat the agent as a point. It comes first so that
    // distances are measured from the shrunken edge, and the regions are then grown from those
    // distances. The border is 0 because a single tile has no neighbours.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.compact) ||
        !rcBuildDistanceField(&ctx, *r.compact) ||
        !rcBuildRegions(&ctx, *r.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return fail("building walkable regions failed");
    }
    r.contours = rcAllocContourSet();
    if (!r.contours ||
        !rcBuildContours(&ctx, *r.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.contours)) {
        return fail("tracing region outlines failed");
    }
    r.polys = rcAllocPolyMesh();
    if (!r.polys || !rcBuildPolyMesh(&ctx, *r.contours, cfg.maxVertsPerPoly, *r.polys)) {
        return fail("building polygons failed");
    }
    r.detail = rcAllocPolyMeshDetail();
    if (!r.detail || !rcBuildPolyMeshDetail(&ctx, *r.polys, *r.compact, cfg.detailSampleDist,
                                            cfg.detailSampleMaxError, *r.detail)) {
        return fail("building the detail mesh failed");
    }
    // Recast does not treat an empty result as an error, so a level without floor gets this far.
    if (r.polys->npolys == 0) {
        return fail("no walkable surface (is there a floor, with room for the agent above it?)");
    }
    // Polygons store vertex indices in 16 bits, with 0xffff reserved as the null index.
    if (r.polys->nverts >= 0xffff) {
        return fail("too many vertices for one tile; raise the cell size");
    }
    // Recast leaves the flags at zero, and default-filter queries would then find no polygon.
    for (int i = 0; i < r.polys->npolys; ++i) {
        r.polys->flags[i] = r.polys->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
    }

    // Borrows the arrays in r, which dtCreateNavMeshData copies into navData. The agent sizes here
    // are in metres, not cells.
    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = r.polys->verts;
    params.vertCount = r.polys->nverts;
    params.polys = r.polys->polys;
    params.polyAreas = r.polys->areas;
    params.polyFlags = r.polys->flags;
    params.polyCount = r.polys->npolys;
    params.nvp = r.polys->nvp;
    params.detailMeshes = r.detail->meshes;
    params.detailVerts = r.detail->verts;
    params.detailVertsCount = r.detail->nverts;
    params.detailTris = r.detail->tris;
    params.detailTriCount = r.detail->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, r.polys->bmin);
    rcVcopy(params.bmax, r.polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* navData = nullptr;
    int navDataSize = 0;
    if (!dtCreateNavMeshData(&params, &navData, &navDataSize)) {
        return fail("Detour could not pack the mesh");
    }
    dtNavMesh* nav = dtAllocNavMesh();
    // On success the mesh owns navData; on failure it is still ours to free.
    if (!nav || dtStatusFailed(nav->init(navData, navDataSize, DT_TILE_FREE_DATA))) {
        dtFree(navData);
        dtFreeNavMesh(nav);
        return fail("Detour could not load the mesh");
    }
    // make_shared cannot reach the private constructor, which is open to this friend class.
    std::shared_ptr<NavMeshData> out(new NavMeshData());
    out->mesh = nav;
    out->polygons = r.polys->npolys;
    out->bmin = {r.polys->bmin[0], r.polys->bmin[1], r.polys->bmin[2]};
    // The top lies above the geometry: Recast adds the walkable height to it, 2 m by default.
    out->bmax = {r.polys->bmax[0], r.polys->bmax[1], r.polys->bmax[2]};
    out->buildSettings = s;
    return out;
}

} // namespace engine
