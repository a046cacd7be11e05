// The last folder of "Zevod": the rainbow glow's presets by hand, through the scene's preset event.

#include "game/debug/game_cheats_commands.h"

#if BRISQUAY_DEBUG

#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "game/effects/materials/rainbow_preset_controller.h"
#include "game/hub/game_manager.h"

namespace Velvorn::Game::Common {

using namespace Tarv;

namespace {

// Both restart paths use this blend length instead of the duration picked in the menu, so a
// restart stays short even when 3.0s is selected.
constexpr float RestartBlendSeconds = 0.1f;

// Dereferences the manager without a check of its own, so callers must have tested `Exists()`
// first, as the three in this file do.
void RaisePresetChange(RainbowPresetType preset, float seconds) {
    GameManagerVavuzZevod3::Instance()->onRainbowPresetChanges.Invoke(preset, seconds);
}

} // namespace

// Blends over whatever duration the menu last stored. It leaves `currentRainbowPresetIndex` alone,
// so a later cycle goes on from the index and not from the preset set here.
void Zevod3DebugCommands::SetRainbowPreset(RainbowPresetType preset) {
    if (!GameManagerVavuzZevod3::Exists())
        return Log::Warning("GameManagerVavuzZevod3 not found. Cannot change rainbow preset.");
    RaisePresetChange(preset, rainbowTransitionDuration);
    Log::Info("Rainbow Preset: Changed to {0} with transition duration {1}s", preset, rainbowTransitionDuration);
}

void Zevod3DebugCommands::CycleToNextRainbowPreset() {
    // The index moves before it is read, so from index 0 the command shows entry 1. The modulo
    // wraps the end: with five entries, index 4 becomes (4 + 1) % 5 = 0.
    currentRainbowPresetIndex = (currentRainbowPresetIndex + 1) % Count(allRainbowPresets);
    const RainbowPresetType preset = allRainbowPresets.at(currentRainbowPresetIndex);
    SetRainbowPreset(preset);
    Log::Info("Rainbow Preset Cycle: Changed to {0} (index {1})", preset, currentRainbowPresetIndex);
}

void Zevod3DebugCommands::RestartRainbowAnimation() {
    if (!GameManagerVavuzZevod3::Exists())
        return Log::Warning("GameManagerVavuzZevod3 not found. Cannot restart rainbow animation.");
    // The index only decides the preset when a controller is found in the scene; without one the
    // restart falls back to Ocean.
    const RainbowPresetType preset = Engine::Scenes::FindComponent<RainbowPresetController>()
                                         ? allRainbowPresets.at(currentRainbowPresetIndex)
                                         : RainbowPresetType::Ocean;
    // The field holds the short blend while the event runs, so listeners that read the field and
    // listeners that use the argument see the same 0.1 s. The picked duration goes back
    // afterwards: 2.0 becomes 0.1, then 2.0 again.
    const float chosen = std::exchange(rainbowTransitionDuration, RestartBlendSeconds);
    RaisePresetChange(preset, RestartBlendSeconds);
    Log::Info("Rainbow Animation: Restarted animation for {0} preset", preset);
    rainbowTransitionDuration = chosen;
}

// Unlike `RestartRainbowAnimation`, this also resets the materials' own animation values, through
// a routine that does its work a frame later.
void Zevod3DebugCommands::RestartWithPreset(RainbowPresetType preset) {
    if (!GameManagerVavuzZevod3::Exists())
        return Log::Warning("GameManagerVavuzZevod3 not found. Cannot restart rainbow animation.");
    // Moves the cycle position to this preset, so that "Cycle Next Preset" continues after it. A
    // preset that is not in the list still plays, and the index stays where it was.
    if (const auto found = std::ranges::find(allRainbowPresets, preset); found != allRainbowPresets.end())
        currentRainbowPresetIndex = static_cast<int>(found - allRainbowPresets.begin());
    const float chosen = std::exchange(rainbowTransitionDuration, RestartBlendSeconds);
    RaisePresetChange(preset, RestartBlendSeconds);
    // The routine waits a frame before it touches a material, and it does not read the duration
    // field, so restoring the field on the next line does not affect it.
    StartRoutine(ResetAnimationOffset());
    rainbowTransitionDuration = chosen;
}

void Zevod3DebugCommands::RestartPresetFromBeginning(RainbowPresetType preset) {
    // `RestartWithPreset` makes the same check but returns nothing, so without this one the
    // success message below would be logged even when no manager exists.
    if (!GameManagerVavuzZevod3::Exists())
        return Log::Warning("GameManagerVavuzZevod3 not found. Cannot restart rainbow animation.");
    RestartWithPreset(preset);
    Log::Info("Restarted {0} preset from the first color step", preset);
}

Routine Zevod3DebugCommands::ResetAnimationOffset() {
    // Lets the frame in which the preset event was raised pass, so the values written below come
    // after whatever the listeners did during the call.
    co_await NextFrame();
    int count = 0;
    for (const Ref<Renderer>& renderer : Engine::Scenes::FindComponents<Renderer>()) {
        // The order matters: the renderer and its material must both be set before the shader name
        // can be read. Renderers with another shader are passed over before `OwnMaterial` is
        // called for them.
        if (!renderer || !renderer->material || renderer->material->ShaderName() != RainbowShader::Name)
            continue;
        const Ref<Material> material = renderer->OwnMaterial();
        const float speed = material->HasValue("_RainbowSpeed") ? material->GetFloat("_RainbowSpeed") : 1.0f;
        // The offset is the negative of elapsed time multiplied by speed, so the two cancel at
        // this moment: 12 s into the game at speed 2 it is -24. A material without `_RainbowSpeed`
        // counts as speed 1.
        if (material->HasValue("_TimeOffset"))
            material->SetFloat("_TimeOffset", -static_cast<float>(Time::Now()) * speed);
        if (material->HasValue("_Direction"))
            material->SetFloat("_Direction", 0);
        // `_OffsetX` stands for all three offsets here: when it is present, Y and Z are written
        // without a check of their own. X is moved away and then brought back to 0 by a separate
        // routine for each material, so the loop does not wait.
        if (material->HasValue("_OffsetX")) {
            material->SetFloat("_OffsetX", -1000);
            material->SetFloat("_OffsetY", 0);
            material->SetFloat("_OffsetZ", 0);
            StartRoutine(ResetOffsetsDelayed(material, 0.05f));
        }
        // Counts each renderer with the rainbow shader, even if its material has none of the
        // optional values above.
        ++count;
    }
    Log::Info("Reset animation on {0} materials", count);
}

Routine Zevod3DebugCommands::ResetOffsetsDelayed(Ref<Material> material, float delay) {
    co_await Seconds(delay);
    // The material can go away during the delay, for example when its scene is unloaded, so the
    // reference is tested again after the wait.
    if (!material)
        co_return;
    for (const char* offset : {"_OffsetX", "_OffsetY", "_OffsetZ"})
        material->SetFloat(offset, 0);
}

void Zevod3DebugCommands::SetDPI(int dpi) {
    // The factor is always taken against the native size, so repeated calls do not compound. On a
    // 326 DPI screen of 1125 x 2436, asking for 163 gives 0.5, and the width of 562.5 rounds to
    // 562 while the height becomes 1218.
    const float scale = static_cast<float>(dpi) / Screen::dpi;
    // Single precision, halves to the even neighbour (the default rounding mode).
    const Vector2Int native = Screen::NativeSize();
    const int width = static_cast<int>(std::nearbyint(static_cast<float>(native.x) * scale));
    const int height = static_cast<int>(std::nearbyint(static_cast<float>(native.y) * scale));
    Screen::SetRenderSize(width, height);
    Log::Info("Resolution scaled to {0} DPI", dpi);
}

void Zevod3DebugCommands::ResetToNativeResolution() {
    Screen::SetRenderSize(Screen::NativeSize().x, Screen::NativeSize().y);
    Log::Info("Resolution scaling disabled. Reset to native resolution.");
}

// Expects to be called with the previous folder still open, and closes it first. Each
// `StartFolder` below has its own `EndFolder`, so the catalog ends one level higher than it was on
// entry; a missing or extra one would shift every command added later.
void Zevod3DebugCommands::AddRainbowCheats(DebugCommandCatalog& catalog) {
    catalog.EndFolder(); // "FTUE"

    catalog.StartFolder("Rainbow Presets");
    catalog.AddSimpleCommand("Restart Animation", [this] { RestartRainbowAnimation(); });
    catalog.AddSimpleCommand("Restart as BoostActivate",
                             [this] { RestartWithPreset(RainbowPresetType::BoostActivate); });
    catalog.AddSimpleCommand("Restart as Fire", [this] { RestartWithPreset(RainbowPresetType::Fire); });
    catalog.AddSimpleCommand("Restart as Ocean", [this] { RestartPresetFromBeginning(RainbowPresetType::Ocean); });
    catalog.AddSimpleCommand("Restart Current From Beginning",
                             [this] { RestartPresetFromBeginning(allRainbowPresets.at(currentRainbowPresetIndex)); });
    catalog.AddSimpleCommand("Cycle Next Preset", [this] { CycleToNextRainbowPreset(); });

    const auto addPresets = [&](const char* folder,
                                std::initializer_list<std::pair<const char*, RainbowPresetType>> presets) {
        catalog.StartFolder(folder);
        // The preset is captured by value because the initializer list is gone by the time the
        // command runs. `this` is captured as a pointer, so this object must outlive the commands.
        for (const auto& [name, preset] : presets)
            catalog.AddSimpleCommand(name, [this, preset] { SetRainbowPreset(preset); });
        catalog.EndFolder();
    };
    using P = RainbowPresetType;
    addPresets("Standard Presets", {{"Default", P::Default},
                                    {"Fire", P::Fire},
                                    {"Neon", P::Neon},
                                    {"Ice", P::Ice},
                                    {"Rainbow", P::Rainbow},
                                    {"Pastel", P::Pastel},
                                    {"Sunset", P::Sunset},
                                    {"Ocean", P::Ocean}});
    addPresets("Game Presets", {{"VaultHeist", P::VaultHeist},
                                {"TripleFlip", P::TripleFlip},
                                {"CasinoCashout", P::CasinoCashout},
                                {"EvergreenEventPayout", P::EvergreenEventPayout},
                                {"BoostActivate", P::BoostActivate},
                                {"IdleGameboardState", P::IdleGameboardState}});
    addPresets("Rainbow Colors", {{"Red", P::RainbowRed},
                                  {"Orange", P::RainbowOrange},
                                  {"Yellow", P::RainbowYellow},
                                  {"Green", P::RainbowGreen},
                                  {"Blue", P::RainbowBlue},
                                  {"Indigo", P::RainbowIndigo},
                                  {"Violet", P::RainbowViolet},
                                  {"Pink", P::RainbowPink},
                                  {"Teal", P::RainbowTeal},
                                  {"Mint", P::RainbowMint},
                                  {"Lavender", P::RainbowLavender},
                                  {"Coral", P::RainbowCoral},
                                  {"Turquoise", P::RainbowTurquoise}});
    addPresets("Special Effects", {{"Spectrum", P::RainbowSpectrum}, {"Pulse", P::RainbowPulse}});

    catalog.StartFolder("Transition Duration");
    // The first entry spells out `std::pair` so that the list's element type can be deduced; the
    // others can then be plain braces. Picking a duration starts no blend, it only sets the length
    // for later preset changes.
    for (const auto& [name, seconds] : {std::pair{"0.5s", 0.5f}, {"1.0s", 1.0f}, {"2.0s", 2.0f}, {"3.0s", 3.0f}})
        catalog.AddSimpleCommand(name, [this, seconds] { rainbowTransitionDuration = seconds; });
    catalog.EndFolder();
    catalog.EndFolder(); // "Rainbow Presets"
}

} // namespace Velvorn::Game::Common

#endif
