#pragma once
// An on-screen button that is held rather than clicked: onPress when a pointer goes down on it,
// onRelease when that pointer comes up (wherever it is then), both on the first component of
// the object onPressTarget that has them. Thrust and fire buttons are held like this:
//
//   onPressTarget = "Player"
//   onPress = "ThrustersOn"
//   onRelease = "ThrustersOff"
//
// Several fingers may hold one button: it is released with the last of them.

#include <set>
#include <string>

#include "engine/ui/Selectable.h"

namespace engine {

class HoldButton : public Selectable {
 public:
  std::string onPressTarget;  // an object name; empty: this button's own object
  std::string onPress;
  std::string onRelease;

  bool held() const { return !pointers_.empty(); }

  void Press();
  void Release();

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnDisable() override;

 private:
  std::set<int> pointers_;
};

}  // namespace engine
