/*
 * Small scene behaviours that pass state between scene objects and the shared managers: the first
 * scales a frame that the scene manager has registered, the next hides its object according to the
 * account, and the third clears a flag of the popup manager. The last only reads the loaded
 * assets.
 */
#include "game/effects/widgets/scene_scripts.h"

#include "engine/data/asset_list.h"
#include "engine/render/texture.h"
#include "engine/scene/register.h"
#include "game/account/player_account_data.h"
#include "game/effects/scene_links.h"
#include "game/hub/game_manager.h"
#include "game/hub/popups/popup_systems_manager.h"

REGISTER_COMPONENT(BountyGameboardBorderController);
REGISTER_COMPONENT(AttackGameRaycastListener);
REGISTER_COMPONENT(ButtonClickCardPackCollectionCompletion);
REGISTER_COMPONENT(TextureMemoryLogger);

void BountyGameboardBorderController::TransformInnerGameboardBorderContainerGameobjectScale() {
    const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager();
    if (!manager || manager->useControlGameboardSize)
        return;
    // The name must match the registered one exactly, emoji included. The scale is absolute, so a
    // second call does not shrink the frame further.
    if (const auto border = manager->GetRegisteredGameObject("💫InnerGameboardBorderContainer"))
        border->transform->SetLocalScale({0.79f, 0.81f, 1});
}

void AttackGameRaycastListener::OnEnable() {
    playerLevel = Tarv::PlayerAccountData::Instance().GetPlayerLevel();
}

void AttackGameRaycastListener::Update() {
    // The level is the one read at enabling, while the tutorial flag is asked every frame and
    // hides the object as soon as it is set.
    if (playerLevel > 1 || Tarv::PlayerAccountData::Instance().GetBool("vault-heist-tutorial-completed"))
        sceneObject->SetActive(false);
}

void ButtonClickCardPackCollectionCompletion::OnDisable() {
    if (const auto popups = PopupSystemsManager::Instance())
        popups->cardPackCollectionCompletedInProgress = false;
}

void TextureMemoryLogger::Start() {
    for (const Ref<Asset>& asset : Assets::AllLoaded()) {
        // The cast gives null for assets of other kinds. The figure is worked out from width,
        // height and pixel size alone.
        if (const Ref<Texture> texture = asset.As<Texture>())
            Log::Info("TEXTURE MEMORY LOGGER : {0}, Memory: {1} KB", texture->name,
                      texture->Size().x * texture->Size().y * sizeof(Pixel) / 1024);
    }
}
