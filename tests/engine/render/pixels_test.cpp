/*
 * Draws small scenes through the display into a headless window and compares pixels, to check
 * sprites, images, masks, materials and the way textures and programs are kept. A test builds its
 * scene with the stage's helpers, and each call of Expect then draws a new frame and probes it
 * around the centre. The screen starts at 120 by 200 pixels, where one world unit covers 10 pixels
 * and one canvas unit covers one. Tests of what is kept between frames also count reads or draw
 * calls, or compare whole pictures. Reading ahead is a setting shared by all textures, so the
 * tests that turn it on turn it off again.
 */
#include <atomic>

#include "engine/data/content.h"
#include "engine/render/display.h"
#include "engine/render/stage.h"
#include "engine/window/headless_window.h"
#include "support/frames.h"

namespace Engine {
namespace {

constexpr Pixel RedPixel{255, 0, 0, 255}, BluePixel{0, 0, 255, 255}, WhitePixel{255, 255, 255, 255};

class Pixels : public Stage {
protected:
    // Offsets are in pixels of the captured frame: at 120 by 200, x may run from -60 to 59 and y
    // from -100 to 99. Anything beyond that lies outside the bitmap.
    struct Probe {
        Vector2Int fromCenter; ///< Y is up.
        Color color;
    };

    // The default argument is evaluated where Expect is called, so a failure names the line of the
    // test and not one in here.
    void Expect(std::initializer_list<Probe> probes, std::source_location place = std::source_location::current()) {
        // Drawing does not run the engine's frame, so tests that depend on time or on frames
        // passing call RunFrames themselves.
        const Bitmap frame = Window().Capture([&] { display.Draw(); });
        for (const auto& [at, color] : probes) {
            // Bitmap rows count down from the top, so y is turned over. With 200 rows, y = 0 is
            // row 99, just above the middle, and y = 10 is row 89.
            const Pixel pixel = frame.At(frame.width / 2 + at.x, frame.height / 2 - 1 - at.y);
            const Color found = Color::FromBytes(pixel.r, pixel.g, pixel.b, pixel.a);
            // The distance is taken over all four channels at once. 0.05 is about 12 steps of 255
            // in a single channel, which lets a half blend come out as 127 or 128.
            EXPECT_LT(Distance(found.ToVector(), color.ToVector()), 0.05f)
                << "line " << place.line() << ": " << found.ToHex() << " at " << at.x << ", " << at.y;
        }
    }

    /// Red, with a blue top left quarter.
    static Bitmap Marked(int side) {
        Bitmap bitmap(side, side, RedPixel);
        for (int y = 0; y < side / 2; ++y) {
            // Fills each row through a pointer to its first pixel. For a side of 40 that is
            // columns 0 to 19 of rows 0 to 19, and row 0 is the top.
            std::fill_n(&bitmap.At(0, y), side / 2, BluePixel);
        }
        return bitmap;
    }

    /// Made at the first picture of the process, at the size of that moment, and never closed: closing the last window
    /// unloads the GL driver, and the leak checker would then blame the driver's leftovers on code it cannot name.
    static HeadlessWindow& Window() {
        static HeadlessWindow* const window = new HeadlessWindow(Screen::WindowSize());
        return *window;
    }

    // GoogleTest makes the fixture anew for each test, so each has its own display, while the
    // window is shared by them all.
    Display display;
};

TEST_F(Pixels, SpritesStandUprightFlipTurnAndBlend) {
    const Ref<SpriteRenderer> sprite = AddSprite("sprite", MakeSprite(Marked(40)));
    Expect({{{-10, 10}, Color::Blue}, {{10, 10}, Color::Red}, {{-10, -10}, Color::Red}, {{25, 0}, Color::Black}});

    sprite->flipX = true;
    // A turn of 60 degrees about x halves the height, as cos 60 is 0.5: the top edge comes down
    // from 20 to 10, so y = 7 still hits the sprite and y = 12 misses it.
    sprite->transform->SetLocalEulerAngles({60, 0, 0});
    Expect({{{10, 7}, Color::Blue}, {{10, 12}, Color::Black}});

    const Ref<Image> veil = AddImage("veil", canvas, {200, 200}, Color::Green.WithAlpha(0.5f));
    // Half green over blue leaves half of each. Additive then keeps the blue whole, and multiply
    // scales blue by the colour halfway between white and green, which is 0.5 in blue.
    Expect({{{10, 7}, {0, 0.5f, 0.5f}}});
    veil->blend = BlendMode::Additive;
    Expect({{{10, 7}, {0, 0.5f, 1}}});
    veil->blend = BlendMode::Multiply;
    Expect({{{10, 7}, {0, 0, 0.5f}}});
}

TEST_F(Pixels, ImagesSliceTileFillAndRound) {
    const Ref<Image> image = AddImage("image", canvas, {100, 100});
    image->sprite = MakeSprite(Marked(40));
    image->type = ImageType::Tiled;
    // Tiles of 40 start at the lower left corner, (-50, -50), and are cut at the right and the
    // top. The last probe lies in such a cut tile, 15 from its left and 10 from its bottom, where
    // the picture is red.
    Expect({{{-40, -20}, Color::Blue}, {{-20, -20}, Color::Red}, {{0, 20}, Color::Blue}, {{45, 40}, Color::Red}});

    // The 25 wide borders at the left and top contain the whole blue quarter, which therefore
    // keeps its 20 pixels: it ends at x = -30 and y = 30, and the probes stand 3 pixels to either
    // side.
    image->sprite->border = {25, 25, 5, 5};
    image->type = ImageType::Sliced;
    Expect({{{-33, 33}, Color::Blue}, {{-27, 33}, Color::Red}, {{-33, 27}, Color::Red}});

    image->sprite = nullptr;
    image->type = ImageType::Filled;
    image->fillAmount = 0.75f;
    // Three quarters of 100, filled from the left edge at -50, end at x = 25.
    Expect({{{22, 0}, Color::White}, {{28, 0}, Color::Black}});
    image->fillMethod = FillMethod::Radial360;
    image->fillOrigin = FillOrigin::Top;
    // The sweep starts at the top and runs clockwise, so the quarter left empty is the upper left
    // one.
    Expect({{{20, 20}, Color::White}, {{-20, -20}, Color::White}, {{-20, 20}, Color::Black}});

    image->type = ImageType::Simple;
    image->cornerRadius = 30;
    image->outlineWidth = 5;
    image->outlineColor = Color::Green;
    image->gradientEffect.gradient.keys = {{0, Color::Red}, {0.5f, Color::White}, {1, Color::Blue}};
    // The gradient runs from red at the top to blue at the bottom. At y = 25 it is a quarter of
    // the way down, halfway between the red key at 0 and the white one at 0.5.
    Expect({{{47, 47}, Color::Black}, {{47, 0}, Color::Green}, {{0, 0}, Color::White}, {{0, 25}, {1, 0.5f, 0.5f}}});
}

TEST_F(Pixels, MasksNestAndInvert) {
    const Ref<Image> strip = AddImage("strip", canvas, {100, 50}, Color::Clear);
    strip->sceneObject->AddComponent<RectMask>();
    const Ref<Image> disc = AddImage("disc", strip, {60, 60});
    disc->cornerRadius = 30;
    const Ref<Mask> mask = disc->sceneObject->AddComponent<Mask>();
    mask->showMaskGraphic = false;
    AddImage("content", disc, {200, 200}, Color::White.WithAlpha(0.5f));
    // The strip reaches 25 up and down, and the disc has a radius of 30. (27, 22) is in the strip
    // but about 35 from the centre, so outside the disc, while (0, 27) is in the disc but outside
    // the strip.
    Expect({{{0, 0}, Color::Gray}, {{27, 22}, Color::Black}, {{0, 27}, Color::Black}, {{40, 0}, Color::Black}});

    mask->inverse = true;
    // Inverting swaps the inside and outside of the disc alone: the strip around it still cuts, so
    // (40, 27) stays black.
    Expect({{{0, 0}, Color::Black}, {{27, 22}, Color::Gray}, {{40, 0}, Color::Gray}, {{40, 27}, Color::Black}});
}

TEST_F(Pixels, ASpriteMaskShapesOnlyItsOwnGroup) {
    Bitmap leftHalf(20, 20);
    for (int y = 0; y < 20; ++y) {
        std::fill_n(&leftHalf.At(0, y), 10, WhitePixel);
    }
    const Ref<SortingGroup> group = SceneObject::Create("Group")->AddComponent<SortingGroup>();
    group->sceneObject->AddComponent<SpriteMask>()->sprite = MakeSprite(leftHalf);
    const Ref<SpriteRenderer> inside = AddSprite("inside", MakeSprite(Bitmap(60, 60, RedPixel)), group);
    inside->maskInteraction = MaskInteraction::VisibleInsideMask;
    // The blue sprite is in no group, so no mask is there for it to be inside of and it must not
    // show. It reaches 30 pixels each way, so it would turn the black probes blue if it took the
    // group's mask. The setting is copied here, and the later change to the red sprite leaves it
    // alone.
    AddSprite("stranger", MakeSprite(Bitmap(60, 60, BluePixel)))->maskInteraction = inside->maskInteraction;
    Expect({{{-5, 0}, Color::Red}, {{5, 0}, Color::Black}, {{-15, 0}, Color::Black}});

    inside->maskInteraction = MaskInteraction::VisibleOutsideMask;
    Expect({{{-5, 0}, Color::Black}, {{5, 0}, Color::Red}, {{-15, 0}, Color::Red}});
}

/// A sprite mask's shape is kept from one frame to the next only while it would come out the same: moved, resized,
/// given a picture, seen by a camera that moved, or taking another mask's place, it is cut again.
TEST_F(Pixels, ASpriteMaskKeptOverFramesFollowsEveryChange) {
    // Builds a red sprite of 40 pixels seen through a window of 20. The mask sits on a child of
    // the group, so it can move while the sprite stays where it is.
    const auto addMasked = [&](std::string name, Vector3 at) {
        const Ref<SortingGroup> group = SceneObject::Create(name)->AddComponent<SortingGroup>();
        group->transform->SetPosition(at);
        const Ref<SpriteMask> mask = SceneObject::Create("Window", group->transform)->AddComponent<SpriteMask>();
        mask->size = {2, 2};
        AddSprite(name + "Red", MakeSprite(Bitmap(40, 40, RedPixel)), group)->maskInteraction =
            MaskInteraction::VisibleInsideMask;
        return mask;
    };
    const Ref<SpriteMask> left = addMasked("Left", {-3, 0, 0});
    const Ref<SpriteMask> right = addMasked("Right", {3, 0, 0});
    // The second round is drawn with nothing changed, so the kept shapes are in use before the
    // changes below begin.
    for (int frame = 0; frame < 2; ++frame) {
        Expect({{{-30, 0}, Color::Red}, {{-15, 0}, Color::Black}, {{30, 0}, Color::Red}, {{43, 0}, Color::Black}});
    }

    left->transform->SetLocalPosition({1, 0, 0});
    right->size = {3, 3};
    // The left window now spans -30 to -10, and the right one has grown from 20..40 to 15..45.
    Expect({{{-35, 0}, Color::Black}, {{-15, 0}, Color::Red}, {{43, 0}, Color::Red}, {{30, 13}, Color::Red}});

    Bitmap leftHalf(20, 20);
    for (int y = 0; y < 20; ++y) {
        std::fill_n(&leftHalf.At(0, y), 10, WhitePixel);
    }
    left->sprite = MakeSprite(leftHalf);
    // With a size of zero the mask takes its picture's own size, 20 pixels, of which only the left
    // half, -30 to -20, is opaque.
    left->size = {};
    Expect({{{-25, 0}, Color::Red}, {{-15, 0}, Color::Black}});

    // Moving the camera one unit right shifts the whole picture 10 pixels left, though neither
    // mask has changed.
    camera->transform->SetPosition({1, 0, -10});
    Expect({{{-35, 0}, Color::Red}, {{-25, 0}, Color::Black}, {{33, 0}, Color::Red}, {{38, 0}, Color::Black}});

    // Switching off the left group leaves the right mask as the only one, and it must not be given
    // the shape kept for the left.
    left->transform->Parent()->sceneObject->SetActive(false);
    Expect({{{-35, 0}, Color::Black}, {{20, 0}, Color::Red}, {{33, 0}, Color::Red}, {{38, 0}, Color::Black}});
}

TEST_F(Pixels, MaterialsTakeKeywordsPropertiesAndOverrides) {
    Content::Provide("shaders/Paint.glsl", R"(
        uniform vec4 _Paint; // = 0 1 0 1
        vec4 Effect(vec4 color) {
        #ifdef _ON
            return _Paint;
        #endif
            return color;
        })");
    Content::Provide("materials/RedPaint.json", R"({"shader": "Paint", "properties": {"_Paint": "#ff0000"}})");
    const Ref<Image> image = AddImage("image", canvas, {50, 50});
    image->material = Assets::Load<Material>("RedPaint");
    // Without the keyword the branch that reads _Paint is not compiled in, so neither the shader's
    // green nor the material's red shows.
    Expect({{{0, 0}, Color::White}});
    image->OwnMaterial()->EnableKeyword("_ON");
    Expect({{{0, 0}, Color::Red}});
    // A renderer's override goes before the material's value, which in turn went before the
    // default in the shader.
    image->overrides.SetColor("_Paint", Color::Blue);
    Expect({{{0, 0}, Color::Blue}});

    Content::Provide("shaders/Broken.glsl", "not a shader");
    image->material = Material::Create(Shader::Find("Broken"));
    // A shader that does not compile draws the image as if it had no effect, and the test goes on
    // without an exception.
    Expect({{{0, 0}, Color::White}});
}

TEST_F(Pixels, KeywordsThatPickAValueDrawLikeTheirOwnPrograms) {
    Content::Provide("shaders/Pick.glsl", R"(
        uniform int _Look; // by keyword: _GREEN _RED _BLUE
        vec4 Effect(vec4 color) {
            vec4 looks[3] = vec4[3](vec4(0, 1, 0, 1), vec4(1, 0, 0, 1), vec4(0, 0, 1, 1));
        #ifdef _HALF
            return looks[_Look] * 0.5;
        #endif
            return looks[_Look];
        })");
    const Ref<Material> pick = Material::Create(Shader::Find("Pick"));
    std::vector<Ref<Image>> images;
    // The value is the keyword's place in the shader's list, counted from 0, and no keyword at all
    // gives 0, the green one. With _BLUE and _RED both set, _RED wins as it comes earlier in the
    // shader's list, whatever the order in the material. _HALF is not in that list and still picks
    // a branch by #ifdef.
    for (const auto& [x, keywords] : {std::pair{-30, std::vector<std::string>{}},
                                      {-10, {"_RED"}},
                                      {10, {"_BLUE", "_RED"}}, // The first of the list wins.
                                      {30, {"_BLUE", "_HALF"}}}) {
        const Ref<Image> image = AddImage("image " + std::to_string(x), canvas, {10, 10});
        image->GetRect()->SetAnchoredPosition({static_cast<float>(x), 0});
        // Each image gets a copy, because keywords belong to the material and would otherwise
        // change for all four.
        image->material = pick->Copy();
        image->material->keywords = keywords;
        images.push_back(image);
    }
    Expect({{{-30, 0}, Color::Green}, {{-10, 0}, Color::Red}, {{10, 0}, Color::Red}, {{30, 0}, {0, 0, 0.5f, 1}}});
    images[0]->material->keywords = {"_BLUE"};
    Expect({{{-30, 0}, Color::Blue}, {{-10, 0}, Color::Red}});

    // Only the type differs in kind from the shader above: picking by keyword is refused for a
    // float when the shader is looked up.
    Content::Provide("shaders/Loose.glsl", "uniform float _Look; // by keyword: _A _B\n");
    EXPECT_THROW(Shader::Find("Loose"), ContentError);
}

TEST_F(Pixels, AProgramLetGoOfAfterItsScreenIsLeftIsCompiledAgainWhenItShowsAgain) {
    Content::Provide("shaders/Redden.glsl", "vec4 Effect(vec4 color) { return vec4(color.a, 0.0, 0.0, color.a); }");
    const Ref<Image> image = AddImage("image", canvas, {50, 50});
    image->material = Material::Create(Shader::Find("Redden"));
    AddImage("plain", canvas, {10, 10}, Color::Blue)->GetRect()->SetAnchoredPosition({40, 0});
    Expect({{{0, 0}, Color::Red}, {{40, 0}, Color::Blue}});
    image->sceneObject->SetActive(false);
    // Each turn both runs a frame and draws one without the image, for 420 turns, while the blue
    // image keeps the other drawing going.
    for (int frame = 0; frame < 7 * 60; ++frame) {
        RunFrames();
        Window().Capture([&] { display.Draw(); });
    }
    image->sceneObject->SetActive(true);
    Expect({{{0, 0}, Color::Red}, {{40, 0}, Color::Blue}});
}

TEST_F(Pixels, ArtLetGoOfLeavesTheCardOnlyOnceAFrameHasNotDrawnIt) {
    int reads = 0;
    // The count rises whenever the pixels are fetched, so it tells a kept copy from one that was
    // read again, which the picture alone cannot show.
    const Ref<Texture> page = Texture::CreateDeferred({40, 40}, [&reads] {
        ++reads;
        return Marked(40);
    });
    const Ref<Image> image = AddImage("image", canvas, {40, 40});
    image->sprite = Sprite::Create(page, {0.5f, 0.5f}, 10);
    const Probe marked[] = {{{-10, 10}, Color::Blue}, {{10, 10}, Color::Red}};
    Expect({marked[0], marked[1]});
    ASSERT_EQ(reads, 1);

    // Still drawn, as the pillar box's backdrop is after the screen that let it go: it stays.
    page->LetCopyGo();
    // Two rounds of running and drawing follow, so that a copy wrongly dropped a frame late would
    // be noticed too.
    RunFrames();
    Expect({marked[0], marked[1]});
    RunFrames();
    Expect({marked[0], marked[1]});
    EXPECT_EQ(reads, 1);

    // Two frames without the image, and one with it again.
    const auto hideAndShow = [&] {
        // The black probes prove that the image really was left out of both frames.
        image->sceneObject->SetActive(false);
        RunFrames();
        Expect({{{-10, 10}, Color::Black}});
        RunFrames();
        Expect({{{-10, 10}, Color::Black}});
        image->sceneObject->SetActive(true);
        RunFrames();
        Expect({marked[0], marked[1]});
    };

    // Hidden for a frame without being let go: it stays for the idle time.
    hideAndShow();
    EXPECT_EQ(reads, 1);

    // Let go as it is hidden: a frame without it, and the next shows it again from its file.
    page->LetCopyGo();
    hideAndShow();
    // Exactly one more read: the copy was dropped once while hidden, then fetched once on showing
    // again.
    EXPECT_EQ(reads, 2);
}

TEST_F(Pixels, ShadersCompiledAfterTheCompilerWasLetGoDrawAsBefore) {
    // The colour changes from pixel to pixel with fract and sin, so even a slight difference in
    // the compiled arithmetic is likely to show.
    Content::Provide(
        "shaders/Banded.glsl",
        "vec4 Effect(vec4 color) { return vec4(fract(gl_FragCoord.x / 7.0), sin(gl_FragCoord.y), 0.3, 1.0) "
        "* color.a; }");
    Content::Provide("shaders/Greenen.glsl", "vec4 Effect(vec4 color) { return vec4(0.0, color.a, 0.0, color.a); }");
    const Ref<Image> banded = AddImage("banded", canvas, {50, 50});
    banded->material = Material::Create(Shader::Find("Banded"));
    const auto draw = [&] { display.Draw(); };
    const Bitmap before = Window().Capture(draw);
    // Hidden for longer than a program is kept, so that both it and the compiler are let go.
    banded->sceneObject->SetActive(false);
    for (int frame = 0; frame < 7 * 60; ++frame) {
        RunFrames();
        Window().Capture(draw);
    }
    banded->sceneObject->SetActive(true);
    // Compared exactly over the whole frame, without the tolerance that Expect allows.
    EXPECT_TRUE(Window().Capture(draw).pixels == before.pixels) << "the same program compiled again";
    // This shader was never compiled before, so it needs the compiler itself to be back and not
    // just a kept result.
    AddImage("green", canvas, {10, 10})->material = Material::Create(Shader::Find("Greenen"));
    AddImage("plain", canvas, {10, 10}, Color::Blue)->GetRect()->SetAnchoredPosition({40, 0});
    Expect({{{0, 0}, Color::Green}, {{40, 0}, Color::Blue}});
}

TEST_F(Pixels, ValuesSetPerRendererShowApartInOneDrawCall) {
    // A texture of the material's own takes a unit beside the values'.
    Content::Provide("shaders/Shift.glsl", R"(
        uniform sampler2D _Green;
        uniform float _Red; // = 0, per renderer
        uniform float _Gain; // = 1
        vec4 Effect(vec4 color) {
            return vec4(_Red * _Gain, 0.0, 1.0 - _Red, 1.0) * texture(_Green, vec2(0.5)).g * color.a;
        })");
    const Ref<Material> shift = Material::Create(Shader::Find("Shift"));
    shift->SetTexture("_Green", Texture::Create(Bitmap(2, 2, {0, 255, 0, 255})));
    const Ref<Sprite> square = MakeSprite(Bitmap(20, 20, WhitePixel));
    // A value of 1 gives pure red and 0 pure blue, as the texture's green channel is 1 and _Gain
    // stays at its default of 1.
    for (const float red : {1.f, 0.f}) {
        const Ref<SpriteRenderer> sprite = AddSprite("sprite", square);
        sprite->transform->SetPosition({red > 0 ? -2 : 2, 0, 0});
        sprite->material = shift;
        sprite->overrides.SetFloat("_Red", red);
    }
    AddSprite("plain", MakeSprite(Bitmap(4, 4, WhitePixel)));
    Expect({{{-20, 0}, Color::Red}, {{20, 0}, Color::Blue}, {{0, 0}, Color::White}});
    // The two squares share one call despite their different values, and the plain sprite, with no
    // such material, takes the second.
    EXPECT_EQ(display.DrawCalls(), 2);

    // Without an override, the value is its own material's.
    const Ref<Material> red = shift->Copy();
    red->SetFloat("_Red", 1);
    const Ref<SpriteRenderer> own = AddSprite("own", square);
    own->transform->SetPosition({0, 4, 0});
    own->material = red;
    Expect({{{0, 40}, Color::Red}, {{20, 0}, Color::Blue}});

    // A vec4 marked per renderer is refused when the shader is looked up, unlike the float above.
    Content::Provide("shaders/Wide.glsl", "uniform vec4 _Tint; // = 1 1 1 1, per renderer\n");
    EXPECT_THROW(Shader::Find("Wide"), ContentError);
}

TEST_F(Pixels, MoreTexturesThanABatchHoldsAndRepaintedOnesShowRight) {
    Ref<Sprite> last;
    // Sprite i lies at y = (i - 5) * 10 with a red of i * 25, so y = -30 is i = 2 and shows 50.
    // Neighbours differ by 25 / 255, about 0.1, twice the tolerance, so a texture taken for the
    // next one fails.
    for (int i = 0; i < 10; ++i) {
        last = MakeSprite(Bitmap(8, 8, {static_cast<uint8_t>(i * 25), 0, 0, 255}));
        AddSprite("sprite", last)->transform->SetPosition({0, i - 5, 0});
    }
    Expect({{{0, -30}, Color::FromBytes(50, 0, 0)},
            {{0, 20}, Color::FromBytes(175, 0, 0)},
            {{0, 40}, Color::FromBytes(225, 0, 0)}});
    // Ten textures in three calls: batches of four, four and two.
    EXPECT_EQ(display.DrawCalls(), 3);

    // The patch covers the upper four rows of a sprite that spans y = 36 to 44, so blue ends at
    // 40.
    last->page->Paint(0, 0, Bitmap(8, 4, BluePixel));
    Expect({{{0, 42}, Color::Blue}, {{0, 38}, Color::FromBytes(225, 0, 0)}});
}

TEST_F(Pixels, ABlankPageShowsWhatIsPaintedOnItBeforeAndAfterItIsDrawn) {
    const Ref<Texture> page = Texture::CreateBlank({40, 40}, {.mipLevels = 0});
    page->Paint(0, 0, Bitmap(20, 40, RedPixel));
    AddImage("page", canvas, {40, 40})->sprite = Sprite::Create(page);
    // The half that nothing was painted on is clear, and the black behind it shows.
    Expect({{{-10, 0}, Color::Red}, {{10, 0}, Color::Black}});

    page->Paint(20, 0, Bitmap(20, 20, BluePixel));
    Expect({{{-10, 0}, Color::Red}, {{10, 10}, Color::Blue}, {{10, -10}, Color::Black}});

    // A white patch, as a glyph's distance field is, keeps only its alphas.
    Bitmap veil(20, 20, {255, 255, 255, 128});
    // This pixel is clear yet still white, and reading the page back must return it as 255, 255,
    // 255, 0.
    veil.At(19, 0).a = 0;
    page->Paint(20, 20, veil);
    Expect({{{-10, 0}, Color::Red}, {{10, 10}, Color::Blue}, {{10, -10}, {0.5f, 0.5f, 0.5f}}});
    const Bitmap painted = page->ReadPixels();
    // Checks that the veil, painted just below, did not spill into the blue patch.
    EXPECT_EQ(painted.Cropped(20, 0, 20, 20).pixels, Bitmap(20, 20, BluePixel).pixels);
    EXPECT_EQ(painted.Cropped(20, 20, 20, 20).pixels, veil.pixels);
}

TEST_F(Pixels, AWhiteOnlyPageShowsItsPatchesAndTurnsToColourWhenColourIsPainted) {
    // The glyph page's way: white patches, a translucent one first, then one painted after the page was drawn; over
    // blue, so that its alpha shows.
    AddImage("behind", canvas, {40, 40}, Color::Blue);
    const Ref<Texture> page = Texture::CreateBlank({40, 40}, {.mipLevels = 0});
    page->Paint(0, 0, Bitmap(20, 40, {255, 255, 255, 128}));
    page->Paint(0, 20, Bitmap(10, 20, WhitePixel)); // Over the first, before the page is drawn.
    AddImage("page", canvas, {40, 40})->sprite = Sprite::Create(page);
    const Color veiled{0.5f, 0.5f, 1};
    Expect({{{-10, 5}, veiled}, {{-5, -10}, veiled}, {{-15, -10}, Color::White}, {{10, 0}, Color::Blue}});

    // OpenGL by default takes rows to start at multiples of four bytes, so rows of 7 bytes would
    // be read as 8 and the patch would come out slanted unless the upload says otherwise.
    page->Paint(20, 20, Bitmap(7, 20, WhitePixel)); // Rows of an odd number of bytes.
    Expect({{{-10, 5}, veiled}, {{3, -10}, Color::White}, {{15, -10}, Color::Blue}});

    page->Paint(20, 0, Bitmap(20, 20, RedPixel));
    // The white patches painted earlier must keep both their colour and their alphas when the page
    // changes its kind.
    Expect({{{-10, 5}, veiled}, {{-15, -10}, Color::White}, {{3, -10}, Color::White}, {{10, 10}, Color::Red}});
}

TEST_F(Pixels, TheFirstFrameDrawsAsTheNextThoughItLeavesOutHalvingsAndBranchesItDoesNotShow) {
    // Red and blue in checks of one pixel: shrunk, it shows purple only from its halvings.
    const auto checks = [] {
        Bitmap bitmap(64, 64, RedPixel);
        for (int y = 0; y < bitmap.height; ++y) {
            for (int x = y % 2; x < bitmap.width; x += 2) {
                bitmap.At(x, y) = BluePixel;
            }
        }
        return MakeSprite(std::move(bitmap));
    };
    const Ref<SpriteRenderer> fullSize = AddSprite("full size", checks());
    fullSize->transform->SetPosition({-2.5f, 3, 0});
    const Ref<SpriteRenderer> shrunk = AddSprite("shrunk", checks());
    shrunk->transform->SetPosition({3, 3, 0});
    // At 0.4 the 64 pixels shrink to about 26, so each screen pixel covers several checks and
    // their mean is wanted.
    shrunk->transform->SetLocalScale(0.4f);
    const Ref<SpriteRenderer> turned = AddSprite("turned", checks());
    turned->transform->SetPosition({3, -6, 0});
    turned->transform->SetLocalEulerAngles({0, 0, 30});
    turned->transform->SetLocalScale(0.8f);
    AddImage("box", canvas, {30, 20}, Color::Green)->cornerRadius = 6;
    const auto draw = [&] { return Window().Capture([&] { display.Draw(); }); };

    const Bitmap first = draw();
    EXPECT_TRUE(first.pixels == draw().pixels);
    // The sprite now needs the halvings that its full size did not, so they must be made after the
    // first frame.
    fullSize->transform->SetLocalScale(0.4f);
    Expect({{{-25, 30}, {0.5f, 0, 0.5f}}, {{30, 30}, {0.5f, 0, 0.5f}}});
}

TEST_F(Pixels, AHalfSizePageServesASmallScreenUntilTheScreenOutgrowsIt) {
    // The first function gives the full pixels in red, the last the half size ones in blue, so the
    // colour on screen tells which were read.
    const Ref<Texture> page = Texture::CreateDeferred(
        {64, 64}, [] { return Bitmap(64, 64, RedPixel); }, {}, [] { return Bitmap(32, 32, BluePixel); });
    AddImage("page", canvas, {4000, 4000})->sprite = Sprite::Create(page);
    Expect({{{0, 0}, Color::Blue}});

    Screen::SetWindowSize(1080, 1920);
    Expect({{{0, 0}, Color::Red}});
    Screen::SetWindowSize(120, 200);
    // Once the full pixels are there they stay, even when the screen is small again.
    Expect({{{0, 0}, Color::Red}});
}

TEST_F(Pixels, PixelsReadAheadAreDrawnOnlyAtTheSizeTheScreenStillNeeds) {
    Texture::ReadAhead(true);
    const auto makePage = [] {
        return Texture::CreateDeferred(
            {64, 64}, [] { return Bitmap(64, 64, RedPixel); }, {}, [] { return Bitmap(32, 32, BluePixel); });
    };
    const Ref<Texture> first = makePage(), second = makePage(), unused = makePage();
    for (const Ref<Texture>& page : {first, second, unused}) {
        // All three reads start while the screen is small. The third page is never drawn, so its
        // pixels are still waiting when the test ends.
        page->StartReading();
    }
    const Ref<Image> image = AddImage("page", canvas, {4000, 4000});
    image->sprite = Sprite::Create(first);
    Expect({{{0, 0}, Color::Blue}});

    Screen::SetWindowSize(1080, 1920);
    image->sprite = Sprite::Create(second);
    // The second page was asked for on the small screen but is first drawn on the large one, so
    // the full pixels must be used.
    Expect({{{0, 0}, Color::Red}});
    Texture::ReadAhead(false);
}

TEST_F(Pixels, APageReadAheadIsNotReadAgainWhenFirstDrawnAfterReadingAheadIsOff) {
    Texture::ReadAhead(true);
    // Atomic, because a read ahead may run on another thread than the test.
    std::atomic<int> reads = 0;
    const Ref<Texture> page = Texture::CreateDeferred({64, 64}, [&reads] {
        ++reads;
        return Bitmap(64, 64, RedPixel);
    });
    page->StartReading();
    Texture::ReadAhead(false);
    AddImage("page", canvas, {4000, 4000})->sprite = Sprite::Create(page);
    Expect({{{0, 0}, Color::Red}});
    EXPECT_EQ(reads, 1);
}

TEST_F(Pixels, HeldReadsWaitForTheirFirstDrawOrTheHoldsEndAndReadEachPageOnce) {
    Texture::ReadAhead(true);
    Texture::HoldReadsAhead(true);
    std::atomic<int> drawnReads = 0, laterReads = 0;
    // Each page has its own count and colour, so a read can be told from the other page's.
    const auto makePage = [](std::atomic<int>& reads, Pixel color) {
        return Texture::CreateDeferred({64, 64}, [&reads, color] {
            ++reads;
            return Bitmap(64, 64, color);
        });
    };
    const Ref<Texture> drawn = makePage(drawnReads, RedPixel), later = makePage(laterReads, BluePixel);
    drawn->StartReading();
    later->StartReading();
    EXPECT_EQ(drawnReads + laterReads, 0) << "a held read started before anything drew its page";

    const Ref<Image> image = AddImage("page", canvas, {4000, 4000});
    image->sprite = Sprite::Create(drawn);
    // Drawing a page fetches it even while the hold is on.
    Expect({{{0, 0}, Color::Red}});
    EXPECT_EQ(laterReads, 0) << "a page that nothing drew was read while the hold lasted";

    Texture::HoldReadsAhead(false);
    Texture::ReadAhead(false);
    image->sprite = Sprite::Create(later);
    Expect({{{0, 0}, Color::Blue}});
    EXPECT_EQ(drawnReads, 1);
    EXPECT_EQ(laterReads, 1);
}

TEST_F(Pixels, APictureCutFromABakedPageShowsOnASmallScreenAsItsFullPixelsDo) {
    const Ref<Texture> picture = Assets::Load<Texture>("booster_bomb");
    // Without a half size version both pictures below would come from the same pixels and the
    // comparison would prove nothing.
    ASSERT_TRUE(picture->ShowsHalfSize());
    // At half its size the picture needs one pixel of the half size page for each pixel on screen.
    const Ref<Image> image = AddImage("picture", canvas, picture->Size() / 2.0f);
    image->sprite = Sprite::Create(Texture::Create(picture->ReadPixels(), {.repeats = true}));
    const Bitmap fromFullPixels = Window().Capture([&] { display.Draw(); });

    image->sprite = Sprite::Create(picture);
    const Bitmap fromHalfPage = Window().Capture([&] { display.Draw(); });
    ASSERT_EQ(fromHalfPage.pixels.size(), fromFullPixels.pixels.size());
    int worst = 0;
    for (size_t i = 0; i < fromHalfPage.pixels.size(); ++i) {
        const Pixel a = fromHalfPage.pixels[i], b = fromFullPixels.pixels[i];
        // Bytes are widened to int before the subtraction, so a negative difference is kept and
        // abs works on it.
        worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
    EXPECT_LE(worst, 1);
}

TEST_F(Pixels, AWideWindowIsPillarBoxed) {
    Screen::SetWindowSize(400, 200);
    canvas->Fit();
    AddImage("wide", canvas, {1000, 1000}, Color::Red);
    // The picture is 150 wide in a window of 400, so it ends at 75 on either side of the centre.
    Expect({{{-74, 0}, Color::Red}, {{-77, 0}, Color::Black}, {{76, 0}, Color::Black}});
    // The left bar is (400 - 150) / 2 = 125 wide. Window y counts down and screen y counts up, so
    // the window's top is 200.
    EXPECT_EQ(Screen::FromWindow({125, 0}), Vector2(0, 200));
}

TEST_F(Pixels, ASmallerRenderSizeIsStretchedOverTheScreenUntilTheNativeSizeIsBack) {
    int resizes = 0;
    Screen::onResized.Add(canvas, [&] { ++resizes; });
    Screen::SetRenderSize(60, 100);
    EXPECT_EQ(Screen::Size(), Vector2(60, 100));
    EXPECT_EQ(Screen::NativeSize(), Vector2Int(120, 200));
    canvas->Fit();
    AddImage("half", canvas, {20, 20}, Color::Red);
    // The image is 20 pixels wide when rendered and 40 once stretched, so its edges lie at 20.
    Expect({{{18, 0}, Color::Red}, {{22, 0}, Color::Black}, {{0, 18}, Color::Red}, {{0, 22}, Color::Black}});
    EXPECT_EQ(Screen::FromWindow({60, 0}), Vector2(30, 100));
    EXPECT_EQ(Screen::ToWindow({30, 100}), Vector2(60, 0));

    // The set size stays while the window changes; the native size lets it follow the window again.
    Screen::SetWindowSize(240, 400);
    EXPECT_EQ(Screen::Size(), Vector2(60, 100));
    Screen::SetRenderSize(240, 400);
    Screen::SetWindowSize(120, 200);
    EXPECT_EQ(Screen::Size(), Vector2(120, 200));
    // The size changed three times: to 60 by 100, to 240 by 400, and to 120 by 200. The window
    // change in between left it as it was and must not count.
    EXPECT_EQ(resizes, 3);
}

} // namespace
} // namespace Engine
