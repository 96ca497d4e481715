#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/util/Log.h"

namespace engine {

World::World() = default;

World::~World() {
  tearingDown_ = true;
  for (GameObject* r : std::vector<GameObject*>(roots_)) MarkDestroyed(r);
  for (auto& o : objects_) destroyQueue_.push_back(o.get());
  FlushDestroyed();
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
  GameObject* o = owned.get();
  objects_.push_back(std::move(owned));
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
  } else {
    roots_.push_back(o);
  }
  o->transform_ = o->AddComponent<Transform>();
  return o;
}

bool World::Live(const Component* c, bool includeInactive) {
  if (c->destroyed() || c->gameObject()->pendingDestroy()) return false;
  return includeInactive || c->isActiveAndEnabled();
}

GameObject* World::Find(std::string_view nameOrPath) const {
  if (nameOrPath.empty()) return nullptr;
  std::string_view path = nameOrPath;
  if (path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  if (slash != std::string_view::npos) {
    std::string_view first = path.substr(0, slash);
    for (GameObject* r : roots_) {
      if (r->pendingDestroy() || r->name() != first) continue;
      GameObject* hit = r->FindChild(path.substr(slash + 1));
      if (hit && hit->activeInHierarchy()) return hit;
    }
    return nullptr;
  }
  for (auto& o : objects_)
    if (!o->pendingDestroy() && o->name() == path && o->activeInHierarchy()) return o.get();
  return nullptr;
}

void World::OnComponentAttached(Component* c) {
  components_.push_back(c);
  if (c->gameObject()->activeInHierarchy()) Activate(c);
}

void World::Activate(Component* c) {
  if (c->destroyed_ || tearingDown_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  if (c->enabled_ && !c->enabledCalled_ && !c->destroyed_ && c->gameObject()->activeInHierarchy()) {
    c->enabledCalled_ = true;
    c->OnEnable();
    if (!c->started_) pendingStart_.push_back(c);
  }
}

void World::Deactivate(Component* c, bool stopTasks) {
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
  if (stopTasks) {
    if (Engine* e = Engine::TryGet()) e->tasks().StopOwnedBy(c);
  }
}

std::vector<GameObject*>& World::SiblingsOf(GameObject* object) {
  return object->parent_ ? object->parent_->children_ : roots_;
}

void World::Reparent(GameObject* child, GameObject* newParent, int index) {
  auto& oldSib = SiblingsOf(child);
  oldSib.erase(std::remove(oldSib.begin(), oldSib.end(), child), oldSib.end());
  child->parent_ = newParent;
  auto& sib = SiblingsOf(child);
  if (index < 0 || index > int(sib.size()))
    sib.push_back(child);
  else
    sib.insert(sib.begin() + index, child);
}

void World::MarkDestroyed(GameObject* object) {
  object->pendingDestroy_ = true;
  for (GameObject* c : object->children_) MarkDestroyed(c);
}

void World::Destroy(GameObject* object) {
  if (!object || object->pendingDestroy_) return;
  MarkDestroyed(object);
  destroyQueue_.push_back(object);
}

void World::Destroy(Component* component) {
  if (!component || component->destroyed_) return;
  if (dynamic_cast<Transform*>(component)) {
    Log::Error("Destroy: a Transform cannot be removed from its object");
    return;
  }
  component->destroyed_ = true;
  destroyComponentQueue_.push_back(component);
}

void World::DestroyImmediate(GameObject* object) {
  Destroy(object);
  FlushDestroyed();
}

void World::FlushDestroyed() {
  // Callbacks may destroy further objects; loop until nothing is queued.
  for (int guard = 0; guard < 64 && (!destroyQueue_.empty() || !destroyComponentQueue_.empty()); ++guard) {
    std::vector<GameObject*> doomed;
    auto collect = [&](auto&& self, GameObject* o) -> void {
      doomed.push_back(o);
      for (GameObject* c : o->children_) self(self, c);
    };
    for (auto& ref : std::exchange(destroyQueue_, {}))
      if (GameObject* o = ref.get()) {
        // Skip when an ancestor is queued as well; it takes the subtree.
        bool ancestorQueued = false;
        for (GameObject* p = o->parent_; p; p = p->parent_) ancestorQueued |= p->pendingDestroy_ && p != o;
        if (!ancestorQueued || tearingDown_) collect(collect, o);
      }
    std::sort(doomed.begin(), doomed.end());
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());

    std::vector<Component*> doomedComps;
    for (auto& ref : std::exchange(destroyComponentQueue_, {}))
      if (Component* c = ref.get()) doomedComps.push_back(c);

    Engine* e = Engine::TryGet();
    auto finish = [&](Component* c) {
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
      if (c->awoken_) c->OnDestroy();
      c->destroyed_ = true;
      if (e) e->tasks().StopOwnedBy(c);
    };
    for (GameObject* o : doomed)
      for (auto& c : o->components_) finish(c.get());
    for (Component* c : doomedComps) finish(c);

    // Unlink everything before freeing memory.
    auto isDead = [](Component* c) { return c->destroyed_; };
    components_.erase(std::remove_if(components_.begin(), components_.end(), isDead), components_.end());
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), isDead), pendingStart_.end());
    for (Component* c : doomedComps) {
      auto& v = c->gameObject_->components_;
      v.erase(std::remove_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; }), v.end());
    }
    for (GameObject* o : doomed) {
      if (o->parent_ && !o->parent_->pendingDestroy_) {
        auto& sib = o->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
      } else if (!o->parent_) {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
      }
    }
    if (!doomed.empty()) {
      objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                    [&](auto& p) { return std::binary_search(doomed.begin(), doomed.end(), p.get()); }),
                     objects_.end());
    }
  }
}

void World::LoadScene(std::string name) {
  pendingScene_ = std::move(name);
  sceneLoadRequested_ = true;
}

bool World::TakePendingSceneLoad(std::string& name) {
  if (!sceneLoadRequested_) return false;
  sceneLoadRequested_ = false;
  name = std::move(pendingScene_);
  return true;
}

void World::DestroySceneObjects() {
  for (GameObject* r : std::vector<GameObject*>(roots_))
    if (!r->dontDestroyOnLoad()) Destroy(r);
  FlushDestroyed();
}

void World::RunPendingStarts() {
  for (int guard = 0; guard < 16 && !pendingStart_.empty(); ++guard) {
    auto batch = std::exchange(pendingStart_, {});
    for (Component* c : batch) {
      if (c->started_ || c->destroyed_ || c->gameObject()->pendingDestroy()) continue;
      if (!c->isActiveAndEnabled()) continue;  // queued again on its next OnEnable
      c->started_ = true;
      c->Start();
    }
  }
}

template <class F>
void World::ForEachActive(F&& f) {
  // New components appended during the pass wait for the next one.
  size_t n = components_.size();
  for (size_t i = 0; i < n && i < components_.size(); ++i) {
    Component* c = components_[i];
    if (!c->started_ || c->destroyed_ || c->gameObject()->pendingDestroy() || !c->isActiveAndEnabled()) continue;
    f(c);
  }
}

void World::Update() {
  ForEachActive([](Component* c) { c->Update(); });
}
void World::FixedUpdate() {
  ForEachActive([](Component* c) { c->FixedUpdate(); });
}
void World::LateUpdate() {
  ForEachActive([](Component* c) { c->LateUpdate(); });
}

void World::ApplicationPause(bool paused) {
  ForEachActive([paused](Component* c) { c->OnApplicationPause(paused); });
}
void World::ApplicationFocus(bool hasFocus) {
  ForEachActive([hasFocus](Component* c) { c->OnApplicationFocus(hasFocus); });
}
void World::ApplicationQuit() {
  ForEachActive([](Component* c) { c->OnApplicationQuit(); });
}

}  // namespace engine
