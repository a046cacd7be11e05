// Flickering tendrils of light that grow out of a picture's silhouette into the clear space around it.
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

vec4 Effect(vec4 color) {
    float time = uTime * _TendrilSpeed;
    vec2 centred = vLocal - 0.5;
    float angle = atan(centred.y, centred.x) / 6.2831853 + 0.5;
    float flicker = Noise(vec2(angle * _TendrilDensity * 2.0, length(centred) * _TendrilDetail - time * 3.0));
    float reach = _TendrilLength * (0.3 + 0.7 * flicker);
    float near = vMode.y == 1 ? NearLetter((reach + _GlowDistance) * 2.0) * flicker
                              : max(Nearby(vLocal, _GlowDistance), max(Nearby(vLocal, reach * 0.5), Nearby(vLocal, reach)) * flicker);
    float glow = clamp(smoothstep(_OutlineThreshold, 1.0, near) * _TendrilIntensity, 0.0, 1.0) * (1.0 - color.a);
    vec4 tint = mix(_TendrilColor2, _TendrilColor1, flicker);
    float alpha = glow * max(tint.a, 0.6) * EdgeFade();
    return vec4(color.rgb + min(tint.rgb * _EmissionStrength, 1.0) * alpha, color.a + alpha);
}
