#pragma once
// Designer parameter sets: a view cone's shape, and a role's speed, hearing
// and cone. Both are fixed once built; a bad value is refused at construction.
#include "game/flow/Role.h"

#include <cmath>
#include <stdexcept>
#include <string>

class FieldOfViewParameter {
public:
    FieldOfViewParameter() = default;
    /// Throws std::invalid_argument for a non-positive ray count, a non-finite
    /// or negative angle, or a non-positive view distance.
    FieldOfViewParameter(int obstacleLayer, float fov, float viewDistance, int rayCount)
        : obstacleLayer(obstacleLayer), fov(fov), viewDistance(viewDistance), rayCount(rayCount) {
        if (rayCount < 1) {
            throw std::invalid_argument("view cone needs at least one triangle, got ray count " +
                                        std::to_string(rayCount));
        }
        if (!std::isfinite(fov) || fov < 0.0f) {
            throw std::invalid_argument("view cone angle must be finite and not negative, got " +
                                        std::to_string(fov));
        }
        if (!std::isfinite(viewDistance) || viewDistance <= 0.0f) {
            throw std::invalid_argument("view distance must be finite and positive, got " +
                                        std::to_string(viewDistance));
        }
    }

    int ObstacleLayer() const { return obstacleLayer; }
    float Fov() const { return fov; }
    float ViewDistance() const { return viewDistance; }
    int RayCount() const { return rayCount; }

private:
    int obstacleLayer = 0;
    float fov = 90.0f;
    float viewDistance = 7.0f;
    int rayCount = 50;
};

class CharacterProperty {
public:
    CharacterProperty() = default;
    CharacterProperty(::FieldOfViewParameter fieldOfViewParameter, float speed, float hearingRadius,
                      ::Role role)
        : fieldOfViewParameter(fieldOfViewParameter), speed(speed), hearingRadius(hearingRadius), role(role) {
    }

    const ::FieldOfViewParameter& FieldOfViewParameter() const { return fieldOfViewParameter; }
    float Speed() const { return speed; }
    float HearingRadius() const { return hearingRadius; }
    ::Role Role() const { return role; }

private:
    ::FieldOfViewParameter fieldOfViewParameter;
    float speed = 7.0f;
    float hearingRadius = 10.0f;
    ::Role role = ::Role::NotSet;
};
