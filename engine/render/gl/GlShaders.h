#pragma once

namespace ff::GlShaders {

// Shader sources are bodies: GlFunctions::BuildProgram puts the target's version and precision lines first,
// so one source serves OpenGL 3.3 core and WebGL 2. Mesh shaders are compiled in variants: "#define
// TEXTURED", "LIT", "FLAT", "FOG_LINEAR" or "FOG_EXP" as needed, then the body. Lit flat surfaces are lit
// once per vertex from face normals (the mesh is drawn from a faceted copy whose corners carry their face's
// normal), so each pixel only fetches, fogs and writes; smooth lit surfaces are lit per pixel.
// Each object's model matrix is affine and given as its top three rows. Plain draws take them as attributes
// 4-6, one object an instance. With "#define REPEATED" the mesh is a copy repeated uRepeats times: the rows
// are three texels of uObjects, 256 objects to a row, and instance i draws objects uFirst + i * uRepeats + r
// from its repeats r (aRepeat).
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
#ifdef REPEATED
layout(location = 4) in float aRepeat;
uniform highp sampler2D uObjects;
uniform int uFirst;
uniform int uRepeats;
#else
layout(location = 4) in vec4 aRow0;
layout(location = 5) in vec4 aRow1;
layout(location = 6) in vec4 aRow2;
#endif
uniform mat4 uViewProj;
uniform vec2 uUvOffset;
uniform vec2 uUvScale;
uniform vec4 uColor;
uniform vec3 uCamPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec3 vView;
#if defined(LIT) && !defined(FLAT)
out vec3 vNormal;
#endif
out vec2 vUv;
out vec4 vColor;
void main() {
#ifdef REPEATED
  int o = uFirst + gl_InstanceID * uRepeats + int(aRepeat);
  ivec2 t = ivec2((o & 255) * 3, o >> 8);
  vec4 r0 = texelFetch(uObjects, t, 0), r1 = texelFetch(uObjects, t + ivec2(1, 0), 0),
       r2 = texelFetch(uObjects, t + ivec2(2, 0), 0);
#else
  vec4 r0 = aRow0, r1 = aRow1, r2 = aRow2;
#endif
  mat4 model = transpose(mat4(r0, r1, r2, vec4(0.0, 0.0, 0.0, 1.0)));
  vec4 w = model * vec4(aPos, 1.0);
  vView = w.xyz - uCamPos;
  vUv = aUv * uUvScale + uUvOffset;
  vColor = uColor * aColor;
#ifdef LIT
  mat3 m = mat3(model);
#ifdef FLAT
  // The cofactors of the model matrix carry a face normal into the world as the cross product of the face's
  // world edges would, stretched or mirrored models included.
  vec3 n = normalize(cross(m[1], m[2]) * aNormal.x + cross(m[2], m[0]) * aNormal.y +
                     cross(m[0], m[1]) * aNormal.z);
  float d = max(dot(n, -uLightDir), 0.0);
  float sky = 0.5 + 0.5 * n.y;
  vColor.rgb *= uAmbient * (0.75 + 0.25 * sky) + uLightColor * d;
#else
  vNormal = m * aNormal;
#endif
#endif
  gl_Position = uViewProj * w;
}
)";

// Light is applied before fog, so far surfaces fade to the plain fog colour. With linear
// parameters 20 and 0.01, a pixel at distance 70 is (70 - 20) * 0.01 = 0.5 fogged. With density
// 0.02, distance 50 gives an exponent of 2500 * 0.0004 = 1, about 63% fog. The normal is
// normalised again because interpolation shortens it.
inline constexpr const char* kMeshFragment = R"(
in vec3 vView;
#if defined(LIT) && !defined(FLAT)
in vec3 vNormal;
#endif
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
// Linear fog: start and 1 / (end - start); exponential fog: density squared.
uniform vec2 uFogParams;
out vec4 oColor;
void main() {
  vec4 base = vColor;
#ifdef TEXTURED
  base *= texture(uTex, vUv);
#endif
  vec3 rgb = base.rgb;
#if defined(LIT) && !defined(FLAT)
  vec3 n = normalize(vNormal);
  float d = max(dot(n, -uLightDir), 0.0);
  // A little light from the sky on faces turned upward keeps shaded sides from going flat grey.
  float sky = 0.5 + 0.5 * n.y;
  rgb *= uAmbient * (0.75 + 0.25 * sky) + uLightColor * d;
#endif
#if defined(FOG_LINEAR)
  rgb = mix(rgb, uFogColor, clamp((length(vView) - uFogParams.x) * uFogParams.y, 0.0, 1.0));
#elif defined(FOG_EXP)
  rgb = mix(rgb, uFogColor, 1.0 - exp(-dot(vView, vView) * uFogParams.x));
#endif
  oColor = vec4(rgb, base.a);
}
)";

inline constexpr const char* kSkyVertex = R"(
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uTanHalf;
// The view ray through the pixel, linear over the screen.
out vec3 vDir;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vDir = uForward + p.x * uTanHalf.x * uRight + p.y * uTanHalf.y * uUp;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 oColor;
void main() {
  vec3 d = vDir;
  // Height of the view ray above the horizon, -1..1; square roots (cheap) shape the gradient.
  float t = d.y * inversesqrt(dot(d, d));
  float k = sqrt(abs(t));
  vec3 c = mix(uHorizon, t >= 0.0 ? uTop : uBottom, t >= 0.0 ? k : sqrt(k));
  oColor = vec4(c, 1.0);
}
)";

// The 3D picture put over the whole window: two triangles, (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1), which
// the software rasteriser recognises as one rectangle.
inline constexpr const char* kStretchVertex = R"(
out vec2 vUv;
void main() {
  int i = gl_VertexID;
  vec2 c = vec2(i == 1 || i == 2 || i == 4 ? 1.0 : 0.0, i == 2 || i == 4 || i == 5 ? 1.0 : 0.0);
  vUv = c;
  gl_Position = vec4(c * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kStretchFragment = R"(
in vec2 vUv;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv); }
)";

// The 3D picture put over the window with its stair-stepped edges softened, in five reads of nearest texels:
// where a texel differs strongly from its four neighbours it is blended with the pair across the edge, the
// more the more it stands out from all four (a step of a stair more than a texel on a straight run). Flat
// areas leave after the first five reads, which is most of the picture.
inline constexpr const char* kEdgeFilterFragment = R"(
in vec2 vUv;
uniform sampler2D uTex;
out vec4 oColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  ivec2 size = textureSize(uTex, 0);
  ivec2 p = clamp(ivec2(vUv * vec2(size)), ivec2(0), size - 1);
  vec3 c = texelFetch(uTex, p, 0).rgb;
  vec3 n = texelFetch(uTex, ivec2(p.x, min(p.y + 1, size.y - 1)), 0).rgb;
  vec3 s = texelFetch(uTex, ivec2(p.x, max(p.y - 1, 0)), 0).rgb;
  vec3 e = texelFetch(uTex, ivec2(min(p.x + 1, size.x - 1), p.y), 0).rgb;
  vec3 w = texelFetch(uTex, ivec2(max(p.x - 1, 0), p.y), 0).rgb;
  float lc = Luma(c), ln = Luma(n), ls = Luma(s), le = Luma(e), lw = Luma(w);
  float lo = min(lc, min(min(ln, ls), min(le, lw)));
  float hi = max(lc, max(max(ln, ls), max(le, lw)));
  float range = hi - lo;
  if (range < max(0.05, hi * 0.125)) {
    oColor = vec4(c, 1.0);
    return;
  }
  float standsOut = clamp(2.0 * abs((ln + ls + le + lw) * 0.25 - lc) / range, 0.0, 1.0);
  bool acrossRows = abs(ln + ls - 2.0 * lc) >= abs(le + lw - 2.0 * lc);
  vec3 across = acrossRows ? (n + s) * 0.5 : (e + w) * 0.5;
  oColor = vec4(mix(c, across, 0.5 * standsOut), 1.0);
}
)";

inline constexpr const char* kParticleVertex = R"(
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

inline constexpr const char* kParticleFragment = R"(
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

inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
// Every UI triangle has one colour, so it need not be interpolated per pixel.
flat out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
flat in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

// UI triangles of plain colour, or where the picture is opaque white: no texture is read.
inline constexpr const char* kUiFlatFragment = R"(
flat in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

}  // namespace ff::GlShaders
