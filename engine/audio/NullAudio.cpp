#include "engine/audio/AudioSystem.h"
