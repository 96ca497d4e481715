/*
 * Owns the scene's objects in creation order, keeps the root list and drives component callbacks.
 * An attached component on an active object gets Awake and, if enabled, OnEnable; it then waits in
 * a queue for Start, and only started components take part in the update passes. Destroy just
 * marks and queues, while FlushDestroyed runs the final callbacks, unlinks the dead from every
 * list and then frees them. A scene load is likewise stored as a request until it is taken.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/util/Log.h"

namespace engine {

World::World() = default;

World::~World() {
  // Set first, so components added by callbacks during teardown are not activated.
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
  // The object is linked to its parent first, so activation checks see the real parent chain.
  // Until this returns, transform() is null.
  o->transform_ = o->AddComponent<Transform>();
  return o;
}

bool World::Live(const Component* c, bool includeInactive) {
  // Destroyed components are rejected even when inactive ones are wanted.
  if (c->destroyed() || c->gameObject()->pendingDestroy()) return false;
  return includeInactive || c->isActiveAndEnabled();
}

GameObject* World::Find(std::string_view nameOrPath) const {
  if (nameOrPath.empty()) return nullptr;
  std::string_view path = nameOrPath;
  bool fromRoot = path.front() == '/';
  if (fromRoot) path.remove_prefix(1);
  std::vector<std::string_view> segs;
  // The <= lets a trailing slash reach the empty segment test: "a/" gives "a", then an empty part,
  // and finds nothing.
  for (size_t i = 0; i <= path.size();) {
    size_t j = std::min(path.find('/', i), path.size());
    if (j == i) return nullptr;  // empty segment: no object has an empty path part
    segs.push_back(path.substr(i, j - i));
    i = j + 1;
  }
  for (auto& o : objects_) {
    if (o->pendingDestroy() || o->name() != segs.back() || !o->activeInHierarchy()) continue;
    // Match the path upwards from the candidate.
    const GameObject* cur = o.get();
    bool match = true;
    // For "/a/b" the candidate is b, and the loop steps up once to compare a. cur then rests on
    // the topmost matched object, which must have no parent because of the leading slash.
    for (size_t k = segs.size() - 1; k-- > 0;) {
      cur = cur->parent();
      if (!cur || cur->name() != segs[k]) {
        match = false;
        break;
      }
    }
    if (match && (!fromRoot || !cur->parent())) return o.get();
  }
  return nullptr;
}

void World::OnComponentAttached(Component* c) {
  components_.push_back(c);
  if (c->gameObject()->activeInHierarchy()) Activate(c);
}

void World::Activate(Component* c) {
  if (c->destroyed_ || tearingDown_) return;
  if (!c->awoken_) {
    // Set before the call, so a nested activation cannot run Awake twice. Awake runs even on a
    // disabled component.
    c->awoken_ = true;
    c->Awake();
  }
  // Tested after Awake, which may have disabled or destroyed the component or deactivated its
  // object.
  if (c->enabled_ && !c->enabledCalled_ && !c->destroyed_ && c->gameObject()->activeInHierarchy()) {
    c->enabledCalled_ = true;
    c->OnEnable();
    // A component switched off and on before its Start can be queued twice; RunPendingStarts skips
    // the second entry through started_.
    if (!c->started_) pendingStart_.push_back(c);
  }
}

void World::Deactivate(Component* c, bool stopTasks) {
  // Pairs the callbacks: OnDisable runs only after a matching OnEnable.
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

// The index counts positions after the child has been taken out. Moving A to 1 in [A, B, C] leaves
// [B, C] and gives [B, A, C]; a negative or too large index appends. newParent must not lie inside
// the child's own subtree, or walks up the parents would never end.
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
  // Marks the whole subtree but queues only its top, so a later Destroy on a descendant does
  // nothing.
  MarkDestroyed(object);
  destroyQueue_.push_back(object);
}

void World::Destroy(Component* component) {
  if (!component || component->destroyed_) return;
  if (dynamic_cast<Transform*>(component)) {
    Log::Error("Destroy: a Transform cannot be removed from its object");
    return;
  }
  // Takes effect at once for Live and the update passes, although the callbacks and the freeing
  // wait for the flush.
  component->destroyed_ = true;
  destroyComponentQueue_.push_back(component);
}

void World::DestroyImmediate(GameObject* object) {
  Destroy(object);
  // Flushes the entire queue, including objects and components queued earlier by others.
  FlushDestroyed();
}

void World::FlushDestroyed() {
  // Callbacks may destroy further objects; loop until nothing is queued.
  for (int guard = 0; guard < 64 && (!destroyQueue_.empty() || !destroyComponentQueue_.empty()); ++guard) {
    // Parents before children, in sibling order, so callbacks run in hierarchy order.
    std::vector<GameObject*> doomed;
    std::unordered_set<GameObject*> doomedSet;
    auto collect = [&](auto&& self, GameObject* o) -> void {
      if (doomedSet.insert(o).second) {
        o->pendingDestroy_ = true;
        doomed.push_back(o);
      }
      // Descends even into objects already collected, so a second run finds children added since
      // the first.
      for (GameObject* c : o->children_) self(self, c);
    };
    std::vector<GameObject*> tops;
    // The queue is emptied up front, so objects destroyed by callbacks go into the next round.
    // Entries freed meanwhile resolve to null.
    for (auto& ref : std::exchange(destroyQueue_, {}))
      if (GameObject* o = ref.get()) {
        // Skip when an ancestor is queued as well; it takes the subtree.
        bool ancestorQueued = false;
        for (GameObject* p = o->parent_; p; p = p->parent_) ancestorQueued |= p->pendingDestroy_;
        // During teardown every object is queued, and the set removes the duplicates.
        if (!ancestorQueued || tearingDown_) tops.push_back(o);
      }
    for (GameObject* o : tops) collect(collect, o);

    std::vector<Component*> doomedComps;
    for (auto& ref : std::exchange(destroyComponentQueue_, {}))
      if (Component* c = ref.get()) doomedComps.push_back(c);

    Engine* e = Engine::TryGet();
    auto finish = [&](Component* c) {
      // A component destroyed on its own and with its object in the same frame is
      // finished once.
      if (c->destroyFinished_) return;
      // Set before the callbacks, so finishing cannot start again for the same component.
      c->destroyFinished_ = true;
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
      if (c->awoken_) c->OnDestroy();
      c->destroyed_ = true;
      // Comes after the callbacks, so tasks started in OnDisable or OnDestroy are stopped too.
      if (e) e->tasks().StopOwnedBy(c);
    };
    for (GameObject* o : doomed) {
      // Snapshot: a callback may add components to its own object.
      std::vector<Component*> comps;
      for (auto& c : o->components_) comps.push_back(c.get());
      for (Component* c : comps) finish(c);
    }
    for (Component* c : doomedComps) finish(c);

    // Children or components added to a dying object by those callbacks go with it.
    for (GameObject* o : tops) collect(collect, o);
    for (GameObject* o : doomed)
      for (auto& c : o->components_) {
        // Covers components added after the snapshot, which get no callbacks. Both flags are
        // needed for isDead; otherwise components_ would keep pointers to freed memory.
        c->destroyed_ = true;
        c->destroyFinished_ = true;
      }

    // Unlink everything before freeing memory.
    auto isDead = [](Component* c) { return c->destroyed_ && c->destroyFinished_; };
    // A component destroyed by a callback in this round, on a surviving object, is not finished
    // yet and stays listed until the next round.
    components_.erase(std::remove_if(components_.begin(), components_.end(), isDead), components_.end());
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), isDead), pendingStart_.end());
    for (Component* c : doomedComps) {
      if (doomedSet.count(c->gameObject_)) continue;  // freed with its object
      auto& v = c->gameObject_->components_;
      v.erase(std::remove_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; }), v.end());
    }
    for (GameObject* o : doomed) {
      // An object whose parent survives this batch leaves the parent's list, even
      // when the parent has been queued meanwhile (it goes in a later batch).
      if (o->parent_ && !doomedSet.count(o->parent_)) {
        auto& sib = o->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
      } else if (!o->parent_) {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
      }
    }
    if (!doomed.empty()) {
      // Comes last because it frees the objects, which the loops above still read.
      objects_.erase(
          std::remove_if(objects_.begin(), objects_.end(), [&](auto& p) { return doomedSet.count(p.get()) != 0; }),
          objects_.end());
    }
  }
}

void World::LoadScene(std::string name) {
  pendingScene_ = std::move(name);
  // A separate flag, so even an empty name counts as a request. A second call before the request
  // is taken replaces the name.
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
    // Start may enable further components; these land in the fresh queue and start in the next
    // round, up to 16 rounds per call.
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
  // Uses an index because a callback may append and reallocate the vector. The second bound covers
  // a callback that shrinks it through DestroyImmediate.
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

// Uses the same filter as the updates, so disabled or not yet started components are not told.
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
