#pragma once
// Angles in the horizontal plane, in degrees from +X toward +Z.
#include "engine/math/Vector.h"

#include <cmath>
#include <optional>

class VectorUlti {
public:
    static engine::Vector3 GetVectorFromAngle(float angle) {
        const float a = angle * (3.14159265358979f / 180.0f);
        return {std::cos(a), 0.0f, std::sin(a)};
    }
    /// 0…360 (both ends possible), rounded to the nearest degree, ties to even.
    static int GetAngleFromVector(engine::Vector3 dir) {
        const engine::Vector3 n = dir.normalized();
        float angle = std::atan2(n.z, n.x) * (180.0f / 3.14159265358979f);
        if (angle < 0.0f) {
            angle += 360.0f;
        }
        return static_cast<int>(std::nearbyint(angle));
    }
    static engine::Vector3 Set(engine::Vector3 v, std::optional<float> x = {}, std::optional<float> y = {},
                               std::optional<float> z = {}) {
        return {x.value_or(v.x), y.value_or(v.y), z.value_or(v.z)};
    }
};
