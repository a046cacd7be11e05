// Recolours the bright parts of a picture with a moving band of colours. The preset keyword picks the colours, the
// emanation keyword the way they travel. While "_TransitionProgress" rises from 0 to 1 the look sweeps from the
// previous one ("_PrevPreset" and the "_Prev" values) to the current one.
// With "_OverlayOnly" at 1 it draws only what it recolours, to lie over a copy of the same picture.
// Each glow blends and keeps its own clock, so the values of a blend are set per renderer: glows in the middle of
// different blends still share a draw call.
uniform float _Threshold; // = 0.55
uniform float _RainbowSpeed; // = 1
uniform float _RainbowDensity; // = 1
uniform float _UseCustomColors; // = 0
uniform vec4 _Color1; // = 1 0 0 1
uniform vec4 _Color2; // = 1 0.5 0 1
uniform vec4 _Color3; // = 1 1 0 1
uniform vec4 _Color4; // = 0 1 0 1
uniform vec4 _Color5; // = 0 0.5 1 1
uniform vec4 _Color6; // = 0.6 0 1 1
uniform float _ColorSteps; // = 6
uniform float _UseNeonEffect; // = 0
uniform float _NeonGlow; // = 1.5
uniform float _NeonWidth; // = 0.3
uniform float _UseOuterGlow; // = 0
uniform vec4 _OuterGlowColor; // = 1 1 1 1
uniform float _UseRainbowOuterGlow; // = 0
uniform float _OuterGlowSizeX; // = 0.02
uniform float _OuterGlowSizeY; // = 0.02
uniform float _OuterGlowOpacity; // = 0.6
uniform float _ColorStepOffset; // = 0
uniform float _TimeOffset; // = -12345
uniform float _TimeScale; // = 1
uniform float _CustomTime; // = 0, per renderer
uniform float _TransitionProgress; // = 1, per renderer
uniform float _PrevPreset; // = 0, per renderer
uniform float _EmanationType; // = 0, per renderer
uniform float _EmanationTypeA; // = 0, per renderer
uniform float _EmanationTypeB; // = 0, per renderer
uniform float _EmanBlend; // = 1, per renderer
uniform float _TransitionSpeed; // = 0.7
uniform float _BlendOverlap; // = 2
uniform float _Direction; // = 0
uniform float _PrevDirection; // = 0
uniform float _OffsetX; // = 0
uniform float _OffsetY; // = 0
uniform float _OffsetZ; // = 0
uniform float _PrevThreshold; // = 0.55
uniform float _PrevRainbowSpeed; // = 1
uniform float _PrevRainbowDensity; // = 1
uniform float _PrevUseCustomColors; // = 0
uniform vec4 _PrevColor1; // = 1 0 0 1
uniform vec4 _PrevColor2; // = 1 0.5 0 1
uniform vec4 _PrevColor3; // = 1 1 0 1
uniform vec4 _PrevColor4; // = 0 1 0 1
uniform vec4 _PrevColor5; // = 0 0.5 1 1
uniform vec4 _PrevColor6; // = 0.6 0 1 1
uniform float _PrevColorSteps; // = 6
uniform float _PrevUseNeonEffect; // = 0
uniform float _PrevNeonGlow; // = 1.5
uniform float _PrevNeonWidth; // = 0.3
uniform float _PrevUseOuterGlow; // = 0
uniform vec4 _PrevOuterGlowColor; // = 1 1 1 1
uniform float _PrevUseRainbowOuterGlow; // = 0
uniform float _PrevOuterGlowSizeX; // = 0.02
uniform float _PrevOuterGlowSizeY; // = 0.02
uniform float _PrevOuterGlowOpacity; // = 0.6
uniform float _PrevTimeOffset; // = -12345
uniform float _OverlayOnly; // = 0
uniform float _Strength; // = 1

// Each of these keywords picks a number rather than a program of its own: its place in the list, 0 without one.
// Of the emanations, "_EMANATIONTYPE_LINEAR" and "_EMANATIONTYPE_NONE" are both 0.
uniform int _PresetKeyword; // by keyword: _PRESET_NONE _PRESET_FIRE _PRESET_NEON _PRESET_ICE _PRESET_RAINBOW _PRESET_PASTEL _PRESET_SUNSET _PRESET_OCEAN _PRESET_VAULTHEIST _PRESET_TRIPLEFLIP _PRESET_CASINOCASHOUT _PRESET_EVERGREENEVENTPAYOUT _PRESET_BOOSTACTIVATE _PRESET_IDLEGAMEBOARDSTATE _PRESET_RAINBOWRED _PRESET_RAINBOWORANGE _PRESET_RAINBOWYELLOW _PRESET_RAINBOWGREEN _PRESET_RAINBOWBLUE _PRESET_RAINBOWINDIGO _PRESET_RAINBOWVIOLET _PRESET_RAINBOWSPECTRUM _PRESET_RAINBOWPULSE _PRESET_RAINBOWPINK _PRESET_RAINBOWTEAL _PRESET_RAINBOWMINT _PRESET_RAINBOWLAVENDER _PRESET_RAINBOWCORAL _PRESET_RAINBOWTURQUOISE
uniform int _EmanationKeyword; // by keyword: _EMANATIONTYPE_LINEAR _EMANATIONTYPE_CENTER _EMANATIONTYPE_RADIAL _EMANATIONTYPE_STRIPE _EMANATIONTYPE_STRIPESINGLE _EMANATIONTYPE_UNIFORM
#define CurrentPreset _PresetKeyword
#define CurrentPattern _EmanationKeyword

const float Tau = 6.2831853;

vec3 Hue(float h) {
    return clamp(abs(fract(h + vec3(0.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0) - 1.0, 0.0, 1.0);
}

// Around a loop of three colours, so that the band never jumps.
vec3 Loop3(vec3 a, vec3 b, vec3 c, float x) {
    x = fract(x) * 3.0;
    return x < 1.0 ? mix(a, b, x) : x < 2.0 ? mix(b, c, x - 1.0) : mix(c, a, x - 2.0);
}

// A single colour that breathes a little lighter and darker.
vec3 Tone(vec3 base, float x) {
    return base * (0.8 + 0.35 * (0.5 + 0.5 * sin(x * Tau)));
}

vec3 PresetColor(int preset, float x, float time) {
    if (preset == 1) return Loop3(vec3(1.0, 0.12, 0.0), vec3(1.0, 0.55, 0.0), vec3(1.0, 0.92, 0.25), x);
    if (preset == 2) return Loop3(vec3(1.0, 0.1, 0.85), vec3(0.1, 0.95, 1.0), vec3(0.65, 0.2, 1.0), x);
    if (preset == 3) return Loop3(vec3(0.85, 0.97, 1.0), vec3(0.45, 0.8, 1.0), vec3(0.65, 0.9, 1.0), x);
    if (preset == 4 || preset == 21) return Hue(x);
    if (preset == 5) return Loop3(vec3(1.0, 0.7, 0.85), vec3(0.7, 0.9, 1.0), vec3(0.85, 1.0, 0.75), x);
    if (preset == 6) return Loop3(vec3(1.0, 0.45, 0.1), vec3(1.0, 0.25, 0.5), vec3(0.55, 0.2, 0.85), x);
    if (preset == 7) return Loop3(vec3(0.0, 0.45, 1.0), vec3(0.0, 0.85, 0.95), vec3(0.3, 0.6, 1.0), x);
    if (preset == 8) return Loop3(vec3(1.0, 0.82, 0.2), vec3(0.2, 0.9, 0.45), vec3(1.0, 0.95, 0.6), x);
    if (preset == 9) return Loop3(vec3(0.7, 0.25, 1.0), vec3(1.0, 0.8, 0.2), vec3(1.0, 0.4, 0.85), x);
    if (preset == 10) return Loop3(vec3(1.0, 0.85, 0.25), vec3(1.0, 0.6, 0.05), vec3(1.0, 1.0, 0.7), x);
    if (preset == 11) return Loop3(vec3(0.2, 0.95, 0.4), vec3(1.0, 0.85, 0.2), vec3(0.1, 0.7, 0.3), x);
    if (preset == 12) return Loop3(vec3(1.0, 0.35, 0.0), vec3(1.0, 1.0, 0.9), vec3(1.0, 0.7, 0.1), x);
    if (preset == 13) return Loop3(vec3(0.45, 0.3, 1.0), vec3(0.2, 0.5, 1.0), vec3(0.75, 0.4, 1.0), x);
    if (preset == 14) return Tone(vec3(1.0, 0.1, 0.1), x);
    if (preset == 15) return Tone(vec3(1.0, 0.5, 0.05), x);
    if (preset == 16) return Tone(vec3(1.0, 0.9, 0.1), x);
    if (preset == 17) return Tone(vec3(0.15, 1.0, 0.25), x);
    if (preset == 18) return Tone(vec3(0.1, 0.4, 1.0), x);
    if (preset == 19) return Tone(vec3(0.3, 0.15, 0.9), x);
    if (preset == 20) return Tone(vec3(0.7, 0.2, 1.0), x);
    if (preset == 22) return Hue(x) * (0.55 + 0.45 * (0.5 + 0.5 * sin(time * 6.0)));
    if (preset == 23) return Tone(vec3(1.0, 0.4, 0.75), x);
    if (preset == 24) return Tone(vec3(0.0, 0.75, 0.7), x);
    if (preset == 25) return Tone(vec3(0.55, 1.0, 0.75), x);
    if (preset == 26) return Tone(vec3(0.75, 0.6, 1.0), x);
    if (preset == 27) return Tone(vec3(1.0, 0.5, 0.4), x);
    if (preset == 28) return Tone(vec3(0.2, 0.9, 0.85), x);
    return vec3(-1.0); // None: the picture keeps its own colours.
}

vec3 CustomColor(float x, float steps, vec4 c1, vec4 c2, vec4 c3, vec4 c4, vec4 c5, vec4 c6) {
    float count = clamp(floor(steps), 2.0, 6.0);
    float place = fract(x) * count;
    int index = int(floor(place));
    float within = fract(place);
    vec3 colors[6] = vec3[6](c1.rgb, c2.rgb, c3.rgb, c4.rgb, c5.rgb, c6.rgb);
    int next = index + 1 >= int(count) ? 0 : index + 1;
    return mix(colors[index], colors[next], within);
}

// Where along the band a pixel lies, 0 to 1 or beyond, for each emanation pattern.
float Pattern(int pattern, vec2 local, float direction) {
    vec2 centred = local - 0.5;
    if (pattern == 1) return length(centred) * 1.4;
    if (pattern == 2) return atan(centred.y, centred.x) / Tau + 0.5;
    if (pattern == 3) return fract((local.x + local.y) * 2.0);
    if (pattern == 4) return local.x * 0.7 + local.y * 0.3;
    if (pattern == 5) return 0.0;
    float angle = radians(direction);
    return dot(local, vec2(cos(angle), sin(angle)));
}

float AnimationTime(float offset) {
    // The large negative offsets mark animations that were re-synchronised: they all run on the same clock.
    float shift = offset <= -9999.0 ? 0.0 : offset;
    return (uTime + shift) * _TimeScale + _CustomTime;
}

struct Look {
    vec3 color;
    bool keepsOwn;
};

Look Appearance(int preset, float place, float threshold, float speed, float density, float useCustom, vec4 c1,
                vec4 c2, vec4 c3, vec4 c4, vec4 c5, vec4 c6, float steps, float time) {
    float x = place * max(density, 0.01) - time * speed * 0.35 + _ColorStepOffset / max(steps, 1.0);
    Look look;
    look.color = useCustom > 0.5 ? CustomColor(x, steps, c1, c2, c3, c4, c5, c6) : PresetColor(preset, x, time);
    look.keepsOwn = useCustom <= 0.5 && look.color.r < 0.0;
    return look;
}

// What a look makes of a pixel of this straight colour and brightness; a neon rim lights the brightest parts.
vec3 Recoloured(Look look, vec3 straight, float brightness, float useNeon, float neonWidth, float neonGlow) {
    vec3 color = look.keepsOwn ? straight : look.color * (0.55 + 0.6 * brightness);
    if (useNeon > 0.5) {
        float rim = smoothstep(1.0 - neonWidth, 1.0, brightness);
        color += color * rim * (neonGlow - 1.0);
    }
    return color;
}

vec4 Effect(vec4 color) {
    if (color.a <= 0.001 && _UseOuterGlow <= 0.5) return color;
    vec3 straight = color.rgb / max(color.a, 0.001);
    float brightness = max(max(straight.r, straight.g), straight.b);
    float whiteness = min(min(straight.r, straight.g), straight.b);

    float time = AnimationTime(_TimeOffset);
    float prevTime = AnimationTime(_PrevTimeOffset);
    vec2 local = vLocal + vec2(_OffsetX, _OffsetY);

    float placeNow = Pattern(CurrentPattern, local, _Direction);
    float placeFrom = Pattern(int(_EmanationTypeA + 0.5), local, _PrevDirection);
    float placeTo = Pattern(int(_EmanationTypeB + 0.5), local, _Direction);
    float place = _EmanBlend >= 1.0 ? placeNow : mix(placeFrom, placeTo, clamp(_EmanBlend, 0.0, 1.0));

    Look now = Appearance(CurrentPreset, place, _Threshold, _RainbowSpeed, _RainbowDensity, _UseCustomColors, _Color1,
                          _Color2, _Color3, _Color4, _Color5, _Color6, _ColorSteps, time);
    Look before = Appearance(int(_PrevPreset + 0.5), placeFrom, _PrevThreshold, _PrevRainbowSpeed,
                             _PrevRainbowDensity, _PrevUseCustomColors, _PrevColor1, _PrevColor2, _PrevColor3,
                             _PrevColor4, _PrevColor5, _PrevColor6, _PrevColorSteps, prevTime);

    // Which pixels count as white is the picture's matter, so both looks use the current threshold.
    float white = smoothstep(_Threshold - 0.15, _Threshold + 0.25, whiteness);
    float amountNow = now.keepsOwn ? 0.0 : white;
    float amountBefore = before.keepsOwn ? 0.0 : white;
    vec3 lookNow = Recoloured(now, straight, brightness, _UseNeonEffect, _NeonWidth, _NeonGlow);
    vec3 lookBefore = Recoloured(before, straight, brightness, _PrevUseNeonEffect, _PrevNeonWidth, _PrevNeonGlow);

    // A soft front that sweeps along the pattern as the progress rises.
    float overlap = max(_BlendOverlap, 0.0);
    float front = clamp(_TransitionProgress, 0.0, 1.0) * (1.0 + overlap) - clamp(place, 0.0, 1.0) * overlap;
    float reached = smoothstep(0.0, max(_TransitionSpeed, 0.05), front);
    if (_TransitionProgress >= 1.0) reached = 1.0;

    vec3 recoloured = mix(lookBefore, lookNow, reached);
    float amount = mix(amountBefore, amountNow, reached) * clamp(_Strength, 0.0, 1.0);

    vec4 result;
    if (_OverlayOnly > 0.5) {
        result = vec4(min(recoloured, 1.0) * color.a * amount, color.a * amount);
    } else {
        result = vec4(mix(straight, min(recoloured, 1.0), amount) * color.a, color.a);
    }

    if (_UseOuterGlow > 0.5 && _OuterGlowOpacity > 0.0) {
        vec2 reach = vec2(_OuterGlowSizeX, _OuterGlowSizeY);
        float around = 0.0;
        for (int i = 0; i < 8; ++i) {
            float angle = float(i) * Tau / 8.0;
            around += SampleLocal(vLocal + vec2(cos(angle), sin(angle)) * reach).a;
        }
        vec3 glow = _UseRainbowOuterGlow > 0.5 ? recoloured : _OuterGlowColor.rgb;
        float halo = clamp(around / 8.0 - color.a, 0.0, 1.0) * _OuterGlowOpacity;
        result.rgb += glow * halo;
        result.a = max(result.a, halo);
    }
    return result;
}
