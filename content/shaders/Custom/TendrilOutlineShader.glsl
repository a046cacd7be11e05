// A crown of tapering tendrils around an interface graphic, swaying with noise.
uniform float _TendrilIntensity; // = 3.5
uniform float _TendrilCount; // = 24
uniform float _TendrilLength; // = 0.2
uniform float _TendrilWidth; // = 0.07
uniform float _TendrilSharpness; // = 2.5
uniform float _TendrilTaper; // = 1.7
uniform float _TendrilSpeed; // = 2
uniform float _TendrilNoiseScale; // = 2.5
uniform float _TendrilTurbulence; // = 1
uniform vec4 _InnerColor; // = 1 0.8 0 1
uniform vec4 _OuterColor; // = 1 0.4 0 0
uniform float _EmissionStrength; // = 3
uniform float _EdgeWidth; // = 3
uniform float _DebugEdges; // = 0

// How far the picture is from here, 0 on it and 1 at `reach` or beyond, by rings of samples.
float DistanceOut(vec2 local, float reach) {
    for (int ring = 1; ring <= 4; ++ring) {
        float radius = reach * float(ring) / 4.0;
        for (int i = 0; i < 10; ++i) {
            float angle = float(i) * 0.6283185;
            if (SampleLocal(local + vec2(cos(angle), sin(angle)) * radius).a > 0.5) return float(ring - 1) / 4.0;
        }
    }
    return 1.0;
}

vec4 Effect(vec4 color) {
    float time = uTime * _TendrilSpeed;
    vec2 centred = vLocal - 0.5;
    float angle = atan(centred.y, centred.x);
    float sway = (Noise(vec2(angle * _TendrilNoiseScale, time)) - 0.5) * _TendrilTurbulence;
    float strand = pow(abs(cos((angle + sway * 0.3) * _TendrilCount * 0.5)), _TendrilSharpness);
    float away = vMode.y == 1 ? 1.0 - NearLetter(_TendrilLength * 2.0) : DistanceOut(vLocal, _TendrilLength);
    float length01 = clamp(away, 0.0, 1.0);
    float taper = pow(1.0 - length01, _TendrilTaper);
    float width = smoothstep(1.0 - _TendrilWidth * 10.0, 1.0, strand);
    float edge = 1.0 - smoothstep(0.0, _EdgeWidth * 0.02, away);
    float tendril = clamp((width * taper + edge * 0.35) * _TendrilIntensity * 0.4, 0.0, 1.0) * (1.0 - color.a);
    if (_DebugEdges > 0.5) return vec4(color.rgb + vec3(edge, 0.0, 0.0) * (1.0 - color.a), max(color.a, edge));
    vec4 tint = mix(_InnerColor, _OuterColor, length01);
    float alpha = tendril * max(tint.a, 0.5) * EdgeFade();
    return vec4(color.rgb + min(tint.rgb * _EmissionStrength * 0.5, 1.0) * alpha, color.a + alpha);
}
