#pragma once
// The record of a view shown by the window manager: the name it was shown with, its
// object, and whether it hid the view below it. Two records are equal when their names
// are equal and they refer to the same view object.

#include <cstddef>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"

struct WindowViewInfo {
  std::string Name;
  engine::Ref<engine::GameObject> View;
  bool HidePreviousView = false;

  bool operator==(const WindowViewInfo& o) const { return Name == o.Name && View == o.View; }
};

template <>
struct std::hash<WindowViewInfo> {
  size_t operator()(const WindowViewInfo& v) const noexcept {
    return std::hash<uint64_t>()((uint64_t(v.View.id().index) << 32) | v.View.id().generation);
  }
};
