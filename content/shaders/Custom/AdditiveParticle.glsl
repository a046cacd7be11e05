// Particles that add their light: the soft dot of `_MainTex` shines in `_EmissionColor`.
uniform sampler2D _MainTex;
uniform vec4 _EmissionColor; // = 1 1 1 1
uniform float _Mode; // = 1
uniform float _SrcBlend; // = 5
uniform float _DstBlend; // = 1
uniform float _ZWrite; // = 0

vec4 Effect(vec4 color) {
#ifdef _EMISSION
    color.rgb = min(color.rgb * max(_EmissionColor.rgb, vec3(0.0)), vec3(1.0) * color.a * 4.0);
#endif
    return color;
}
