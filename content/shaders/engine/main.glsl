// The end of every fragment shader. The constants mirror Shading and ScreenVertex in engine/render.
const int TextShading = 1, RoundedShading = 2;
const int TextureMask = 1, RoundedMask = 2;
const int AdditiveFlag = 1, InverseMaskFlag = 2, PlainFlag = 4;

out vec4 fragmentColor;

// How much of this pixel lies within `radius` of a rounded shape's core.
float Within(float radius, vec2 fromCore) {
    float reach = length(fromCore);
    vec2 outwards = fromCore / max(reach, 1e-6);
    float perPixel = length(vec2(dot(outwards, dFdx(fromCore)), dot(outwards, dFdy(fromCore))));
    return clamp((radius - reach) / max(perPixel, 1e-6) + 0.5, 0.0, 1.0);
}

// vParameters: the radius at which the outline begins, and that of the hollow; -1 for no hollow.
vec4 ShadeRounded() {
    vec4 outline = Premultiplied(vSecondColor) * vColor.a;
    vec4 color = mix(outline, Premultiplied(vColor), Within(vParameters.x, vUv));
    return color * (Within(1.0, vUv) - Within(vParameters.y, vUv));
}

void main() {
    vec4 texel = SampleSlot(vMode.x, vUv);
    vec4 color;
#ifdef PICTURES_ONLY // Every face is a picture outside any rounded mask, where each branch would cost.
    color = texel * Premultiplied(vColor);
#else
    if (vMode.y == TextShading) {
        color = ShadeText(texel);
    } else if (vMode.y == RoundedShading) {
        color = ShadeRounded();
    } else {
        color = texel * Premultiplied(vColor);
    }
#endif
#ifdef HAS_EFFECT
    // The flag is the same all over a face, so derivatives within the effect stay defined.
    if ((vMode.w & PlainFlag) == 0) color = Effect(color);
#endif
#ifdef PICTURES_ONLY
    float coverage = 1.0;
#else
    float coverage = vMode.z == RoundedMask ? Within(1.0, vMaskUv) : 1.0;
#endif
#ifdef HAS_MASK_TEXTURE
    if (vMode.z == TextureMask) coverage = texture(uMaskTexture, vMaskUv).a;
#endif
    color *= (vMode.w & InverseMaskFlag) != 0 ? 1.0 - coverage : coverage;
    fragmentColor = vec4(color.rgb, (vMode.w & AdditiveFlag) != 0 ? 0.0 : color.a);
}
