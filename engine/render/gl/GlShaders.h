#pragma once

namespace ff::GlShaders {

// Mesh shaders are compiled in variants: kMeshVersion, then "#define TEXTURED", "LIT", "FLAT" as needed, then
// the body.
inline constexpr const char* kMeshVersion = "#version 330 core\n";

inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
uniform vec2 uUvOffset;
uniform vec2 uUvScale;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec4 w = aModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = mat3(aModel) * aNormal;
  vUv = aUv * uUvScale + uUvOffset;
  vColor = aColor;
  gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
out vec4 oColor;
void main() {
  vec4 base = uColor * vColor;
#ifdef TEXTURED
  base *= texture(uTex, vUv);
#endif
  vec3 rgb = base.rgb;
#ifdef LIT
#ifdef FLAT
  vec3 n = normalize(cross(dFdy(vWorld), dFdx(vWorld)));
#else
  vec3 n = normalize(vNormal);
#endif
  float d = max(dot(n, -uLightDir), 0.0);
  // A little light from the sky on faces turned upward keeps shaded sides from going flat grey.
  float sky = 0.5 + 0.5 * n.y;
  rgb = base.rgb * (uAmbient * (0.75 + 0.25 * sky) + uLightColor * d);
#endif
  if (uFog != 0) {
    float dist = length(vWorld - uCamPos);
    // Written as branches on a uniform, so only one of the two fog formulas runs per pixel.
    float f;
    if (uFogParams.z > 0.0) {
      float x = dist * uFogParams.z;
      f = 1.0 - exp(-x * x);
    } else {
      f = clamp((dist - uFogParams.x) / max(uFogParams.y - uFogParams.x, 0.001), 0.0, 1.0);
    }
    rgb = mix(rgb, uFogColor, f);
  }
  oColor = vec4(rgb, base.a);
}
)";

inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uTanHalf;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 oColor;
void main() {
  vec3 d = uForward + vNdc.x * uTanHalf.x * uRight + vNdc.y * uTanHalf.y * uUp;
  // Height of the view ray above the horizon, -1..1; square roots (cheap) shape the gradient.
  float t = d.y * inversesqrt(dot(d, d));
  float k = sqrt(abs(t));
  vec3 c = mix(uHorizon, t >= 0.0 ? uTop : uBottom, t >= 0.0 ? k : sqrt(k));
  oColor = vec4(c, 1.0);
}
)";

inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPosSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aDisc;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
out float vDisc;
void main() {
  vec3 p = aPosSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aPosSize.w;
  vCorner = aCorner;
  vColor = aColor;
  vDisc = aDisc;
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
in float vDisc;
out vec4 oColor;
void main() {
  float a = 1.0;
  if (vDisc > 0.5) {
    float r = length(vCorner) * 2.0;
    if (r > 1.0) discard;
    a = 1.0 - smoothstep(0.6, 1.0, r);
  }
  oColor = vec4(vColor.rgb, vColor.a * a);
}
)";

inline constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

}  // namespace ff::GlShaders
