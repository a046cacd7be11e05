// Vertices arrive already projected: see ScreenVertex in engine/render/draw_list.h.
layout(location = 0) in vec4 aPositionAndUv;
layout(location = 1) in vec4 aLocalAndMaskUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aSecondColor;
layout(location = 4) in vec4 aParameters;
layout(location = 5) in vec4 aUvBounds;
layout(location = 6) in ivec4 aMode;
layout(location = 7) in vec4 aRendererValues0;
layout(location = 8) in vec4 aRendererValues1;

uniform vec2 uScreenSize;

out vec2 vUv;
out vec2 vLocal;
out vec2 vMaskUv;
out vec4 vColor;
out vec4 vSecondColor;
out vec4 vParameters;
flat out vec4 vUvBounds;
flat out ivec4 vMode;
flat out vec4 vRendererValues0, vRendererValues1;

void main() {
    gl_Position = vec4(aPositionAndUv.xy / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
    vUv = aPositionAndUv.zw;
    vLocal = aLocalAndMaskUv.xy;
    vMaskUv = aLocalAndMaskUv.zw;
    vColor = aColor;
    vSecondColor = aSecondColor;
    vParameters = aParameters;
    vUvBounds = aUvBounds;
    vMode = aMode;
    vRendererValues0 = aRendererValues0;
    vRendererValues1 = aRendererValues1;
}
