#include "engine/animation/animation_set.h"
#include "engine/base/text_utility.h"
#include "engine/data/content.h"
#include "engine/data/serialise.h"
#include "engine/render/material.h"
#include "engine/scene/template.h"
#include "game/game_test.h"

using namespace Engine;

namespace {

class ShippedContent : public GameTest {
protected:
    /// Reports every file below `folder` that `load` throws on. It gets the file's path, and its address.
    void ForEachFile(const std::string& folder, const std::function<void(std::string, std::string)>& load) {
        Driver().SkipLaunch();
        for (const std::string& path : Content::List(folder)) {
            if (!path.ends_with(".json"))
                continue;
            try {
                const size_t start = folder.empty() ? 0 : folder.size() + 1;
                load(path, path.substr(start, path.rfind('.') - start));
            } catch (...) {
                ADD_FAILURE() << path << ": " << ExceptionMessage();
            }
        }
    }
};

TEST_F(ShippedContent, EveryFileParses) {
    ForEachFile("", [](std::string path, std::string) { Content::ReadJson(path); });
}

TEST_F(ShippedContent, EveryAssetLoads) {
    ForEachFile("config", [](std::string path, std::string address) {
        // The other files are parts of these.
        const Json file = Content::ReadJson(path);
        if (file.Contains("$type") && AssetType::Named(file["$type"].AsString()))
            Assets::Load<Asset>(address);
    });
    ForEachFile("materials", [](std::string, std::string address) { Assets::Load<Material>(address); });
    ForEachFile("animations", [](std::string, std::string address) { Assets::Load<AnimationSet>(address); });
}

bool IsPlacedInOtherContent(std::string_view templateName) {
    const std::string mention = Format(R"("template":"{0}")", templateName);
    return std::ranges::any_of(Content::List(""), [&](const std::string& path) {
        return path.ends_with(".json") && Contains(Content::ReadJson(path).Dump(), mention);
    });
}

TEST_F(ShippedContent, EveryTemplateInstantiates) {
    ForEachFile("templates", [](std::string path, std::string address) {
        try {
            // Inactive, because most components expect the game around them when they wake.
            DestroyImmediate(Instantiate(Assets::Load<Template>(address), {.active = false}));
        } catch (const ContentError&) {
            // One that refers to its surroundings is checked along with them.
            if (!Contains(ExceptionMessage(), "there is no object at") || !IsPlacedInOtherContent(Content::Stem(path)))
                throw;
        }
    });
}

} // namespace
