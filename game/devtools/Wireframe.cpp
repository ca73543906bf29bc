/*
 * Sets the wireframe flag of the camera on the same object every late frame and clears it on
 * disable.
 */
#include "game/devtools/Wireframe.h"

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace game {

using namespace engine;

REGISTER_BEHAVIOUR(wireframe);

void wireframe::OnStart() {
  // Only warns; the other methods look the camera up again and do nothing without one.
  if (!object().GetComponent<Camera>()) {
    log().Warning("wireframe on '" + object().name() + "': the object has no Camera to draw in wireframe");
  }
}

void wireframe::OnLateFrame() {
  if (Camera* camera = object().GetComponent<Camera>()) camera->wireframe = true;
}

void wireframe::OnDisable() {
  if (Camera* camera = object().GetComponent<Camera>()) camera->wireframe = false;
}

}  // namespace game
