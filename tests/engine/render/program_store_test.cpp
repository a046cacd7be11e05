/*
 * Draws with programs that are kept as files in a temporary folder, and counts compiles to tell a
 * program that was loaded from one that was built anew. A new GlPrograms or Display on the same
 * folder stands for a new launch, so what passes from one to the next is the files and not an
 * object's memory. The fixture clears the folder around each test, while the window outlives them.
 * One test compares pictures, one spoils the kept file in several ways, and one gives no folder.
 */
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/data/content.h"
#include "engine/render/display.h"
#include "engine/render/gl_backend.h"
#include "engine/render/stage.h"
#include "engine/window/headless_window.h"

namespace Engine {
namespace {

class ProgramStore : public Stage {
protected:
    // The folder is a member, so its path is set before this body runs. The tests of one process
    // share that path, so a file left by one would spare the next its compile.
    ProgramStore() { std::filesystem::remove_all(folder); }
    ~ProgramStore() override { std::filesystem::remove_all(folder); }

    /// How many programs a fresh set compiled to draw a batch of one texture, which it always gets.
    int CompilesOfALaunch() {
        // Stays -1 if the capture does not run the lambda, which matches neither the 0 nor the 1
        // expected below.
        int compiles = -1;
        Window().Capture([&] {
            GlPrograms programs(folder.string());
            Batch batch;
            batch.textures.emplace_back();
            EXPECT_NE(programs.Use(batch), 0u);
            compiles = programs.Compiles();
        });
        return compiles;
    }

    /// The one program kept.
    std::filesystem::path Kept() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            files.push_back(entry.path());
        }
        // A failure here does not stop the test, so the next line must still cope with an empty
        // list, whose front() is undefined.
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? std::filesystem::path() : files.front();
    }

    std::string ReadKept() const {
        std::ifstream stream(Kept(), std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    }

    void WriteKept(const std::string& bytes) const {
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the next launch reads them.
        std::ofstream(Kept(), std::ios::binary | std::ios::trunc) << bytes;
    }

    /// As pixels_test's: opened once, never closed.
    static HeadlessWindow& Window() {
        static HeadlessWindow* const window = new HeadlessWindow(Screen::WindowSize());
        return *window;
    }

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("brisquay_programs_" + std::to_string(::getpid()));
};

TEST_F(ProgramStore, AReturningLaunchLoadsWhatTheFirstCompiledAndDrawsTheSame) {
    Bitmap bitmap(40, 40, {255, 0, 0, 255});
    std::fill_n(&bitmap.At(0, 0), 20, Pixel{0, 0, 255, 255});
    AddSprite("sprite", MakeSprite(std::move(bitmap)));
    // A program loaded from its binary starts with its samplers unset, the one for the meshes' values too.
    Content::Provide("shaders/Lift.glsl", R"(
        uniform float _Lift; // = 0, per renderer
        vec4 Effect(vec4 color) { return vec4(_Lift, 0.0, 1.0 - _Lift, 1.0) * color.a; })");
    const Ref<SpriteRenderer> lifted = AddSprite("lifted", MakeSprite(Bitmap(20, 20, {255, 255, 255, 255})));
    // At ten pixels to the unit its centre lies 30 pixels right of the middle. It covers 20 to 40
    // there, just beside the other sprite, which ends at 20.
    lifted->transform->SetPosition({3, 0, 0});
    lifted->material = Material::Create(Shader::Find("Lift"));
    lifted->overrides.SetFloat("_Lift", 0.5f); // Apart from what any of the textures holds.
    // Two frames, as the first draws its pictures with a program of their own.
    const auto draw = [&] {
        Display display;
        display.programFolder = folder.string();
        return Window().Capture([&] {
            display.Draw();
            display.Draw();
        });
    };
    const Bitmap compiled = draw();
    ASSERT_FALSE(std::filesystem::is_empty(folder));
    const Bitmap loaded = draw();
    const Pixel lift = compiled.At(compiled.width / 2 + 30, compiled.height / 2);
    // The effect gives (0.5, 0, 0.5), and 0.5 * 255 = 127.5.
    EXPECT_NEAR(lift.r, 128, 2) << "the value set for the renderer alone";
    EXPECT_NEAR(lift.b, 128, 2);
    EXPECT_EQ(compiled.pixels, loaded.pixels);
    EXPECT_EQ(CompilesOfALaunch(), 0);
}

TEST_F(ProgramStore, AFileThatCannotServeCostsOnlyTheCompileAndIsReplaced) {
    // An empty function stands for removing the file.
    const std::vector<std::pair<std::string, std::function<void(std::string&)>>> faults = {
        {"missing", {}},
        {"empty", [](std::string& bytes) { bytes.clear(); }},
        {"cut short in its header", [](std::string& bytes) { bytes.resize(20); }},
        {"cut short in its binary", [](std::string& bytes) { bytes.resize(bytes.size() / 2); }},
        {"made from other sources", [](std::string& bytes) { bytes[30] ^= 1; }},
        {"of a format the driver lacks", [](std::string& bytes) { bytes[60] ^= 0x40; }},
        // Bytes that the driver itself takes as they are: only the file can tell that they are not what was kept.
        {"longer than its binary", [](std::string& bytes) { bytes += std::string(64, '\0'); }},
        {"altered at its binary's end", [](std::string& bytes) { bytes.back() ^= 1; }},
        {"corrupt in its binary",
         [](std::string& bytes) {
             for (size_t at = bytes.size() / 2; at < bytes.size() / 2 + 64 && at < bytes.size(); ++at) {
                 // Inverting a byte is sure to change it, whatever it held.
                 bytes[at] = static_cast<char>(~bytes[at]);
             }
         }},
    };
    ASSERT_EQ(CompilesOfALaunch(), 1);
    // Each round starts from the file that the round before had replaced, so the faults do not add
    // up.
    for (const auto& [fault, spoil] : faults) {
        if (spoil) {
            std::string bytes = ReadKept();
            spoil(bytes);
            WriteKept(bytes);
        } else {
            std::filesystem::remove(Kept());
        }
        EXPECT_EQ(CompilesOfALaunch(), 1) << fault;
        // No compile here shows that the launch before put a usable file in the spoiled one's
        // place.
        EXPECT_EQ(CompilesOfALaunch(), 0) << fault << ", the next launch";
    }
}

TEST_F(ProgramStore, NoFolderKeepsNothing) {
    int compiles = 0;
    for (int launch = 0; launch < 2; ++launch) {
        Window().Capture([&] {
            GlPrograms programs;
            Batch batch;
            batch.textures.emplace_back();
            programs.Use(batch);
            compiles += programs.Compiles();
        });
    }
    EXPECT_EQ(compiles, 2);
    EXPECT_FALSE(std::filesystem::exists(folder));
}

} // namespace
} // namespace Engine
