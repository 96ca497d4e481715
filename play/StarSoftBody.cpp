/*
 * Runs a mixture slime as a sheet of independent vertices, each with a velocity kept between
 * physics steps. Start splits the mesh into an untouched rest shape and a working copy. Drags then
 * only feed the velocities, and the spring step turns those into new positions. The same step
 * carries the inner objects along, renews the normals and copies the sheet into the bottom layer.
 * Rest shape, working mesh and velocities are matched by index, so their sizes must stay equal.
 */
#include "play/StarSoftBody.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/Template.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "play/PsoftBody.h"

using engine::Mesh;
using engine::Vector3;

void StarSoftBody::Register(engine::ComponentRegistry& registry) {
  registry.Register<StarSoftBody>("StarSoftBody")
      .Field("force", &StarSoftBody::force)
      .Field("forceOffset", &StarSoftBody::forceOffset)
      .Field("springForce", &StarSoftBody::springForce)
      .Field("damping", &StarSoftBody::damping)
      .Field("uniformScale", &StarSoftBody::uniformScale)
      .Field("sigma", &StarSoftBody::sigma)
      .Field("ItemTemplates", &StarSoftBody::ItemTemplates);
}

void StarSoftBody::Start() {
  engine::MeshFilter* filter = GetComponent<engine::MeshFilter>();
  if (!filter || !filter->sharedMesh) {
    engine::Log::Error("StarSoftBody: no mesh to deform on " + gameObject()->path());
    return;
  }
  mF = filter;
  // The rest shape is taken before the holder gets its clone. In the other order the springs would
  // pull toward the mesh that is being deformed.
  originalMesh = filter->sharedMesh;
  filter->sharedMesh = originalMesh->Clone();
  vertexVelocities.assign(originalMesh->vertices.size(), Vector3(0));

  engine::GameObject* bottom = FindBottom();
  engine::MeshFilter* bottomFilter = bottom ? bottom->GetComponent<engine::MeshFilter>() : nullptr;
  if (!bottomFilter || !bottomFilter->sharedMesh) {
    engine::Log::Error("StarSoftBody: no \"Bottom\" object with a mesh for " + gameObject()->path());
  } else if (bottomFilter->sharedMesh->vertices.size() < originalMesh->vertices.size()) {
    // Positions are copied index by index, so a smaller bottom mesh can't take them. bottomMF then
    // stays null, which turns off only the copying: the sheet itself still gets prepared.
    engine::Log::Error("StarSoftBody: the bottom mesh has " +
                       std::to_string(bottomFilter->sharedMesh->vertices.size()) +
                       " vertices, fewer than the slime's " + std::to_string(originalMesh->vertices.size()) +
                       "; the bottom layer stays still");
  } else {
    // The holder usually shares the cached mesh resource with other objects.
    bottomFilter->sharedMesh = bottomFilter->sharedMesh->Clone();
    bottomMF = bottomFilter;
  }
  prepared_ = true;
}

engine::GameObject* StarSoftBody::FindBottom() const {
  // A scene may hold more than one slime template; prefer this one's own layer.
  if (engine::GameObject* parent = gameObject()->parent())
    if (engine::GameObject* own = parent->FindChild("Bottom")) return own;
  return engine::GameObject::Find("Bottom");
}

engine::Mesh* StarSoftBody::workingMesh() const {
  if (!prepared_) return nullptr;
  engine::MeshFilter* filter = mF.get();
  return filter ? filter->sharedMesh.get() : nullptr;
}

engine::Mesh* StarSoftBody::bottomMesh() const {
  engine::MeshFilter* filter = bottomMF.get();
  return filter ? filter->sharedMesh.get() : nullptr;
}

// Gate for the code here that reads or writes per-vertex data. workingMesh gives null before Start
// has finished, so originalMesh is set by the time its size is compared.
engine::Mesh* StarSoftBody::MeshForWrite() const {
  Mesh* mesh = workingMesh();
  // Someone else put a different mesh into the holder: the per-vertex state no longer fits it.
  if (!mesh || mesh->vertices.size() != vertexVelocities.size() ||
      originalMesh->vertices.size() != vertexVelocities.size())
    return nullptr;
  return mesh;
}

float StarSoftBody::gaussian(float x, float var) { return PsoftBody::gaussian(x, var); }

std::vector<int> StarSoftBody::GetRandoms(int count, int min, int max) {
  std::vector<int> out;
  if (count <= 0 || max <= min) return out;
  // Widened before subtracting, because max - min can overflow an int when the bounds lie far
  // apart. For 1 and 2600 the range is 2599 values.
  const long long range = static_cast<long long>(max) - min;
  if (range < count) {
    engine::Log::Error("StarSoftBody: " + std::to_string(count) + " distinct values asked from a range of " +
                       std::to_string(range) + "; giving the whole range");
    // Without this cap the loop below would never end, since it waits for more distinct values
    // than exist.
    count = static_cast<int>(range);
  }
  std::mt19937 rng = engine::Random::FreshGenerator();
  // This distribution includes both ends, hence max - 1: with 1 and 2600 the draws run from 1 to
  // 2599.
  std::uniform_int_distribution<int> pick(min, max - 1);
  std::unordered_set<int> seen;
  out.reserve(size_t(count));
  while (int(out.size()) < count) {
    int value = pick(rng);
    if (seen.insert(value).second) out.push_back(value);
  }
  return out;
}

void StarSoftBody::DestroyInternalObjects() {
  engine::World& world = engine::Engine::Get().world();
  for (InternalObject& o : internalObjs)
    if (engine::GameObject* e = o.entity.get()) world.Destroy(e);
  internalObjs.clear();
}

void StarSoftBody::CreateInternalObjects() {
  // Set ahead of the checks, so a body that can't make its objects logs the error once instead of
  // on each physics step.
  scattered_ = true;
  DestroyInternalObjects();
  Mesh* mesh = MeshForWrite();
  if (!mesh) {
    engine::Log::Error("StarSoftBody: no prepared mesh to place inner objects on " + gameObject()->path());
    return;
  }
  // The highest index drawn is kIndexEnd - 1, or 2599, so 2600 vertices are just enough for each
  // lookup below.
  if (mesh->vertexCount() < kIndexEnd) {
    engine::Log::Error("StarSoftBody: inner objects need a mesh of at least " + std::to_string(kIndexEnd) +
                       " vertices, " + gameObject()->path() + " has " + std::to_string(mesh->vertexCount()));
    return;
  }
  std::vector<std::shared_ptr<engine::Template>> kinds;
  for (const auto& t : ItemTemplates)
    if (t) kinds.push_back(t);
  // An empty list must stop here: kinds.size() - 1 is unsigned and would wrap to a huge upper
  // bound for pickKind.
  if (kinds.empty()) {
    engine::Log::Error("StarSoftBody: no inner-object template on " + gameObject()->path());
    return;
  }
  if (kinds.size() != ItemTemplates.size())
    engine::Log::Warning("StarSoftBody: " + std::to_string(ItemTemplates.size() - kinds.size()) +
                         " missing inner-object templates on " + gameObject()->path() + " are left out");

  const std::vector<int> indexes = GetRandoms(kInnerCount, kFirstIndex, kIndexEnd);
  const std::vector<Vector3>& vertices = mesh->vertices;
  std::mt19937 rng(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  std::uniform_int_distribution<size_t> pickKind(0, kinds.size() - 1);
  std::uniform_int_distribution<int> pickAngle(0, 359);
  engine::GameObject* slime = gameObject();
  internalObjs.reserve(indexes.size());
  for (int index : indexes) {
    engine::GameObject* o = engine::Instantiate(kinds[pickKind(rng)], slime->parent());
    if (!o) continue;  // logged by Instantiate
    o->SetActive(true);
    InternalObject record;
    record.entity = o;
    record.index = index;
    // Three separate draws, x then y then z.
    const float x = float(pickAngle(rng));
    const float y = float(pickAngle(rng));
    const float z = float(pickAngle(rng));
    // Used in two ways: as Euler angles for the first pose, and later in UpdateVertexOnce as a
    // plain direction that is turned onto the normal.
    record.startRoataion = Vector3(x, y, z);
    o->SetParent(slime, false);
    const Vector3& v = vertices[size_t(index)];
    // Written after the object is under the slime, so the numbers count in the same local space as
    // the vertices. A vertex at height 0.5 puts its object at -2.5.
    o->transform()->localPosition = Vector3(v.x, v.y - kDepth, v.z);
    o->transform()->SetEulerAngles(record.startRoataion);
    internalObjs.push_back(record);
  }
}

// Changes velocities only; nothing is seen to move until UpdateVertexOnce. The touch point goes
// into mesh space to be compared with vertices, while offset is normalized, so a long swipe pushes
// no harder than a short one.
void StarSoftBody::AddDeformingForce(const Vector3& startPoint, const Vector3& offset) {
  Mesh* mesh = MeshForWrite();
  if (!mesh) return;
  PsoftBody::AddDragVelocities(mesh->vertices.data(), vertexVelocities.data(), vertexVelocities.size(),
                               transform()->InverseTransformPoint(startPoint), engine::Normalized(offset), force,
                               uniformScale, sigma, engine::Time::deltaTime());
}

void StarSoftBody::UpdateVertexOnce() {
  Mesh* mesh = MeshForWrite();
  if (!mesh) return;
  if (!scattered_) CreateInternalObjects();
  bool putBack = false, moved = true;
  // The spring step hands back the bounds of the new positions, which are stored further down
  // without another pass over the sheet.
  const engine::Bounds bounds = PsoftBody::SpringVertices(
      mesh->vertices.data(), originalMesh->vertices.data(), vertexVelocities.data(), vertexVelocities.size(),
      springForce, damping, uniformScale, engine::Time::deltaTime(), &putBack, &moved);
  if (putBack && !reportedNotFinite_) {
    // Never cleared again, so a body with bad settings reports them once, though the sheet may be
    // put back many times.
    reportedNotFinite_ = true;
    engine::Log::Error("StarSoftBody on " + gameObject()->path() +
                       ": the spring step gave vertices that are not finite (force " + std::to_string(force) +
                       ", springForce " + std::to_string(springForce) + ", damping " + std::to_string(damping) +
                       ", uniformScale " + std::to_string(uniformScale) + ", sigma " + std::to_string(sigma) +
                       "); the sheet is put back at rest");
  }

  // The normals are still those of the previous step here.
  const std::vector<Vector3>& vertices = mesh->vertices;
  const std::vector<Vector3>& normals = mesh->normals;
  // Runs before the early return below on purpose. The objects use normals one step old, so the
  // first step after the sheet comes to rest is the one that turns them to its final normals.
  for (const InternalObject& o : internalObjs) {
    engine::GameObject* e = o.entity.get();
    if (!e) continue;
    const size_t i = size_t(o.index);
    const Vector3& v = vertices[i];
    engine::Transform* t = e->transform();
    t->localPosition = Vector3(v.x, v.y - kDepth, v.z);
    if (i < normals.size()) t->localRotation = engine::FromToRotation(o.startRoataion, normals[i]);
  }

  // A sheet that did not move since this step's own last write has its normals, bounds
  // and bottom layer as they would be written again: it keeps its version.
  if (!moved && mesh == stillMesh_ && mesh->version == stillVersion_) return;
  // Reached on the first step even when nothing moved, because stillMesh_ is still null, and also
  // after other code has changed the mesh or its version.
  mesh->MarkChanged();
  mesh->bounds = bounds;
  mesh->RecalculateNormals();

  if (Mesh* bottom = bottomMesh(); bottom && bottom->vertices.size() >= vertices.size()) {
    // A larger bottom mesh keeps its extra vertices where they are. Its bounds are therefore
    // computed from its own vertices and not taken from the sheet.
    std::copy(vertices.begin(), vertices.end(), bottom->vertices.begin());
    bottom->MarkChanged();
    bottom->RecalculateBounds();
  }
  stillMesh_ = mesh;
  // Read last, so that it includes whatever the calls above did to the version.
  stillVersion_ = mesh->version;
}
