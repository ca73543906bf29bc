#pragma once
// The advert broker, on "Ad Manager": for each request from the menu's reward control it picks
// one of the networks' adapters (children of its object, named in Managers), at random or always
// overrideManager, and passes the request on as the named message "ShowRewardAd". An adapter
// calls GiveReward when its video was watched to the end: 10 credits, and the menu back on its
// main panel with the new total. One broker lives for the whole run: it survives scene loads,
// and a later one (the menu scene loaded again) removes itself.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace game {

class AdManager : public engine::Behaviour {
 public:
  std::vector<std::string> Managers;  // the adapters' object names, one per network
  std::int32_t ActiveManager = 0;
  std::int32_t overrideManager = -1;  // -1: a network at random for each request

  void OnCreate() override;
  void OnStart() override;

  void SetActiveManager();
  void ShowRewardAd();
  void GiveReward();
};

}  // namespace game
