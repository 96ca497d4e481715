/*
 * Tells a popped bubble from an intact one by the name of the sprite on its child "Img".
 */
#include "play/HexCell.h"

#include "engine/core/GameObject.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/UiImage.h"

engine::UiImage* HexCell::Img() const {
  engine::GameObject* img = gameObject()->FindChild("Img");
  return img ? img->GetComponent<engine::UiImage>() : nullptr;
}

bool HexCell::IsPopped() const { return IsPoppedPicture(Img()); }

// A missing image or sprite counts as not popped. The match is case-sensitive.
bool HexCell::IsPoppedPicture(const engine::UiImage* image) {
  return image && image->sprite && image->sprite->name.find("pressed") != std::string::npos;
}

void HexCell::Register(engine::ComponentRegistry& registry) { registry.Register<HexCell>("HexCell"); }
