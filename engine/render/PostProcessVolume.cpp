/*
 * Registers the volume component and binds its four numbers to setting names; the code here does
 * no drawing.
 */
#include "engine/render/PostProcessVolume.h"

#include "engine/core/Registration.h"

namespace engine {

REGISTER_COMPONENT(PostProcessVolume)
    .Setting("exposure", &PostProcessVolume::exposure)
    .Setting("bloom", &PostProcessVolume::bloom)
    .Setting("bloomThreshold", &PostProcessVolume::bloomThreshold)
    .Setting("vignette", &PostProcessVolume::vignette);

}  // namespace engine
