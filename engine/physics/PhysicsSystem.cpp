#include "engine/physics/PhysicsSystem.h"
