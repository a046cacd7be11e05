// Shades the faces of glyphs. `texel` is the glyph page at vUv, whose alpha is a distance field; the result is
// premultiplied. vParameters, from engine/text/label_mesh.cpp:
//   x  the field's value at the edge     y  how much it changes over one unit of vUv
//   z  the width of a blurred edge       w  the opacity of an outline or a shadow; negative for the letter itself
vec4 ShadeText(vec4 texel) {
    vec2 across = dFdx(vUv), down = dFdy(vUv);
    float perPixel = vParameters.y * sqrt(0.5 * (dot(across, across) + dot(down, down)));
    float edgeWidth = max(perPixel + vParameters.z, 2.0 / 255.0); // Any sharper, and huge text shows the field's steps.
    float coverage = clamp((texel.a - vParameters.x) / edgeWidth + 0.5, 0.0, 1.0);
    // What lies under a letter fades sooner than the letter, or it would show through and turn a fading text dark.
    float underneath = vParameters.w < 0.0 ? 1.0 : vParameters.w * vColor.a * vColor.a;
    return Premultiplied(vColor) * coverage * underneath;
}
