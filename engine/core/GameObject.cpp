/*
 * Keeps an object's own active flag, its components and its place in the hierarchy, while the
 * world handles lifecycle calls and sibling lists. Whether an object is active is worked out by
 * walking up its parents, not stored. SetActive and SetParent therefore compare the result before
 * and after their change, and PropagateActive runs down the tree only when it differs.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/util/Log.h"

namespace engine {

GameObject::GameObject(World* world, std::string name) : world_(world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

bool GameObject::Alive(const Component* c) { return !c->destroyed(); }

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  return Engine::Get().world().CreateObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view nameOrPath) { return Engine::Get().world().Find(nameOrPath); }

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  bool nowActive = activeInHierarchy();
  if (wasActive != nowActive) PropagateActive(nowActive);
}

void GameObject::PropagateActive(bool nowActive) {
  // Snapshots: callbacks may add components or children.
  std::vector<Component*> comps;
  for (auto& c : components_) comps.push_back(c.get());
  for (Component* c : comps) {
    // An earlier callback in this loop may have requested destruction of a component still in the
    // snapshot.
    if (c->destroyed_) continue;
    if (nowActive)
      world_->Activate(c);
    else
      world_->Deactivate(c, true);
  }
  std::vector<GameObject*> kids = children_;
  // A child switched off by its own flag was inactive before and stays so, which makes its whole
  // subtree unaffected.
  for (GameObject* k : kids)
    if (k->activeSelf_) k->PropagateActive(nowActive);
}

GameObject* GameObject::GetChild(int index) const {
  return index >= 0 && index < int(children_.size()) ? children_[index] : nullptr;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // Starting at the new parent itself also rejects parenting an object to itself. A cycle would
  // make the walks up the parents endless.
  for (GameObject* p = parent; p; p = p->parent_) {
    if (p == this) {
      Log::Error("GameObject::SetParent: '" + name_ + "' cannot become a child of its own descendant");
      return;
    }
  }
  // The world pose must be read before reparenting, because it depends on the old parent.
  Vector3 pos = transform_->position();
  Quaternion rot = transform_->rotation();
  Vector3 scale = transform_->lossyScale();
  bool wasActive = activeInHierarchy();
  world_->Reparent(this, parent, -1);
  if (worldPositionStays) {
    transform_->SetPosition(pos);
    transform_->SetRotation(rot);
    // Local scale is world scale over the parent's: 6 under a parent of 2 gives 3. An axis where
    // the parent is 0 keeps the world value, avoiding a division by zero.
    Vector3 ps = parent ? parent->transform_->lossyScale() : Vector3(1);
    transform_->localScale = Vector3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                     ps.z != 0 ? scale.z / ps.z : scale.z);
  }
  bool nowActive = activeInHierarchy();
  if (wasActive != nowActive && activeSelf_) PropagateActive(nowActive);
}

int GameObject::GetSiblingIndex() const {
  auto& sib = world_->SiblingsOf(const_cast<GameObject*>(this));
  auto it = std::find(sib.begin(), sib.end(), this);
  return it == sib.end() ? -1 : int(it - sib.begin());
}

void GameObject::SetSiblingIndex(int index) {
  auto& sib = world_->SiblingsOf(this);
  auto it = std::find(sib.begin(), sib.end(), this);
  if (it == sib.end()) return;
  sib.erase(it);
  // The range is taken after removal, so of three siblings two remain and an index of 5 becomes 2,
  // the last place.
  index = std::clamp(index, 0, int(sib.size()));
  sib.insert(sib.begin() + index, this);
}

GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* cur = this;
  // Each segment follows the first live child of that name without backtracking, so a same-named
  // sibling holding the rest of the path is not tried.
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (GameObject* c : cur->children_)
      if (!c->pendingDestroy_ && c->name_ == seg) {
        next = c;
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // An empty path never leaves this object and gives null.
  return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

std::string GameObject::path() const {
  std::string p = name_;
  for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  // Owner and ownership are set before the world is told, so it receives a fully attached
  // component.
  c->gameObject_ = this;
  components_.push_back(std::move(component));
  world_->OnComponentAttached(c);
  return c;
}

void GameObject::DontDestroyOnLoad() {
  if (parent_) SetParent(nullptr, true);
  dontDestroyOnLoad_ = true;
}

}  // namespace engine
