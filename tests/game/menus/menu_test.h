#pragma once

#include "engine/data/content.h"
#include "game/core/prelude.h"
#include "game/game_test.h"

/// The driver with an empty scene in place of the game, for trying one screen at a time.
class MenuTest : public GameTest {
protected:
    void SetUp() override {
        Content::Provide("scenes/Stage.json", R"({"objects": [
            {"name": "Stage", "template": "OverlayCanvas", "components": {"InitButtonWrapper": {}}},
            {"name": "Sound", "template": "SoundAndHaptics"}]})");
        Run("scene Stage");
        stage = Engine::Scenes::FindObject("Stage");
    }

    Ref<SceneObject> Spawn(std::string_view address, Ref<Transform> parent = nullptr) {
        const Ref<SceneObject> object = Instantiate(Assets::Load<Template>(address), parent);
        Run("wait 0.05");
        return object;
    }

    /// Puts an object, written as a template, on the stage.
    Ref<SceneObject> Make(std::string name, std::string json) {
        Content::Provide("templates/test/" + name + ".json", std::move(json));
        return Spawn(name, stage->transform);
    }

    Ref<SceneObject> stage;
};
