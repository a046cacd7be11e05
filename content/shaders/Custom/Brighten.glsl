// Lights a picture up in a colour, keeping its shape.
uniform vec4 _Light; // = 1 1 1 0.3

vec4 Effect(vec4 color) {
    color.rgb = mix(color.rgb, _Light.rgb * color.a, _Light.a);
    return color;
}
