// A band of light swept across a picture. "_ShimmerOffset" runs from below 0 to above 1 across it; -2 puts the band
// off the picture. Without manual control the band sweeps by itself. With "_BandOnly" at 1 it draws the band alone, to
// lie over a copy of the same picture.
uniform vec4 _ShimmerColor; // = 1 1 1 1
uniform float _UseGradient; // = 0
uniform vec4 _GradientStartColor; // = 1 1 1 1
uniform vec4 _GradientEndColor; // = 0 1 1 1
uniform float _ShimmerSpeed; // = 1
uniform float _ShimmerWidth; // = 0.1
uniform float _ShimmerSoftness; // = 0.1
uniform float _ShimmerIntensity; // = 0.5
uniform vec4 _ShimmerDirection; // = 1 1 0 0
uniform float _ShimmerScale; // = 1
uniform float _ShimmerManualControl; // = 1
uniform float _ShimmerOffset; // = -2
uniform float _BandOnly; // = 0

vec4 Effect(vec4 color) {
    vec2 direction = _ShimmerDirection.xy;
    direction = length(direction) > 0.0 ? normalize(direction) : vec2(1.0, 0.0);
    // 0 at the corner where the band comes in, 1 at the one where it leaves.
    float reach = abs(direction.x) + abs(direction.y);
    float place = (dot(vLocal - 0.5, direction) / reach + 0.5) * _ShimmerScale;
    float offset = _ShimmerManualControl > 0.5 ? _ShimmerOffset : fract(uTime * _ShimmerSpeed * 0.5) * 2.0 - 0.5;
    float half_width = _ShimmerWidth * 0.5;
    float band = 1.0 - smoothstep(half_width, half_width + max(_ShimmerSoftness, 0.001), abs(place - offset));
    vec3 tint = _UseGradient > 0.5 ? mix(_GradientStartColor.rgb, _GradientEndColor.rgb, clamp(place, 0.0, 1.0))
                                   : _ShimmerColor.rgb;
    float strength = band * clamp(_ShimmerIntensity, 0.0, 1.0) * (_UseGradient > 0.5 ? 1.0 : _ShimmerColor.a);
    if (_BandOnly > 0.5) return vec4(tint, 1.0) * color.a * strength;
    color.rgb = mix(color.rgb, tint * color.a, strength);
    return color;
}
