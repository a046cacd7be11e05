// The tendrils of CharacterTendrilShader for interface elements: flames that rise from the edges, with embers.
uniform sampler2D _MainTex;
uniform float _TendrilIntensity; // = 1
uniform float _TendrilSpeed; // = 1
uniform float _TendrilLength; // = 0.15
uniform float _TendrilDetail; // = 10
uniform float _TendrilDensity; // = 8
uniform float _OutlineThreshold; // = 0.1
uniform float _GlowDistance; // = 0.05
uniform float _EmissionStrength; // = 1.5
uniform vec4 _TendrilColor1; // = 1 0.8 0 1
uniform vec4 _TendrilColor2; // = 1 0.4 0 0
uniform float _UIEdgeSensitivity; // = 1.5
uniform float _UIBaseGlow; // = 0.2
uniform float _UITendrilWidth; // = 0.1
uniform float _UITendrilOffset; // = 0.05
uniform float _EdgeDetectionMode; // = 1
uniform float _UseExteriorEdges; // = 1
uniform float _FlameFalloffPower; // = 2
uniform float _NoiseScale; // = 1
uniform float _FlameHeight; // = 1
uniform float _EmberAmount; // = 0.3
uniform float _EmberSize; // = 0.005

vec4 Effect(vec4 color) {
    float time = uTime * _TendrilSpeed;
    // Flames lean upwards: the picture is looked for below the pixel.
    vec2 rising = vec2(0.0, -_TendrilLength * _FlameHeight * 0.5);
    float flame = Noise(vec2(vLocal.x * _TendrilDensity * _NoiseScale, (vLocal.y * _TendrilDetail - time * 2.5) *
                                                                          _NoiseScale * 0.5));
    float reach = _UITendrilOffset + _UITendrilWidth * flame;
    float edge = vMode.y == 1 ? NearLetter(reach * 2.5) : max(Nearby(vLocal + rising * flame, reach), Nearby(vLocal, _UITendrilOffset));
    float exterior = _UseExteriorEdges > 0.5 || _EdgeDetectionMode > 0.5 ? 1.0 - color.a : 1.0 - abs(color.a - 0.5) * 2.0;
    float glow = pow(clamp(edge * _UIEdgeSensitivity, 0.0, 1.0), _FlameFalloffPower) * exterior;
    glow = clamp((glow * flame + _UIBaseGlow * edge * exterior) * _TendrilIntensity, 0.0, 1.0);

    // Embers rise through a grid of cells, a few of which hold one.
    vec2 rise = vec2(vLocal.x * 24.0, vLocal.y * 24.0 - time * 3.0);
    float ember = step(1.0 - _EmberAmount * 0.2, Hash(floor(rise)));
    ember *= step(length(fract(rise) - 0.5), _EmberSize * 60.0);
    ember *= (vMode.y == 1 ? NearLetter(0.3) : Nearby(vLocal, _TendrilLength)) * (1.0 - color.a);

    vec4 tint = mix(_TendrilColor2, _TendrilColor1, flame);
    float alpha = clamp(glow * max(tint.a, 0.6) + ember, 0.0, 1.0) * EdgeFade();
    vec3 light = min(mix(tint.rgb, _TendrilColor1.rgb, ember) * _EmissionStrength, 1.0);
    return vec4(color.rgb + light * alpha, color.a + alpha * (1.0 - color.a));
}
