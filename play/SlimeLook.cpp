/*
 * Puts a catalog record's material and physics on a soft body and reads the body's values back for
 * display. A record with a resourceURL is routed to PlayHooks, while one without it gets a
 * material loaded by its metaId. Both body types go through one templated copy of the values.
 * ResetBody ends a switch by restoring the mesh and passing the body's numbers to a design panel.
 */
#include "play/SlimeLook.h"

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
    // With an error_code, a failing disk query counts as absent instead of throwing.
    std::error_code ec;
    if (path && std::filesystem::exists(*path, ec)) {
      // The callback is handed over with the material request, so it must not also be run here.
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

// Both bodies carry the same six values.
template <class Body>
void CopyPhysicsTo(Body* body, const SlimeData& record) {
  if (!body) return;
  if (!record.physics) {
    engine::Log::Warning("Slime '" + record.metaId + "' has no physics; the body keeps its values");
    return;
  }
  const auto& p = *record.physics;
  body->force = p.force;
  body->forceOffset = p.forceOffset;
  body->springForce = p.springForce;
  body->damping = p.damping;
  body->uniformScale = p.uniformScale;
  body->sigma = p.sigma;
}

}  // namespace

void CopyPhysics(PsoftBody* body, const SlimeData& record) { CopyPhysicsTo(body, record); }

void CopyPhysics(StarSoftBody* body, const SlimeData& record) { CopyPhysicsTo(body, record); }

std::array<float, 6> PhysicsOf(const PsoftBody* body) {
  if (!body) return {};
  // The array carries no names, so this order alone tells which value is which.
  return {body->force, body->forceOffset, body->springForce, body->damping, body->uniformScale, body->sigma};
}

void ResetBody(PsoftBody* body) {
  if (!body) return;
  body->onRelease();
  body->ResetMesh();
  // The values are read after release and reset, so the panel gets them as those calls leave them.
  if (auto* panel = engine::Engine::Get().world().FindObjectOfType<DesignPanelController>())
    panel->InitializeParams(PhysicsOf(body));
}

}  // namespace SlimeLook
