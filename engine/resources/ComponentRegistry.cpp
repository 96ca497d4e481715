/*
 * Resolves object paths and component type names, and runs the stored field setters over a
 * component's JSON. A key that is unknown or that its setter refuses is logged, and the loop goes
 * on with the next one.
 */
#include "engine/resources/ComponentRegistry.h"

namespace engine {

GameObject* TemplateContext::ResolveFrom(GameObject* root, const std::string& relativePath) {
  if (!root) return nullptr;
  if (relativePath.empty() || relativePath == ".") return root;
  return root->FindChild(relativePath);
}

const ComponentRegistry::TypeInfo* ComponentRegistry::Find(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

void ComponentRegistry::ApplyFields(const TypeInfo& type, Component& c, const nlohmann::json& fields,
                                    TemplateContext& ctx) const {
  if (!fields.is_object()) return;
  for (auto& [key, value] : fields.items()) {
    if (key == "type") continue;
    auto f = type.fields.find(key);
    if (f == type.fields.end()) {
      Log::Warning("Template " + ctx.templatePath + ": " + type.name + " has no field '" + key + "'");
      continue;
    }
    // Reference fields report success here once their JSON kind fits; the target is looked up
    // later by the fix queued in ctx.deferred.
    if (!f->second(c, value, ctx))
      Log::Error("Template " + ctx.templatePath + ": field " + type.name + "." + key + " has the wrong kind of value");
  }
}

}  // namespace engine
