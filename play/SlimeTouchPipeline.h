#pragma once
// The touch pipeline shared by the play controllers: each frame, touches that moved
// or rested become pairs of world points (where the finger was, where it is) by
// casting rays from the main camera; each physics step, every pair becomes a drag
// force on the soft body, followed by one spring step.

#include <vector>

#include "engine/math/Math.h"

class PsoftBody;
class StarSoftBody;

namespace SlimeTouchPipeline {

// Appends the pairs of this frame to `touchList` (start, end, start, end, ...).
// With `skipOverUI`, nothing is sampled while the first touch or the mouse is over an
// interface widget.
void SampleTouches(std::vector<engine::Vector3>& touchList, bool skipOverUI);

// Applies and clears the pairs, then advances the spring once (also without pairs).
// Without a body the pairs are only cleared.
void ApplyForces(std::vector<engine::Vector3>& touchList, PsoftBody* body);
void ApplyForces(std::vector<engine::Vector3>& touchList, StarSoftBody* body);

}  // namespace SlimeTouchPipeline
