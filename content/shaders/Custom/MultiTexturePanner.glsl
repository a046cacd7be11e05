// Adds up to four repeating pictures, each scrolled sideways by its own offset. The image itself only gives the shape.
uniform sampler2D _MainTex;
uniform sampler2D _MainTex2;
uniform sampler2D _MainTex3;
uniform sampler2D _MainTex4;
uniform vec4 _Offsets; // = 0 0 0 0
uniform vec4 _Weights; // = 1 0 0 0
uniform vec4 _Color; // = 1 1 1 1

vec4 Effect(vec4 color) {
    vec2 uv = vec2(vLocal.x, 1.0 - vLocal.y);
    vec4 sum = texture(_MainTex, uv + vec2(_Offsets.x, 0.0)) * _Weights.x +
               texture(_MainTex2, uv + vec2(_Offsets.y, 0.0)) * _Weights.y +
               texture(_MainTex3, uv + vec2(_Offsets.z, 0.0)) * _Weights.z +
               texture(_MainTex4, uv + vec2(_Offsets.w, 0.0)) * _Weights.w;
    return min(sum, 1.0) * Premultiplied(_Color) * color;
}
