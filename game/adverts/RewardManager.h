#pragma once
// Shows the saved credits as "x N" on the label of the object "Label Credits" (its own one
// among its children first, so the hangar's credits line elsewhere is left alone) when it starts
// and whenever it shows again, and can grant
// the rewarded video's 10 credits by itself, for a control that wants to.

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game {

class RewardManager : public engine::Behaviour {
 public:
  void OnStart() override;
  // Shown again (its panel opened once more): the credits may have changed meanwhile.
  void OnEnable() override;
  void GiveReward();

 private:
  engine::Text* Label() const;
  void Show(int credits);
};

}  // namespace game
