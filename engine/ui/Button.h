#pragma once
// A Button calls an operation by name when clicked (pointer pressed and released over it) or
// submitted while selected: onClick on the first component of the object onClickTarget that has
// it, with onClickArgument as its one argument when the scene file gives one:
//
//   onClickTarget = "Main Menu Manager"
//   onClick = "ClickGameType"
//   onClickArgument = 1
//
// Code can listen as well (AddClickListener).

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/OperationCall.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public PointerClickListener, public SubmitListener {
 public:
  std::string onClickTarget;  // an object name; empty: this button's own object
  std::string onClick;        // the operation
  OperationArgument onClickArgument;

  // Does what a click does, if the button can be used now.
  void Click();
  int AddClickListener(std::function<void()> listener);
  void RemoveClickListener(int id);

  void OnPointerClick(const PointerEvent& event) override;
  void OnSubmit(const UiEvent& event) override;

 private:
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextListener_ = 1;
};

}  // namespace engine
