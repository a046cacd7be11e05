// Shades the faces of glyphs. `texel` is the glyph page at vUv; the result is premultiplied.
vec4 ShadeText(vec4 texel) {
    float coverage = clamp((texel.a - 0.5) / max(fwidth(texel.a), 1e-4) + 0.5, 0.0, 1.0);
    return Premultiplied(vColor) * coverage;
}
