// A flickering outline of tendrils around an interface graphic.
uniform float _TendrilLength; // = 0.1
uniform float _TendrilSpeed; // = 2
uniform float _TendrilIntensity; // = 3
uniform vec4 _InnerColor; // = 1 0.8 0 1
uniform vec4 _OuterColor; // = 1 0.4 0 0
uniform float _EmissionStrength; // = 3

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

vec4 Effect(vec4 color) {
    vec2 centred = vLocal - 0.5;
    float angle = atan(centred.y, centred.x) / 6.2831853 + 0.5;
    float flicker = Noise(vec2(angle * 40.0, uTime * _TendrilSpeed * 2.0));
    float reach = _TendrilLength * (0.4 + 0.6 * flicker);
    float near = 0.0;
    float nearer = 0.0;
    if (vMode.y == 1) {
        near = NearLetter(reach * 3.0);
        nearer = NearLetter(reach * 1.2);
    } else {
        for (int i = 0; i < 12; ++i) {
            vec2 way = vec2(cos(float(i) * 0.5235988), sin(float(i) * 0.5235988));
            near = max(near, SampleLocal(vLocal + way * reach).a);
            nearer = max(nearer, SampleLocal(vLocal + way * reach * 0.4).a);
        }
    }
    float glow = clamp((near * 0.5 + nearer * 0.5) * _TendrilIntensity * 0.4, 0.0, 1.0) * (1.0 - color.a);
    vec4 tint = mix(_OuterColor, _InnerColor, nearer);
    float alpha = glow * max(tint.a, 0.5) * EdgeFade();
    return vec4(color.rgb + min(tint.rgb * _EmissionStrength * 0.5, 1.0) * alpha, color.a + alpha);
}
