// A slanted band of light. It is just off the picture at offsets 0 and 1.
uniform float _ShimmerOffset; // = 0
uniform float _ShimmerManualControl; // = 0
uniform float _ShimmerSpeed; // = 1
uniform float _ShimmerPeriod; // = 0.8
uniform float _ShimmerWidth; // = 0.14
uniform vec4 _ShimmerColor; // = 1 1 0.9 0.75

vec4 Effect(vec4 color) {
    float offset = _ShimmerManualControl > 0.5 ? _ShimmerOffset : fract(uTime * _ShimmerSpeed / _ShimmerPeriod);
    float place = dot(vLocal, vec2(0.8, -0.2)) + 0.2;
    float band = 1.0 - smoothstep(0.0, _ShimmerWidth, abs(place - mix(-_ShimmerWidth, 1.0 + _ShimmerWidth, offset)));
    color.rgb = mix(color.rgb, _ShimmerColor.rgb * color.a, band * _ShimmerColor.a);
    return color;
}
