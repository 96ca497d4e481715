/*
 * Runs a ring of reusable cells that turns under the finger and shows a window of the catalog.
 * Cells is kept in ring order: SetOffset gives the front cell an angle and each following one
 * AngleStep more, and CheckLoop moves cells between the ends and binds them to the neighbouring
 * records. Pointer events either drag the ring, after which AlignGrid snaps it to a slot, or count
 * as a tap, after which AlignSelected turns the chosen cell to the third slot. Both animations
 * write the same angles, so StartAnimation stops the old one first.
 */
#include "play/LoopCircleGridsCounterClockwise.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Log.h"
#include "play/IWheelCell.h"

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

const Vector3 kContentEuler{90, 0, 0};

Vector3 LerpVector(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

// Sets the content's world rotation, so the picture keeps its orientation while the cell turns. It
// has to be repeated after a cell is turned, since the child turns along with it.
void FaceCamera(RectTransform* cell) {
  if (!cell || cell->gameObject()->childCount() == 0) return;
  cell->gameObject()->GetChild(0)->transform()->SetEulerAngles(kContentEuler);
}

}  // namespace

// Leaves only the z part of the step, because cells are told apart by their z angle alone.
void LoopCircleGridsCounterClockwise::Awake() {
  AngleStep.x = 0;
  AngleStep.y = 0;
}

float LoopCircleGridsCounterClockwise::CellAngle(const RectTransform* cell) {
  return cell ? cell->transform()->localEulerAngles().z : 0;
}

IWheelCell* LoopCircleGridsCounterClockwise::CellOf(const RectTransform* cell) {
  return cell ? cell->gameObject()->GetComponent<IWheelCell>() : nullptr;
}

// Brings an angle into the range from StartAngle up to, but not including, StartAngle + 360. fmod
// keeps the sign of its first argument, hence the correction: with StartAngle 10, -5 gives a
// remainder of -15, so -5 again, and then 355.
float LoopCircleGridsCounterClockwise::ClampAngle(float angle) const {
  if (!std::isfinite(angle)) return StartAngle;
  float a = StartAngle + std::fmod(angle - StartAngle, 360.0f);
  if (a < StartAngle) a += 360;
  // Rounding can land exactly on the open end.
  if (a >= StartAngle + 360) a -= 360;
  return a;
}

// Angle in degrees counter-clockwise from the positive x axis. acos covers only 0 to 180, so
// points with y at or below 0 are mirrored: (0, 1) gives 90, (0, -1) gives 270, and (1, 0) gives
// 360 rather than 0. The centre itself also gives 360.
float LoopCircleGridsCounterClockwise::GetVectorAngle(Vector2 p) {
  float len = std::sqrt(p.x * p.x + p.y * p.y);
  float unsignedAngle = 0;
  if (len > 1e-15f) {
    float c = std::clamp(p.x / len, -1.0f, 1.0f);
    unsignedAngle = std::acos(c) * (180.0f / 3.14159265358979f);
  }
  return p.y > 0 ? unsignedAngle : 360 - unsignedAngle;
}

bool LoopCircleGridsCounterClockwise::CanDrag() const { return int(Cells.size()) > CellCountPerPage; }

// The remainder of a negative number is negative in C++, so one catalog length is added: with 5
// records, -1 becomes 4 and 5 becomes 0.
int LoopCircleGridsCounterClockwise::Wrap(int index) const {
  int n = int(dataArray.size());
  if (n == 0) return 0;
  index %= n;
  return index < 0 ? index + n : index;
}

// The index must be valid for dataArray, as it is not checked here; callers pass it through Wrap
// or through AddCell's range check.
void LoopCircleGridsCounterClockwise::Bind(RectTransform* cell, int index) {
  if (IWheelCell* c = CellOf(cell)) c->bindModel(dataArray[index], index);
}

Vector3 LoopCircleGridsCounterClockwise::FrontRotation() const {
  return Cells.empty() ? Vector3(0) : Cells.front()->transform()->localEulerAngles();
}

void LoopCircleGridsCounterClockwise::bindModel(const std::vector<SlimeData>& records, int selectedIndex) {
  AngleStep.x = 0;
  AngleStep.y = 0;
  dataArray = records;
  if (dataArray.empty()) {
    engine::Log::Warning("Slime wheel: the catalog is empty; no cells");
    return;
  }
  int n = int(dataArray.size());
  // Starts two records early so that the selected one lands in the third cell, the slot
  // AlignSelected also turns to. With 5 records and index 1 the ring begins 4, 0, 1. A catalog
  // shorter than the ring repeats its records.
  int first = selectedIndex - 2;
  if (first < 0) first += n;
  for (int k = 0; k < kRingCells; ++k) {
    RectTransform* cell = AddCell(Wrap(first + k));
    if (!cell) return;
    if (k == 2)
      if (IWheelCell* c = CellOf(cell)) c->ChangeChooseState();
  }
}

void LoopCircleGridsCounterClockwise::refreashVisibleCells() {
  for (auto& cell : Cells)
    if (IWheelCell* c = CellOf(cell.get())) c->refreashTag(c->slimeModel);
}

RectTransform* LoopCircleGridsCounterClockwise::AddCell(int index) {
  if (index < 0 || index >= int(dataArray.size())) {
    engine::Log::Error("Slime wheel: no catalog entry " + std::to_string(index));
    return nullptr;
  }
  if (!CellTemplate || !Viewport) {
    engine::Log::Error("Slime wheel: no cell template or viewport");
    return nullptr;
  }
  engine::GameObject* object = engine::Instantiate(CellTemplate, Viewport->gameObject());
  if (!object) return nullptr;
  object->SetActive(true);
  RectTransform* cell = RectTransform::Of(object);
  cell->SetAnchoredPosition(Vector2(0));
  object->SetName("CellTemplate_" + std::to_string(index));
  Bind(cell, index);
  // The first cell sits at StartAngle and each later one a step beyond the last, so cells must be
  // added in ring order.
  float z = Cells.empty() ? StartAngle : CellAngle(Cells.back().get()) + AngleStep.z;
  object->transform()->SetLocalEulerAngles({0, 0, z});
  Cells.push_back(cell);
  FaceCamera(cell);
  if (object->childCount() > 0) CellContents.push_back(RectTransform::Of(object->GetChild(0)));
  return cell;
}

void LoopCircleGridsCounterClockwise::SetOffset(Vector3 angle) {
  if (Cells.empty()) return;
  for (auto& cell : Cells) {
    cell->transform()->SetLocalEulerAngles(angle);
    FaceCamera(cell.get());
    angle += AngleStep;
  }
}

// Refills the end of the ring that has turned away from its limit. Returns true when cells were
// moved; the front cell is then a different one, so callers must read FrontRotation again before
// turning on.
bool LoopCircleGridsCounterClockwise::CheckLoop() {
  if (Cells.empty() || dataArray.empty()) return false;
  const float step = AngleStep.z;
  float a = ClampAngle(CellAngle(Cells.front().get()));
  // The angle just past the last cell, since a cell covers one step from its own angle.
  float b = ClampAngle(CellAngle(Cells.back().get()) + step);
  // A ring whose cells cannot fill the arc would cycle for ever.
  const int limit = int(Cells.size());
  int moved = 0;
  auto rotateContents = [this](bool backToFront) {
    if (CellContents.size() != Cells.size()) return;
    if (backToFront) {
      CellContents.push_front(CellContents.back());
      CellContents.pop_back();
    } else {
      CellContents.push_back(CellContents.front());
      CellContents.pop_front();
    }
  };
  // The gap is at the start. Say StartAngle is 0, the step 30 and the front at 40: the last cell
  // moves to 10, the next one to -20, and the loop ends. Each takes the record before the current
  // front one.
  if (a < b) {
    if (a <= StartAngle) return false;
    do {
      // The neighbour's index has to be read before the cell is bound again and the order changes.
      int before = Wrap(CellOf(Cells.front().get()) ? CellOf(Cells.front().get())->cellIndex - 1 : 0);
      engine::Ref<RectTransform> cell = Cells.back();
      Cells.pop_back();
      a -= step;
      cell->transform()->SetLocalEulerAngles({0, 0, a});
      Bind(cell.get(), before);
      Cells.push_front(cell);
      rotateContents(true);
    } while (a > StartAngle && ++moved < limit);
  } else {
    if (b >= EndAngle) return false;
    do {
      int after = Wrap(CellOf(Cells.back().get()) ? CellOf(Cells.back().get())->cellIndex + 1 : 0);
      engine::Ref<RectTransform> cell = Cells.front();
      Cells.pop_front();
      cell->transform()->SetLocalEulerAngles({0, 0, a});
      Bind(cell.get(), after);
      Cells.push_back(cell);
      rotateContents(false);
      b += step;
    } while (b < EndAngle && ++moved < limit);
  }
  // Sibling places follow the ring order again, starting at 1, so place 0 is not assigned to a
  // cell.
  for (size_t i = 0; i < Cells.size(); ++i) Cells[i]->gameObject()->SetSiblingIndex(int(i) + 1);
  return true;
}

bool LoopCircleGridsCounterClockwise::PointerLocal(Vector2 screen, Vector2& local) const {
  return Viewport && Viewport->ScreenPointToLocal(screen, local);
}

void LoopCircleGridsCounterClockwise::StopAnimation() {
  if (m_animation.running()) StopCoroutine(m_animation);
  m_animation = {};
}

void LoopCircleGridsCounterClockwise::StartAnimation(engine::Task task) {
  StopAnimation();
  m_animation = StartCoroutine(std::move(task));
}

void LoopCircleGridsCounterClockwise::OnPointerDown(const engine::PointerEventData& eventData) {
  if (eventData.button != 0) return;
  m_PointerDown = true;
  StopAnimation();
}

void LoopCircleGridsCounterClockwise::OnPointerUp(const engine::PointerEventData& eventData) {
  if (eventData.button != 0) return;
  // A drag clears this flag, so releasing it does not also select a cell.
  if (!m_PointerDown) return;
  m_PointerDown = false;
  Vector2 local;
  if (!PointerLocal(eventData.position, local)) return;
  // A cell at angle 0 points up, whereas pointer angles start at the x axis; a touch straight
  // above the centre gives 90 - 90 = 0.
  float angle = ClampAngle(GetVectorAngle(local) - 90);
  const float step = AngleStep.z;
  for (auto& cell : Cells) {
    float d = ClampAngle(CellAngle(cell.get()));
    float c = ClampAngle(CellAngle(cell.get()) + step);
    // A cell whose far edge wraps past the range has d above c. With StartAngle 0, a cell from 350
    // to 20 accepts angles from 350 upward or below 20.
    bool inside = d < c ? (angle >= d && angle < c) : (angle >= d || angle < c);
    if (inside) {
      SelectCell(cell.get());
      return;
    }
  }
}

void LoopCircleGridsCounterClockwise::OnBeginDrag(const engine::PointerEventData& eventData) {
  if (eventData.button != 0) return;
  m_PointerDown = false;
  if (!CanDrag()) return;
  // Stopped before the front angle is read, or the animation would go on turning the ring away
  // from the drag's starting point.
  StopAnimation();
  Vector2 local;
  if (!PointerLocal(eventData.position, local)) return;
  m_PointerStartLocalAngle = GetVectorAngle(local);
  m_ContentStartEulerAngle = FrontRotation();
  m_Dragging = true;
}

void LoopCircleGridsCounterClockwise::OnDrag(const engine::PointerEventData& eventData) {
  if (eventData.button != 0) return;
  m_PointerDown = false;
  if (!CanDrag() || !m_Dragging) return;
  Vector2 local;
  if (!PointerLocal(eventData.position, local)) return;
  float angle = GetVectorAngle(local);
  // Computed from the start of the drag rather than added up per event, so errors do not
  // accumulate. A jump of 360 as the pointer crosses the x axis gives the same rotation.
  SetOffset(m_ContentStartEulerAngle + Vector3(0, 0, angle - m_PointerStartLocalAngle));
  if (CheckLoop()) {
    // The stored angle belonged to the former front cell; applied to the new one, it would make
    // the ring jump on the next move.
    m_ContentStartEulerAngle = FrontRotation();
    m_PointerStartLocalAngle = angle;
  }
}

void LoopCircleGridsCounterClockwise::OnEndDrag(const engine::PointerEventData& eventData) {
  if (eventData.button != 0) return;
  m_Dragging = false;
  StartAnimation(AlignGrid());
}

void LoopCircleGridsCounterClockwise::SelectCell(RectTransform* cell) {
  m_selectedCell = cell;
  // A copy: a cell's handler may switch slimes and open dialogs.
  auto cells = Cells;
  for (auto& c : cells)
    if (IWheelCell* w = CellOf(c.get())) w->OnSelectChange(c.get() == cell);
  StartAnimation(AlignSelected());
}

bool LoopCircleGridsCounterClockwise::SelectIndex(int index) {
  for (auto& c : Cells)
    if (IWheelCell* w = CellOf(c.get()); w && w->cellIndex == index) {
      SelectCell(c.get());
      return true;
    }
  auto cells = Cells;
  // No cell shows the index, so all of them are deselected and the caller has to handle the switch
  // itself.
  for (auto& c : cells)
    if (IWheelCell* w = CellOf(c.get())) w->OnSelectChange(false);
  return false;
}

engine::Task LoopCircleGridsCounterClockwise::AlignGrid() {
  if (Cells.empty()) co_return;
  const float step = AngleStep.z;
  // Finds how far past StartAngle the nearest cell lies.
  float e = ClampAngle(CellAngle(Cells.front().get())) - StartAngle;
  for (size_t i = 1; i < Cells.size(); ++i) {
    float d = ClampAngle(CellAngle(Cells[i].get())) - StartAngle;
    if (d < e) e = d;
  }
  if (e == 0) co_return;
  // Takes the shorter way to a slot: with a step of 30, an offset of 10 turns back by 10, and an
  // offset of 20 turns on by 10.
  float turn = e <= std::abs(step) / 2 ? -e : step - e;
  const Vector3 start = FrontRotation();
  const Vector3 target = start + Vector3(0, 0, turn);
  float t = 0;
  while (t < kSnapSeconds) {
    float u = t / kSnapSeconds - 1;
    // Fast at first, then slowing: u runs from -1 to 0, so half the time covers 1 - 0.25 = 0.75 of
    // the way.
    SetOffset(LerpVector(start, target, 1 - u * u));
    co_await engine::NextFrame{};
    t += engine::Time::deltaTime();
  }
  // The last frame rarely falls exactly on the end time, so the exact target is set here.
  SetOffset(target);
}

engine::Task LoopCircleGridsCounterClockwise::AlignSelected() {
  RectTransform* selected = m_selectedCell.get();
  if (!selected || Cells.empty()) co_return;
  const float step = AngleStep.z;
  float a = ClampAngle(CellAngle(selected));
  // Avoids the long way round. With StartAngle 0 and a step of 30, a cell at 340 counts as -20 and
  // turns by 80 instead of -280.
  if (a > 270) a -= 360;
  float turn = StartAngle + 2 * step - a;
  Vector3 start = FrontRotation();
  Vector3 target = start + Vector3(0, 0, turn);
  const float speed = std::abs(step) * kCentringStepsPerSecond;
  // A step of zero would mean dividing by zero below, so the ring is placed at once.
  if (speed <= 0) {
    SetOffset(target);
    CheckLoop();
    co_return;
  }
  float duration = std::abs(turn) / speed;
  float t = 0;
  while (t < duration) {
    Vector3 now = LerpVector(start, target, t / duration);
    SetOffset(now);
    if (CheckLoop()) {
      // Carries the unfinished part of the turn over to the new front cell and restarts the clock.
      // Of a turn of 60 with 20 done, 40 remain, and the shorter duration keeps the speed
      // unchanged.
      float rest = target.z - now.z;
      start = FrontRotation();
      target = start + Vector3(0, 0, rest);
      t = 0;
      duration = std::abs(rest) / speed;
    }
    co_await engine::NextFrame{};
    t += engine::Time::deltaTime();
  }
  SetOffset(target);
  // The final placement can open a gap at an end, so the ring is checked once more.
  CheckLoop();
}

void LoopCircleGridsCounterClockwise::Register(engine::ComponentRegistry& registry) {
  registry.Register<LoopCircleGridsCounterClockwise>("LoopCircleGridsCounterClockwise")
      .Field("Viewport", &LoopCircleGridsCounterClockwise::Viewport)
      .Field("CellTemplate", &LoopCircleGridsCounterClockwise::CellTemplate)
      .Field("CellCountPerPage", &LoopCircleGridsCounterClockwise::CellCountPerPage)
      .Field("AngleStep", &LoopCircleGridsCounterClockwise::AngleStep)
      .Field("StartAngle", &LoopCircleGridsCounterClockwise::StartAngle)
      .Field("EndAngle", &LoopCircleGridsCounterClockwise::EndAngle);
}
