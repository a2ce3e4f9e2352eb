#pragma once
// Vector, quaternion and colour types shared by the host and the rules.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace lr {
using vec2 = glm::vec2;
using vec3 = glm::vec3;
using vec4 = glm::vec4;
using quat = glm::quat;
/// Red, green, blue, alpha; 1 is full intensity.
using Colour = glm::vec4;

/// Rotation of `degrees` about the z axis.
quat rotationZ(float degrees);
/// The rotation's angle about z in degrees, in (-180, 180].
float angleZ(const quat& q);
} // namespace lr
