/*
 * A repeating call adds one to the shown number until it equals the target; at the default 0.015
 * s, 25 points take about 0.4 s.
 */
#include "game/gameplay/ScoreLabel.h"

#include <string>

#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(ScoreLabel)
    .Setting("Duration", &ScoreLabel::Duration)
    .Field("currentScore", &ScoreLabel::currentScore)
    .Field("targetScore", &ScoreLabel::targetScore)
    .Operation("SetScore", &ScoreLabel::SetScore)
    .Operation("UpdateScore", &ScoreLabel::UpdateScore);

void ScoreLabel::OnStart() { ScheduleRepeating("UpdateScore", Duration, Duration); }

void ScoreLabel::UpdateScore() {
  // The repeating call keeps running at the target but leaves the text alone, so a later SetScore
  // needs no restart.
  if (currentScore == targetScore) return;
  currentScore = currentScore + 1;
  if (auto* label = object().GetComponent<Text>()) label->SetText(std::to_string(currentScore));
}

}  // namespace game
