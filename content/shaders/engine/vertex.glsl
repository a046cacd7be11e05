// Vertices arrive already projected: see ScreenVertex in engine/render/draw_list.h.
layout(location = 0) in vec4 aPositionAndUv;
layout(location = 1) in vec4 aLocalAndMaskUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aSecondColor;
layout(location = 4) in vec4 aParameters;
layout(location = 5) in ivec4 aMode;
layout(location = 6) in int aMesh;

uniform vec2 uScreenSize;
#ifdef HAS_EFFECT
// What is the same all over a mesh, for effects only: MeshValues in engine/render/draw_list.h, three texels each, a row
// of MeshesARow meshes after another.
uniform highp sampler2D uMeshValues;
const int MeshesARow = 256;
#endif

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
    vMode = aMode;
#ifdef HAS_EFFECT
    ivec2 values = ivec2(aMesh % MeshesARow * 3, aMesh / MeshesARow);
    vUvBounds = texelFetch(uMeshValues, values, 0);
    vRendererValues0 = texelFetch(uMeshValues, values + ivec2(1, 0), 0);
    vRendererValues1 = texelFetch(uMeshValues, values + ivec2(2, 0), 0);
#else
    vUvBounds = vec4(0.0);
    vRendererValues0 = vec4(0.0);
    vRendererValues1 = vec4(0.0);
#endif
}
