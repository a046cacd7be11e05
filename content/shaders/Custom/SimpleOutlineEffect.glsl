// A flickering outline of tendrils around an interface graphic.
uniform float _TendrilLength; // = 0.1
uniform float _TendrilSpeed; // = 2
uniform float _TendrilIntensity; // = 3
uniform vec4 _InnerColor; // = 1 0.8 0 1
uniform vec4 _OuterColor; // = 1 0.4 0 0
uniform float _EmissionStrength; // = 3

vec4 Effect(vec4 color) {
    vec2 centred = vLocal - 0.5;
    float angle = atan(centred.y, centred.x) / 6.2831853 + 0.5;
    float flicker = Noise(vec2(angle * 40.0, uTime * _TendrilSpeed * 2.0));
    float reach = _TendrilLength * (0.4 + 0.6 * flicker);
    bool letter = vMode.y == 1;
    float near = letter ? NearLetter(reach * 3.0) : Nearby(vLocal, reach);
    float nearer = letter ? NearLetter(reach * 1.2) : Nearby(vLocal, reach * 0.4);
    float glow = clamp((near * 0.5 + nearer * 0.5) * _TendrilIntensity * 0.4, 0.0, 1.0) * (1.0 - color.a);
    vec4 tint = mix(_OuterColor, _InnerColor, nearer);
    float alpha = glow * max(tint.a, 0.5) * EdgeFade();
    return vec4(color.rgb + min(tint.rgb * _EmissionStrength * 0.5, 1.0) * alpha, color.a + alpha);
}
