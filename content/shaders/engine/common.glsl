// The start of every fragment shader: what text.glsl, main.glsl and effects may use.
precision highp float;
precision highp int;

in vec2 vUv;            // In the texture, which is usually an atlas page.
in vec2 vLocal;         // (0, 0) at the bottom left of the whole mesh, (1, 1) at its top right. Effects only.
in vec2 vMaskUv;
in vec4 vColor;         // Tint and vertex colour, with straight alpha.
in vec4 vSecondColor;
in vec4 vParameters;
flat in vec4 vUvBounds; // The least and the greatest vUv of the mesh. Effects only.
flat in ivec4 vMode;    // Texture slot, shading, kind of mask, flags.
flat in vec4 vRendererValues0, vRendererValues1; // Of uniforms marked "per renderer", which name them. Effects only.

uniform vec2 uScreenSize;
uniform float uTime; // Seconds.
uniform float uUnscaledTime;
uniform sampler2D uTexture0, uTexture1, uTexture2, uTexture3, uMaskTexture;

// Leans to the larger of two mipmaps, which keeps art crisp at sizes between them.
const float MipBias = -0.4;

// Premultiplied. Samplers cannot be indexed by a variable in GL ES 3.0.
vec4 SampleSlot(int slot, vec2 uv) {
#if TEXTURE_COUNT > 0
    if (slot == 0) return texture(uTexture0, uv, MipBias);
#endif
#if TEXTURE_COUNT > 1
    if (slot == 1) return texture(uTexture1, uv, MipBias);
#endif
#if TEXTURE_COUNT > 2
    if (slot == 2) return texture(uTexture2, uv, MipBias);
#endif
#if TEXTURE_COUNT > 3
    if (slot == 3) return texture(uTexture3, uv, MipBias);
#endif
    return vec4(1.0);
}

// The untinted picture at a place given like vLocal; clear beyond its edges.
vec4 SampleLocal(vec2 local) {
    vec2 inside = step(0.0, local) * step(local, vec2(1.0));
    return SampleSlot(vMode.x, mix(vUvBounds.xw, vUvBounds.zy, local)) * inside.x * inside.y;
}

vec4 Premultiplied(vec4 color) {
    return vec4(color.rgb * color.a, color.a);
}

// A pseudo-random value from 0 to 1 for each point, and smooth value noise over the lattice of whole numbers.
float Hash(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

float Noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x),
               u.y);
}

// Flame colours: `low` at 0, through `mid` at 0.5, to `high` at 1.
vec3 FireColor(vec3 low, vec3 mid, vec3 high, float heat) {
    return heat < 0.5 ? mix(low, mid, heat * 2.0) : mix(mid, high, heat * 2.0 - 1.0);
}

// Fades what is drawn beyond the picture out towards the edges of the mesh, which would otherwise cut it off square.
float EdgeFade() {
    vec2 inside = min(vLocal, 1.0 - vLocal);
    return smoothstep(0.0, 0.12, min(inside.x, inside.y));
}

// A label's glyph page holds a distance field, which reaches out around each glyph: how near the letter this pixel
// is, out to `reach` (0 to 1 of the field's fall-off). Only the letter itself glows, not its outline or shadow.
float NearLetter(float reach) {
    if (vParameters.w >= 0.0) return 0.0;
    float field = SampleSlot(vMode.x, vUv).a;
    return smoothstep(vParameters.x - clamp(reach, 0.02, 0.45), vParameters.x, field);
}

// The most picture that lies `reach` away in any of twelve directions.
float Nearby(vec2 local, float reach) {
    float most = 0.0;
    for (int i = 0; i < 12; ++i) {
        float angle = float(i) * 0.5235988;
        most = max(most, SampleLocal(local + vec2(cos(angle), sin(angle)) * reach).a);
    }
    return most;
}
