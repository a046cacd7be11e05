// Burns a picture: rising noise eats into it from the bottom and lights what is left in three fire colours.
uniform sampler2D _MainTex;
uniform sampler2D _NoiseTex;
uniform float _FireIntensity; // = 2
uniform float _BurnSpeed; // = 1
uniform float _FireSpread; // = 1
uniform float _DistortionAmount; // = 0.02
uniform vec4 _FireColor1; // = 1 0 0 1
uniform vec4 _FireColor2; // = 1 0.5 0 1
uniform vec4 _FireColor3; // = 1 1 0 1

vec4 Effect(vec4 color) {
    float time = uTime * _BurnSpeed;
    vec2 place = vLocal * vec2(4.0, 3.0) * _FireSpread - vec2(0.0, time * 1.5);
    float heat = Noise(place) * 0.6 + Noise(place * 2.1 + 3.7) * 0.4;
    vec2 shifted = vLocal + (vec2(Noise(place + 9.1), heat) - 0.5) * _DistortionAmount;
    vec4 picture = SampleLocal(shifted) * Premultiplied(vColor);
    float flame = clamp(heat * (1.2 - vLocal.y) * _FireIntensity * 0.6, 0.0, 1.0);
    vec3 fire = FireColor(_FireColor1.rgb, _FireColor2.rgb, _FireColor3.rgb, flame);
    picture.rgb = mix(picture.rgb, fire * picture.a, flame * 0.8);
    return picture;
}
