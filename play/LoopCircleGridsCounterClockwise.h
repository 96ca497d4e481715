#pragma once
// The slime selection wheel of the play scene: a few catalog slimes as cells on a
// ring that turns by dragging around its centre. The ring is endless: a cell that
// leaves the arc [StartAngle, EndAngle) at one end comes back at the other end
// showing the next or previous catalog entry. A tap picks the cell whose sector holds
// the tap; the ring then turns until that cell stands in the third slot.
//
// Angles are degrees, counter-clockwise, around the origin (pivot) of `Viewport`; a
// cell's angle is its local rotation about z, measured from the upward direction, and
// its sector is [angle, angle + step). The ring must cover less than a full turn;
// with its nine cells, EndAngle = StartAngle + 8 steps keeps the front cell within
// one step below StartAngle whichever way the ring turns. Cells are made from `CellTemplate` (a template
// whose root carries an IWheelCell component and whose first child is the content);
// each content child keeps the world rotation (90, 0, 0), which faces the top-down
// camera the interface is mounted under. Pointer events come from the UI event system
// (primary button only). Main thread only.

#include <deque>
#include <memory>
#include <vector>

#include "content/JsonDump.h"
#include "engine/core/Component.h"
#include "engine/core/Task.h"
#include "engine/math/Math.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {
class RectTransform;
class Template;
}  // namespace engine

class IWheelCell;

class LoopCircleGridsCounterClockwise : public engine::Component,
                                        public engine::IPointerDownHandler,
                                        public engine::IPointerUpHandler,
                                        public engine::IBeginDragHandler,
                                        public engine::IDragHandler,
                                        public engine::IEndDragHandler {
 public:
  static constexpr int kRingCells = 9;               // cells bindModel creates
  static constexpr float kSnapSeconds = 0.2f;        // snap after a drag
  static constexpr float kCentringStepsPerSecond = 5;

  // Settings (scene).
  engine::Ref<engine::RectTransform> Viewport;   // the ring's area, parent of the cells
  std::shared_ptr<engine::Template> CellTemplate;
  int CellCountPerPage = 5;                       // dragging needs more cells than this
  engine::Vector3 AngleStep{0, 0, 36};            // only z is used
  float StartAngle = -90;
  float EndAngle = 198;

  // State.
  std::deque<engine::Ref<engine::RectTransform>> Cells;  // ring order, front has the smallest angle
  std::deque<engine::Ref<engine::RectTransform>> CellContents;
  std::vector<SlimeData> dataArray;
  engine::Ref<engine::RectTransform> m_selectedCell;
  float m_PointerStartLocalAngle = 0;
  engine::Vector3 m_ContentStartEulerAngle{0};
  bool m_PointerDown = false;
  bool m_Dragging = false;

  void Awake() override;

  // Builds the ring for `records` with `selectedIndex` in the third slot: nine cells
  // showing the catalog from two before the selected entry to six after it (wrapping).
  void bindModel(const std::vector<SlimeData>& records, int selectedIndex);
  // Re-badges every cell (after unlocks and downloads).
  void refreashVisibleCells();
  // A new cell for catalog index `index` at the back of the ring; null when the
  // template is missing or the index is outside the catalog.
  engine::RectTransform* AddCell(int index);
  // Tells every cell whether it is the chosen one, then turns the ring to put it in
  // the third slot.
  void SelectCell(engine::RectTransform* cell);
  // SelectCell for the first cell in ring order that shows catalog index `index`; true
  // when there is one. Without one every cell is told it is not the chosen one (their
  // marks clear) and false is returned.
  bool SelectIndex(int index);
  // Lays the ring out with the front cell at `angle` (Euler degrees).
  void SetOffset(engine::Vector3 angle);
  // Moves cells across the ends of the arc; true when any moved.
  bool CheckLoop();
  bool CanDrag() const;
  // Into [StartAngle, StartAngle + 360).
  float ClampAngle(float angle) const;
  // Counter-clockwise angle from +x to `p`, in (0, 360]; +x itself gives 360.
  static float GetVectorAngle(engine::Vector2 p);

  // The rotation of a cell about z, degrees.
  static float CellAngle(const engine::RectTransform* cell);
  static IWheelCell* CellOf(const engine::RectTransform* cell);
  // A snap or centring animation is running.
  bool animating() const { return m_animation.running(); }

  void OnPointerDown(const engine::PointerEventData& eventData) override;
  void OnPointerUp(const engine::PointerEventData& eventData) override;
  void OnBeginDrag(const engine::PointerEventData& eventData) override;
  void OnDrag(const engine::PointerEventData& eventData) override;
  void OnEndDrag(const engine::PointerEventData& eventData) override;

  static void Register(engine::ComponentRegistry& registry);

 private:
  engine::Task AlignGrid();
  engine::Task AlignSelected();
  void StopAnimation();
  void StartAnimation(engine::Task task);
  engine::Vector3 FrontRotation() const;
  // The pointer in Viewport coordinates; false when it cannot be placed there.
  bool PointerLocal(engine::Vector2 screen, engine::Vector2& local) const;
  void Bind(engine::RectTransform* cell, int index);
  int Wrap(int index) const;

  engine::Coroutine m_animation;
};
