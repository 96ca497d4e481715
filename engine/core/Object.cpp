/*
 * Hands each object a slot number and a serial on construction, so weak handles can be checked
 * later. Destruction empties the slot, raises its generation and puts it on a free list for reuse.
 * Resolve accepts a handle only while its generation still matches.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace engine {
namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
struct Table {
  std::vector<Slot> slots{1};  // slot 0 unused
  std::vector<uint32_t> freeList;
  uint64_t nextSerial = 1;
};
Table& T() {
  // Never deleted, so objects destroyed during static teardown still find the table.
  static Table* t = new Table();
  return *t;
}

std::string Demangle(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}
}  // namespace

Object::Object() {
  Table& t = T();
  uint32_t index;
  if (!t.freeList.empty()) {
    index = t.freeList.back();
    t.freeList.pop_back();
  } else {
    index = uint32_t(t.slots.size());
    t.slots.push_back({});
  }
  t.slots[index].object = this;
  id_ = {index, t.slots[index].generation};
  serial_ = t.nextSerial++;
}

Object::~Object() {
  Table& t = T();
  Slot& s = t.slots[id_.index];
  s.object = nullptr;
  // Raised before the slot can be reused. The first object gets {1, 1}; after it dies, the next
  // one gets {1, 2}, and the old handle no longer resolves.
  ++s.generation;
  t.freeList.push_back(id_.index);
}

Object* Object::Resolve(ObjectId id) {
  Table& t = T();
  if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

std::string FullTypeName(const std::type_info& type) {
  std::string n = Demangle(type);
  std::string out;
  for (size_t i = 0; i < n.size(); ++i) {
    // Two characters become one dot, so the index skips the second colon.
    if (n[i] == ':' && i + 1 < n.size() && n[i + 1] == ':') {
      out += '.';
      ++i;
    } else {
      out += n[i];
    }
  }
  return out;
}

std::string ShortTypeName(const std::type_info& type) {
  std::string n = FullTypeName(type);
  size_t dot = n.rfind('.');
  return dot == std::string::npos ? n : n.substr(dot + 1);
}

}  // namespace engine
