#include "game/config/core_game_config.h"
#include "game/config/zevod_game_config.h"
#include "game/levels/gameboard_levels.h"
#include "running_game.h"

using Velvorn::Game::Common::ZevodGameConfig;

namespace {

/// Every section that the remote configuration may replace: the level table, the events and their schedules, the
/// player levels, the minigames, the currencies and the rest.
std::vector<Tarv::ConfigSections::Section> Sections() {
    auto sections = Tarv::ConfigSections::Of(*ZevodGameConfig::Instance());
    for (auto& section : Tarv::ConfigSections::Of(*Tarv::CoreGameConfig::Instance()))
        sections.push_back(section);
    return sections;
}

Tarv::TieredConfigBase* SectionOf(std::string_view key) {
    for (const auto& section : Sections())
        if (section.config->RemoteConfigKey == key)
            return section.config;
    return nullptr;
}

} // namespace

/// The authored value of every section is a first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RunningGame();
    for (const auto& section : Sections())
        WriteSeed(section.config->RemoteConfigKey,
                  section.config->RemoteConfigKey + '\n' + section.config->LocalConfigJSON());
    return 0;
}

/// The input is a section's remote key on its first line, and the text that the remote configuration gives for it. A
/// text that fits comes into force while the game plays on; then the authored value comes back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RunningGame();
    const auto input = FirstLineAndRest(AsText(data, size));
    if (!input)
        return 0;
    Tarv::TieredConfigBase* section = SectionOf(input->first);
    if (!section)
        return 0;
    try {
        section->SetRemoteConfigFromJson(input->second);
    } catch (const std::exception&) {
        return 0;
    }
    if (!section->HasRemote())
        return 0;
    section->Initialize();
    if (auto* levels = Tarv::BQY::GameboardLevels::Current()) {
        levels->ManuallyRegenerateCache();
        for (const auto& level : levels->GetGameboardLevels())
            levels->GetJsonEntryForLevel(level.gameboardLevel);
    }
    // The state reads what the interface shows of every feature.
    RunningGame().State();
    PlayOnAndAbortOnExceptions();

    section->ClearRemote();
    section->Initialize();
    RunningGame().Wait(0.02);
    RunningGame().log.Forget();
    return 0;
}
