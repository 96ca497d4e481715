#pragma once
// The UI layout pass over an object tree (see LayoutInterfaces.h for the order).

namespace engine {
class GameObject;
namespace UiLayout {

// Lays out `root` and its active subtree: self controllers, the rectangle's
// Transform, layout groups, then the children.
void LayoutSubtree(GameObject* root);

}  // namespace UiLayout
}  // namespace engine
