/*
 * Fills one wheel cell from a record and carries out its selection. Binding stores the index that
 * later selection calls pass on, then sets picture, mark and badge. Selecting asks GameStart first
 * and only then touches the mark and the wheel.
 */
#include "shell/ClockCell.h"

#include "engine/core/GameObject.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/UiImage.h"
#include "play/GameStart.h"
#include "play/SlimeController.h"
#include "shell/PopulateGrid.h"

void ClockCell::bindModel(const SlimeData& model, int index) {
  slimeModel = model;
  cellIndex = index;
  PopulateGrid::SetPreview(Background.get(), model);
  if (engine::GameObject* mark = SelectedImage.get()) {
    SlimeController* controller = SlimeController::Instance();
    // With no controller the mark is switched off, whatever the index.
    mark->SetActive(controller && index == controller->slimeIndex);
  }
  refreashTag(model);
}

void ClockCell::refreashTag(const SlimeData& model) {
  engine::UiImage* tag = TagImage.get();
  if (!tag) return;
  // White must come first: set after the badge call, it would undo the transparency of a cell
  // without a badge.
  tag->color = engine::Color{1, 1, 1, 1};
  PopulateGrid::SetBadge(tag, model);
}

void ClockCell::OnSelectChange(bool selected) {
  if (selected) {
    // A refusal returns before the mark changes; with no GameStart the selection goes ahead
    // unasked.
    GameStart* start = GameStart::Instance();
    if (start && !start->OnSlimeWillChange(cellIndex)) return;
  }
  if (engine::GameObject* mark = SelectedImage.get()) mark->SetActive(selected);
  if (selected)
    if (SlimeController* controller = SlimeController::Instance()) controller->RotateToChangeSlime(cellIndex);
}

void ClockCell::ChangeChooseState() {
  if (engine::GameObject* mark = SelectedImage.get()) mark->SetActive(true);
}

void ClockCell::Register(engine::ComponentRegistry& registry) {
  registry.Register<ClockCell>("ClockCell")
      .Field("Background", &ClockCell::Background)
      .Field("TagImage", &ClockCell::TagImage)
      .Field("SelectedImage", &ClockCell::SelectedImage)
      .Field("cellIndex", &IWheelCell::cellIndex);
}
