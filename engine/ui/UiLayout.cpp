#include "engine/ui/UiLayout.h"

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"

namespace engine::UiLayout {

namespace {
// Deep trees are a template mistake; stop instead of overflowing the stack.
constexpr int kMaxDepth = 256;

void Node(GameObject* o, int depth) {
  if (!o || !o->activeSelf() || o->pendingDestroy() || depth > kMaxDepth) return;
  RectTransform* rt = o->GetComponent<RectTransform>();
  if (!rt) return;
  for (auto& c : o->components())
    if (auto* fit = dynamic_cast<ILayoutSelfController*>(c.get()); fit && c->isActiveAndEnabled()) fit->FitSelf();
  rt->SyncTransform();
  for (auto& c : o->components())
    if (auto* group = dynamic_cast<ILayoutGroup*>(c.get()); group && c->isActiveAndEnabled()) group->ArrangeChildren();
  // A layout callback may change the children; walk a snapshot.
  std::vector<GameObject*> kids = o->children();
  for (GameObject* k : kids) Node(k, depth + 1);
}
}  // namespace

void LayoutSubtree(GameObject* root) { Node(root, 0); }

}  // namespace engine::UiLayout
