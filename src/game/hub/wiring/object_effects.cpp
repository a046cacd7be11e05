// Small effects of a script on its own object.

#include "engine/animation/animator.h"
#include "engine/render/camera.h"
#include "engine/render/canvas.h"
#include "engine/render/sprite_renderer.h"
#include "game/flyins/canvas_spawning.h"
#include "game/hub/wiring/scene_link.h"

using namespace SceneLink;

// Nothing here sets the scale back, so an object shown again stays at zero size until something
// else, such as an opening animation, scales it.
struct OnDisableSetScale : Component {
    void OnDisable() override { transform->SetLocalScale(0); }
};
REGISTER_COMPONENT(OnDisableSetScale);

/// Plays a popup's opening whenever it is shown, and its closing on request.
struct PopupAnimatorController : Component {
    void OnEnable() override { PlayOpenAnimation(); }
    void PlayOpenAnimation() { GetComponent<Animator>()->SetTrigger("Open"); }
    // Only fires the trigger; the object stays active, and switching it off after the animation is
    // left to others.
    void PlayCloseAnimation() { GetComponent<Animator>()->SetTrigger("Close"); }
};
REGISTER_COMPONENT(PopupAnimatorController);
REGISTER_CALLABLE(PopupAnimatorController, PlayOpenAnimation);
REGISTER_CALLABLE(PopupAnimatorController, PlayCloseAnimation);

/// Stops the continue button's animator when its entrance is over.
class PlayerLevelsCanvasContinueButtonTimer : public Component {
    FIELDS(animator)

public:
    void OnEnable() override {
        constexpr float EntranceSeconds = 0.46f;
        CallAfter(EntranceSeconds, [this] {
            // Tested when the delay ends, not when it is set, since the animator may be unset or
            // gone by then. Nothing here switches it on again when the object is next shown.
            if (animator)
                animator->SetEnabled(false);
        });
    }

    Ref<Animator> animator;
};
REGISTER_COMPONENT(PlayerLevelsCanvasContinueButtonTimer);

/// Holds an animator back for a random time, so that its like do not move in step.
class OnEnableActivateAnimatorRange : public Component {
    FIELDS(animator, minDelay, maxDelay)

public:
    void OnEnable() override {
        // A reference set in the scene wins; otherwise the animator on this same object is used
        // and kept for later showings.
        if (!animator)
            animator = GetComponent<Animator>();
        if (!animator)
            return;
        // Off first, so that no frame of the animation plays during the wait. With the defaults it
        // starts between 0.5 and 2 seconds after each showing.
        animator->SetEnabled(false);
        CallAfter(Random::Range(minDelay, maxDelay), [this] { animator->SetEnabled(true); });
    }

    Ref<Animator> animator;
    float minDelay = 0.5f;
    float maxDelay = 2;
};
REGISTER_COMPONENT(OnEnableActivateAnimatorRange);

/// Makes its sprite renderer a copy of its parent's.
class OnEnableSetSpriteToParent : public Component {
    FIELDS(setSortingOrder)

public:
    void OnEnable() override {
        const Ref<SpriteRenderer> own = GetComponent<SpriteRenderer>();
        const Ref<SpriteRenderer> source =
            transform->Parent() ? transform->Parent()->GetComponent<SpriteRenderer>() : nullptr;
        if (!own || !source)
            return;
        // Copied once at each showing: a sprite or color that the parent gets later is not
        // followed until this object is enabled again.
        own->sprite = source->sprite;
        own->color = source->color;
        // Layer and order go together, because an order only ranks sprites within one layer.
        if (setSortingOrder) {
            own->sortingLayerName = source->sortingLayerName;
            own->sortingOrder = source->sortingOrder;
        }
    }

    bool setSortingOrder = true;
};
REGISTER_COMPONENT(OnEnableSetSpriteToParent);

/// Spawns pooled effects on an interface element: one after the other when shown, all at once when hidden.
class OnEnableInvokeParticle : public Component {
    FIELDS(enableParticleNames, disableParticleNames, targetRectTransform, particleDelay)

public:
    void OnEnable() override { spawning = StartRoutine(SpawnInTurn()); }

    void OnDisable() override {
        // Stopped before the closing effects, so that opening effects still waiting their turn do
        // not appear on a hidden element.
        spawning.Stop();
        for (const std::string& poolTag : disableParticleNames)
            Spawn(poolTag);
    }

    std::vector<std::string> enableParticleNames{"DooberWorldSpace_CardPack_Arrival"};
    std::vector<std::string> disableParticleNames;
    Ref<RectTransform> targetRectTransform;
    float particleDelay = 0.1f;

private:
    Routine SpawnInTurn() {
        for (const std::string& poolTag : enableParticleNames) {
            // The wait comes before each effect, the first included: three names with a delay of
            // 0.1 appear at about 0.1, 0.2 and 0.3 seconds.
            co_await Seconds(particleDelay);
            Spawn(poolTag);
        }
    }

    void Spawn(const std::string& poolTag) const {
        const Ref<RectTransform> target = targetRectTransform;
        // Also applies to the closing effects: they show only if the target is still active when
        // this component is disabled.
        if (!target || !target->sceneObject->IsActive() || !Manager())
            return;
        // The target's own canvas is preferred; the registered one serves targets that lie outside
        // a canvas.
        Ref<Canvas> canvas = Canvas::Of(*target->sceneObject);
        if (!canvas)
            canvas = Manager()->GetRegisteredComponent<Canvas>("CanvasParticleImageEffects");
        if (canvas)
            DooberSpawnHelper::SpawnPrefabOnUI(poolTag, canvas, target);
    }

    RoutineHandle spawning;
};
REGISTER_COMPONENT(OnEnableInvokeParticle);

/// Logs every change of its camera's size, for finding out what zooms it.
class OrthographicSizeTracker : public Component {
public:
    void Awake() override {
        camera = GetComponent<Camera>();
        if (!camera) {
            Log::Error("📷📷📷📷📷 OrthographicSizeTracker: No Camera component found on {0}.", Name());
            // Keeps Update, which uses the camera unchecked, from running without one.
            return SetEnabled(false);
        }
        size = camera->orthographicSize;
        Log::Info("📷📷📷📷📷 Initial orthographic size: {0}", size);
    }

    void Update() override {
        // The comparison is with the last logged size, not the last frame's, so a slow drift is
        // still reported once it adds up to a noticeable difference.
        if (Approximately(size, camera->orthographicSize))
            return;
        Log::Info("📷📷📷📷📷 Orthographic size changed from {0} to {1}", size, camera->orthographicSize);
        size = camera->orthographicSize;
    }

private:
    Ref<Camera> camera;
    float size = 0;
};
REGISTER_COMPONENT(OrthographicSizeTracker);
