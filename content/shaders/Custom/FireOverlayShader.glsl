// Lays flames over a picture: they lick up from its lower part to `_FireHeight` and add their light to it.
uniform sampler2D _MainTex;
uniform float _FireIntensity; // = 2
uniform float _BurnSpeed; // = 2
uniform float _FireHeight; // = 0.5
uniform float _DistortionAmount; // = 0.03
uniform vec4 _FireColor1; // = 1 0 0 1
uniform vec4 _FireColor2; // = 1 0.5 0 1
uniform vec4 _FireColor3; // = 1 1 0 1

vec4 Effect(vec4 color) {
    float time = uTime * _BurnSpeed;
    vec2 place = vec2(vLocal.x * 6.0, vLocal.y * 4.0 - time * 2.0);
    float wobble = (Noise(place * 1.7 + 5.0) - 0.5) * _DistortionAmount * 10.0;
    float tongue = Noise(place + wobble);
    // Flames rise from the picture below this pixel, and are strongest over its lower part.
    float source = 0.0;
    for (int i = 0; i < 5; ++i) {
        float below = float(i) * 0.04 * max(_FireHeight, 0.01) * 2.0;
        source = max(source, SampleLocal(vLocal - vec2(wobble * 0.05, below)).a * (1.0 - float(i) * 0.15));
    }
    float height = max(_FireHeight, 0.01);
    float low = clamp(1.2 - vLocal.y / height, 0.0, 1.0);
    float flame = clamp(source * (tongue * 0.8 + 0.2) * low * _FireIntensity * 0.9, 0.0, 1.0) * EdgeFade();
    vec3 fire = FireColor(_FireColor1.rgb, _FireColor2.rgb, _FireColor3.rgb, flame);
    float alpha = flame;
    return vec4(color.rgb * (1.0 - alpha * 0.5) + fire * alpha, max(color.a, alpha));
}
