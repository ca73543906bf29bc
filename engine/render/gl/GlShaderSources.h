#pragma once
// The renderer's shaders (the version line is added at load time). Lighting is worked out per
// vertex: the low-poly meshes have flat faces, and the software renderer pays per pixel. Fog is
// worked out per pixel from the distance to the eye. Built twice: as they stand, and with
// ATLAS_CELLS defined for materials laid as a grid of atlas frames (Material::atlasCell).

namespace engine::gl {

inline constexpr const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;

uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform vec4 uColour;
uniform float uVertexColours;
uniform int uLit;
uniform int uTwoSided;
uniform vec3 uSunDirection;   // towards the sun
uniform vec3 uSunColour;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uPointCount;
uniform vec4 uPointPositions[4];  // xyz, w = 1 / range
uniform vec3 uPointColours[4];

out vec4 vFront;
out vec4 vBack;
out vec2 vUv;
out vec3 vFromEye;
#ifdef ATLAS_CELLS
out vec2 vCell;
#endif

vec3 LightAt(vec3 n, vec3 world) {
  // Sky above, ground below: faces turned from the sun keep a colour of their own.
  vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  // A little wrap round the terminator keeps the look soft.
  light += uSunColour * max((dot(n, uSunDirection) + 0.15) / 1.15, 0.0);
  for (int i = 0; i < 4; ++i) {
    if (i >= uPointCount) break;
    vec3 toLight = uPointPositions[i].xyz - world;
    float distance = length(toLight);
    float fade = clamp(1.0 - distance * uPointPositions[i].w, 0.0, 1.0);
    float facing = max(dot(n, toLight / max(distance, 1e-4)), 0.0);
    light += uPointColours[i] * (facing * fade * fade);
  }
  return light;
}

void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  gl_Position = uViewProjection * world;
  vec4 base = uColour * mix(vec4(1.0), aColour, uVertexColours);
  if (uLit != 0) {
    vec3 n = normalize(uNormalMatrix * aNormal);
    vFront = vec4(base.rgb * LightAt(n, world.xyz), base.a);
    vBack = uTwoSided != 0 ? vec4(base.rgb * LightAt(-n, world.xyz), base.a) : vFront;
  } else {
    vFront = base;
    vBack = base;
  }
  vUv = aUv;
  vFromEye = world.xyz - uEye;
#ifdef ATLAS_CELLS
  vCell = aPosition.xz;
#endif
}
)";

inline constexpr const char* kSceneFragment = R"(
in vec4 vFront;
in vec4 vBack;
in vec2 vUv;
in vec3 vFromEye;

uniform sampler2D uTexture;
uniform vec3 uFogColour;
uniform vec2 uFogRange;  // start, 1 / (end - start)
uniform float uFogAmount;

layout(location = 0) out vec4 fragColour;

#ifdef ATLAS_CELLS
in vec2 vCell;
uniform vec2 uAtlasCell;  // a frame's size in the atlas

// The frame at vUv laid over this unit square of the grid: what a quad with its own corners at
// the frame's edges would show. The slopes come from the unbroken grid position, so the mip
// level does not jump where one square meets the next.
vec4 Surface() {
  return textureGrad(uTexture, vUv + fract(vCell) * uAtlasCell, dFdx(vCell) * uAtlasCell, dFdy(vCell) * uAtlasCell);
}
#else
vec4 Surface() { return texture(uTexture, vUv); }
#endif

void main() {
  vec4 colour = (gl_FrontFacing ? vFront : vBack) * Surface();
  float fog = clamp((length(vFromEye) - uFogRange.x) * uFogRange.y, 0.0, 1.0) * uFogAmount;
  fragColour = vec4(mix(colour.rgb, uFogColour, fog), colour.a);
}
)";

inline constexpr const char* kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
void main() {
  vUv = aUv;
  vColour = aColour;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColour;
void main() { fragColour = vColour * texture(uTexture, vUv); }
)";

// One triangle that covers the screen, made from the vertex number (no vertex buffer).
inline constexpr const char* kFullScreenVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Bright parts of the picture, a quarter of its size (four bilinear taps average 16 pixels).
inline constexpr const char* kBrightFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
uniform float uThreshold;
layout(location = 0) out vec4 fragColour;
void main() {
  vec3 c = texture(uSource, vUv + vec2(-uTexel.x, -uTexel.y)).rgb + texture(uSource, vUv + vec2(uTexel.x, -uTexel.y)).rgb +
           texture(uSource, vUv + vec2(-uTexel.x, uTexel.y)).rgb + texture(uSource, vUv + vec2(uTexel.x, uTexel.y)).rgb;
  c *= 0.25;
  float brightness = max(c.r, max(c.g, c.b));
  float knee = clamp((brightness - uThreshold) / max(1.0 - uThreshold, 1e-3), 0.0, 1.0);
  fragColour = vec4(c * knee * knee, 1.0);
}
)";

// Nine-tap Gaussian along one direction, in five bilinear fetches.
inline constexpr const char* kBlurFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;
layout(location = 0) out vec4 fragColour;
void main() {
  vec3 c = texture(uSource, vUv).rgb * 0.2270270270;
  c += (texture(uSource, vUv + uStep * 1.3846153846).rgb + texture(uSource, vUv - uStep * 1.3846153846).rgb) * 0.3162162162;
  c += (texture(uSource, vUv + uStep * 3.2307692308).rgb + texture(uSource, vUv - uStep * 3.2307692308).rgb) * 0.0702702703;
  fragColour = vec4(c, 1.0);
}
)";

// Bloom added, exposure, a tone curve that leaves colours below 0.7 as they are and rolls the
// rest off towards white (the palette keeps its saturation), and a vignette.
inline constexpr const char* kCompositeFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform float uBloomStrength;
uniform float uExposure;
uniform float uVignette;
layout(location = 0) out vec4 fragColour;

vec3 Shoulder(vec3 x) {
  const float knee = 0.7;
  vec3 over = max(x - knee, 0.0);
  vec3 rolled = knee + (1.0 - knee) * (1.0 - exp(-over / (1.0 - knee)));
  return mix(x, rolled, step(knee, x));
}

void main() {
  vec3 c = texture(uScene, vUv).rgb;
  c += texture(uBloom, vUv).rgb * uBloomStrength;
  c = Shoulder(c * uExposure);
  vec2 fromCentre = vUv - 0.5;
  float corner = clamp(dot(fromCentre, fromCentre) * 2.0, 0.0, 1.0);
  c *= 1.0 - uVignette * corner * corner;
  fragColour = vec4(c, 1.0);
}
)";

}  // namespace engine::gl
