#pragma once
// How a navigation mesh is voxelised and simplified. Lengths are metres,
// angles degrees. The defaults suit the game's characters (about 1 m wide,
// 2 m tall) on levels of a few tens of metres.

namespace engine {

struct NavMeshBuildSettings {
    /// Radius of the walking agent: the mesh keeps this far from walls and edges. [> 0]
    float agentRadius = 0.5f;
    /// Clearance an agent needs overhead. [> 0]
    float agentHeight = 2.0f;
    /// Highest step an agent walks up (ledges, kerbs). [>= 0]
    float agentMaxClimb = 0.4f;
    /// Steepest walkable slope, degrees from flat. [0, 90)
    float agentMaxSlope = 45.0f;
    /// Horizontal voxel size: smaller follows walls more closely, builds slower. [> 0; about radius / 2]
    float cellSize = 0.25f;
    /// Vertical voxel size. [> 0]
    float cellHeight = 0.1f;
    /// Walkable islands smaller than this (square metres) are dropped. [>= 0]
    float minRegionArea = 2.0f;
    /// Regions smaller than this (square metres) are merged into neighbours. [>= 0]
    float mergeRegionArea = 10.0f;
    /// Longest polygon edge along walls (metres; 0 = no limit). [>= 0]
    float edgeMaxLength = 12.0f;
    /// How far simplified outlines may stray from the voxel outline (metres). [>= 0]
    float edgeMaxError = 0.3f;
    /// Spacing of height samples in the detail mesh (metres; 0 = none). [0 or >= 0.9 * cellSize]
    float detailSampleDistance = 1.5f;
    /// Largest height error of the detail mesh (metres). [>= 0]
    float detailSampleMaxError = 0.1f;
};

} // namespace engine
