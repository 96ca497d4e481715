#pragma once
// The glass-wiping pane: a fogged raw image over a clear picture (`backImg`). The
// fog is a mask texture (`texRender`, as large as the pane's fog texture) that the
// pane's material (shader "UI/GlassFog") reads as "_RendTex": alpha 1 draws fog,
// alpha 0 lets the picture behind show. A finger dragged over the pane clears the
// mask in dots along its path; reset fogs everything again and picks one of the
// three designs ("Materials/glass/glass_<N>" with the picture
// "Materials/glass/glass0<N>_base").
//
// Pane coordinates are the pane's local units from its pivot; a pane point p lies at
// mask pixel p * (1 + xParam, 1 + yParam), mask pixels counted from the bottom-left.
// Strokes: pointer down starts one; every physics step moves it to the first
// finger (or the mouse), painting dots `stepdis` pane units apart on the segment from
// the previous point (see Beziers); the mask is uploaded once per move, only the
// rows and columns that changed. Pointer up ends it after a last move.
// Main thread only: pointer events come from the interface event system's pass,
// moves from the physics step.

#include <memory>
#include <vector>

#include "content/JsonDump.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/resources/Material.h"
#include "engine/resources/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "play/AudioSys.h"

class WipeGlass : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  static constexpr int kDesignCount = 3;
  static constexpr int kBackWindowDistance = 10;
  static constexpr float kAlphaKept = 0.1f;  // mask pixels at or below this alpha are left alone

  engine::Ref<AudioSys> m_audioPlayer;
  engine::Ref<engine::RawImage> image;           // the pane (this object's raw image)
  engine::Ref<engine::RawImage> backImg;         // the clear picture behind the pane
  std::shared_ptr<engine::Texture2D> texRender;  // the mask, RGBA8
  engine::Ref<engine::RectTransform> mRectTransform;
  int Index = 1;                      // current design, 1 to 3
  int brushScale = 12;                // dot radius, mask pixels
  float radio = 1;                    // horizontal stretch divisor of the dot
  int brushRadio = 0;                 // brushScale / radio, truncated
  float powParam = 0;                 // brushScale squared
  float xParam = 0;                   // (mask width - pane width) / pane width
  float yParam = 0;                   // the same for heights
  float stepdis = 10;                 // dot spacing along a stroke, pane units
  std::vector<engine::Vector2> VcLs;  // latest stroke points, at most 3
  bool isMove = false;
  engine::Vector2 start{0};
  engine::Vector2 end{0};
  SlimeData m_currentModel;  // the "glass" catalog record
  engine::Ref<engine::Button> m_backButton;
  engine::Ref<engine::Button> m_resetButton;

  // Sizes the pane like its grandparent.
  void Awake() override;
  // Picks a design, creates the mask, fogs it, hooks the buttons.
  void Start() override;
  // A wiping move to the current pointer.
  void FixedUpdate() override;

  void SetModel(const SlimeData& record);
  void OnPointerDown(const engine::PointerEventData& eventData) override;
  void OnPointerUp(const engine::PointerEventData& eventData) override;
  // The reset button: fogs the mask, then picks a new design.
  void OnReset();
  // The back button: closes the window and tells the interstitial pacing.
  void OnPopBackButtonClick();

  // The pane point under `screen` (pixels, bottom-left origin), or (-50, -50) when the
  // point cannot be placed on the pane's plane.
  engine::Vector2 ConvertSceneToUI(engine::Vector2 screen) const;
  // Fewer than 3 points: the last one (whatever t is). Otherwise the same of the
  // points (1 - t) P[k] + t P[k + 1]; for a, b, c that is (1 - t) b + t c.
  static engine::Vector2 Beziers(float t, const std::vector<engine::Vector2>& points);
  // Clears alpha (above kAlphaKept) in the disc of radius brushScale around `centre`
  // (mask pixels from the bottom-left; column 0 and row 0 stay); memory only.
  void Draw(engine::Vector2 centre);
  // One wiping move of the stroke to the pointer at `screen` (nothing unless a stroke
  // is in progress).
  void OnMouseMove(engine::Vector2 screen);
  // Every mask pixel fogged (alpha 1), uploaded and given to the current material.
  void Reset();
  // Index = a random design 1 to 3 (fresh seed), shown at once.
  void RandomSetMat();
  // Shows design `index` (1 to 3): the pane's material and fog, the picture behind.
  void SetDesign(int index);

  static void Register(engine::ComponentRegistry& registry);

 private:
  // Sends what Draw changed and binds the mask to the pane's material.
  void UploadMask();
  // xParam and yParam from the mask's and the pane's current sizes.
  void UpdateMapping();
  engine::Material* PaneMaterial() const;

  // Image rows and columns Draw changed since the last upload (top-left origin).
  int dirtyX0_ = 0, dirtyY0_ = 0, dirtyX1_ = -1, dirtyY1_ = -1;
};
