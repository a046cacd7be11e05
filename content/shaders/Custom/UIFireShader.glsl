// Sets a text or an image on fire: flames rise from its shape and its own colours glow through them.
uniform float _FireIntensity; // = 2
uniform float _BurnSpeed; // = 2.5
uniform float _FireHeight; // = 1.2
uniform float _FireWidth; // = 1.1
uniform float _DistortionAmount; // = 0.05
uniform float _EmissionStrength; // = 1.5
uniform float _TendrilDetail; // = 5
uniform float _FlameExpansion; // = 0.5
uniform vec4 _FireColor1; // = 1 0.1 0 1
uniform vec4 _FireColor2; // = 1 0.5 0 1
uniform vec4 _FireColor3; // = 1 0.9 0 1

// How much of the shape lies `pixels` below this pixel, shifted sideways by `sway` pixels. A label's glyph page holds
// a distance field, which reaches out around each glyph; a picture is looked up where it is.
float Source(float pixels, float sway) {
    if (vMode.y == 1) {
        if (vParameters.w >= 0.0) return 0.0; // An outline or a shadow feeds no flame.
        vec2 uv = vUv - dFdy(vUv) * pixels + dFdx(vUv) * sway;
        float field = SampleSlot(vMode.x, uv).a;
        return smoothstep(max(vParameters.x - 0.3, 0.02), vParameters.x, field);
    }
    vec2 step = vec2(dFdx(vLocal.x), dFdy(vLocal.y));
    return SampleLocal(vLocal - vec2(-sway, pixels) * step).a;
}

vec4 Effect(vec4 color) {
    float time = uTime * _BurnSpeed;
    vec2 place = vec2(vLocal.x * _TendrilDetail * 2.0 / max(_FireWidth, 0.1), vLocal.y * _TendrilDetail - time * 2.0);
    float tongue = Noise(place) * 0.65 + Noise(place * 2.3 + 1.3) * 0.35;
    // The shape below this pixel feeds its flame, less the further it is.
    float source = 0.0;
    for (int i = 1; i <= 6; ++i) {
        float below = float(i) * 2.0 * _FireHeight * (0.5 + _FlameExpansion);
        float sway = (tongue - 0.5) * _DistortionAmount * 100.0;
        source = max(source, Source(below, sway) * (1.0 - float(i) / 7.0));
    }
    float flame = clamp(source * tongue * _FireIntensity, 0.0, 1.0) * (1.0 - color.a) * EdgeFade();
    vec3 fire = FireColor(_FireColor1.rgb, _FireColor2.rgb, _FireColor3.rgb, tongue);
    vec3 glyph = mix(color.rgb, _FireColor3.rgb * color.a, 0.35 * tongue);
    return vec4(glyph + min(fire * _EmissionStrength, 1.0) * flame, color.a + flame);
}
