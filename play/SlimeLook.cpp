/*
 * Puts a catalog record on a soft body in independent steps: one picks the material source,
 * another copies the physics numbers, and a third returns the body to rest shape and feeds its
 * current numbers to the design panel. The material step may finish later, so work that depends on
 * it belongs in its callback. No state is kept here; everything lands on the body, its renderer or
 * the panel.
 */
#include "play/SlimeLook.h"

#include <cmath>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Material.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"
#include "play/DesignPanelController.h"
#include "play/PlayHooks.h"
#include "play/PsoftBody.h"
#include "play/StarSoftBody.h"

namespace SlimeLook {

void PutMaterial(PsoftBody* body, const SlimeData& record, std::function<void()> done) {
  if (record.resourceURL) {
    auto path = record.ResourcePath();
    std::error_code ec;
    // The error_code overload reports a filesystem error as false instead of throwing, so an
    // unreadable path takes the same route as a missing file.
    if (path && std::filesystem::exists(*path, ec)) {
      // The callback is moved away here, so this branch must return without touching `done` again.
      PlayHooks::Instance().SetMat(body ? body->gameObject() : nullptr, record.metaId, std::move(done));
      return;
    }
    PlayHooks::Instance().onCellClick(record);
    if (done) done();
    return;
  }
  auto material = engine::Resources::Current().Load<engine::Material>("Materials/" + record.metaId + "/" + record.metaId);
  if (!material) engine::Log::Warning("No built-in material for slime '" + record.metaId + "'");
  if (body)
    if (auto* r = body->gameObject()->GetComponent<engine::Renderer>()) r->SetSharedMaterial(material);
  if (done) done();
}

namespace {

// A catalog value the body can use, else the body's default with a log line: every value
// must be finite, and the scale and the falloff width must also be above 0.
float Usable(const SlimeData& record, const char* name, float value, float fallback, bool positive) {
  // NaN and infinities fail first. With `positive` set, 0 and negatives fail too: sigma 0 becomes
  // 1, while a damping of -0.5 is kept.
  if (std::isfinite(value) && (!positive || value > 0)) return value;
  engine::Log::Warning("Slime '" + record.metaId + "': physics value " + name + " = " + std::to_string(value) +
                       " cannot be used; the default " + std::to_string(fallback) + " is used instead");
  return fallback;
}

// Both bodies carry the same six values.
template <class Body>
void CopyPhysicsTo(Body* body, const SlimeData& record) {
  if (!body) return;
  if (!record.physics) {
    engine::Log::Warning("Slime '" + record.metaId + "' has no physics; the body keeps its values");
    return;
  }
  const auto& p = *record.physics;
  body->force = Usable(record, "force", p.force, Body::kDefaultForce, false);
  body->forceOffset = Usable(record, "forceOffset", p.forceOffset, Body::kDefaultForceOffset, false);
  body->springForce = Usable(record, "springForce", p.springForce, Body::kDefaultSpringForce, false);
  body->damping = Usable(record, "damping", p.damping, Body::kDefaultDamping, false);
  // This and sigma must be above 0 because the body divides by both.
  body->uniformScale = Usable(record, "uniformScale", p.uniformScale, Body::kDefaultUniformScale, true);
  body->sigma = Usable(record, "sigma", p.sigma, Body::kDefaultSigma, true);
}

}  // namespace

void CopyPhysics(PsoftBody* body, const SlimeData& record) { CopyPhysicsTo(body, record); }

void CopyPhysics(StarSoftBody* body, const SlimeData& record) { CopyPhysicsTo(body, record); }

std::array<float, 6> PhysicsOf(const PsoftBody* body) {
  // Without a body the result is six zeros, not the defaults.
  if (!body) return {};
  return {body->force, body->forceOffset, body->springForce, body->damping, body->uniformScale, body->sigma};
}

void ResetBody(PsoftBody* body) {
  if (!body) return;
  // ResetMesh keeps accelerations, so they are cleared here; velocities survive both calls and can
  // still move the fresh mesh.
  body->onRelease();
  body->ResetMesh();
  if (auto* panel = engine::Engine::Get().world().FindObjectOfType<DesignPanelController>())
    panel->InitializeParams(PhysicsOf(body));
}

}  // namespace SlimeLook
