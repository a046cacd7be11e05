// Drains a picture of its colour, keeping its shape and a little of its light.
uniform vec4 _Grey; // = 0.55 0.5 0.6 0.85

vec4 Effect(vec4 color) {
    float luma = dot(color.rgb, vec3(0.299, 0.587, 0.114));
    color.rgb = mix(color.rgb, luma * _Grey.rgb * 1.4, _Grey.a);
    return color;
}
