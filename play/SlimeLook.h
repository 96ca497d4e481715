#pragma once
// Putting a slime's look and physics on a soft body, shared by the play controllers.

#include <array>
#include <functional>

#include "content/JsonDump.h"

class PsoftBody;
class StarSoftBody;

namespace SlimeLook {

// Built-in slime: its material "Materials/<id>/<id>" becomes the body renderer's only
// material, then `done` runs. Downloadable slime on the device: the resource cache
// puts the downloaded material on and runs `done`. Downloadable slime missing: the
// lock/download flow starts and `done` runs at once with the current material.
void PutMaterial(PsoftBody* body, const SlimeData& record, std::function<void()> done);

// The six physics values of the record (nothing when it has none, with a warning;
// nothing without a body). A value the body cannot use (not finite; uniformScale or
// sigma not above 0) is replaced by the body's default, with a warning.
void CopyPhysics(PsoftBody* body, const SlimeData& record);
void CopyPhysics(StarSoftBody* body, const SlimeData& record);

// force, forceOffset, springForce, damping, uniformScale, sigma of the body.
std::array<float, 6> PhysicsOf(const PsoftBody* body);

// The completion of a slime switch: release, reset the mesh, show the body's
// parameters on the design panel when the scene has one.
void ResetBody(PsoftBody* body);

}  // namespace SlimeLook
