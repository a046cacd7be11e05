/*
 * Covers a tutorial's target button with a mask that has a button of its own, and passes the
 * player's press on to the real one. MaskManager::StartMasking takes the first enabled spawner,
 * which instantiates its prefab; from then on Update keeps the mask over the target as it moves. A
 * click on the mask reaches TriggerReactionClick, which removes the mask and then triggers the
 * target. The marker in the prefab takes its side, rotation and bounce axis from where the target
 * lies on the screen. Spawners join a shared list when enabled and leave it when disabled, so one
 * must be enabled before masking starts.
 */
#include "game/tutorials/masks.h"

#include "engine/render/canvas.h"
#include "engine/render/screen.h"
#include "engine/scene/register.h"
#include "engine/scene/template.h"
#include "engine/ui/selectable.h"
#include "game/core/debug_logs.h"
#include "game/menus/widgets/ui_animation_buddy.h"
#include "game/tutorials/tutorial_manager.h"

REGISTER_COMPONENT(MaskButtonWrapper);

namespace Tarv {

REGISTER_COMPONENT(MaskManager);
REGISTER_COMPONENT(MaskSpawner);
REGISTER_COMPONENT(MaskButtonDirectionalAnim);
REGISTER_COMPONENT(SimpleBouncer);

namespace {

// The static inside the function is constructed at the first call, so no spawner can reach the
// list before it exists.
std::vector<Ref<MaskSpawner>>& Spawners() {
    static std::vector<Ref<MaskSpawner>> spawners;
    return spawners;
}

/// Screen pixels to the local units of `parent`, along x.
float PixelsToLocal(const Transform& parent) {
    // A parent at world scale 2 gives 0.5, so 100 pixels become 50 local units. A zero or negative
    // scale falls back to 1, which also avoids a division by zero.
    const float scale = parent.WorldScale().x;
    return scale > 0 ? 1 / scale : 1;
}

Vector3 ScreenToWorldOf(const Transform& plane, Vector2 screenPoint) {
    // When the screen point has no counterpart on the plane, the plane's own position is used.
    return ScreenToWorldPoint(plane, screenPoint, CameraOf(*plane.sceneObject)).value_or(plane.Position());
}

} // namespace

// ---- The bouncer

void SimpleBouncer::Start() {
    // Update offsets from this rest position and not from the current one, so the movement does
    // not drift.
    initialPosition = transform->LocalPosition();
    height = Random::Range(minHeight, maxHeight);
    // Update divides by the duration, hence the floor above zero.
    duration = std::max(Random::Range(minDuration, maxDuration), 0.01f);
    startTime = Time::Now();
    started = true;
}

void SimpleBouncer::Update() {
    if (!started)
        return;
    // One full sine cycle per duration, starting from rest. With height 10 and duration 2, the
    // offset is 10 after 0.5 s, 0 after 1 s and -10 after 1.5 s.
    const float offset = height * std::sin(2 * Pi * static_cast<float>(Time::Now() - startTime) / duration);
    transform->SetLocalPosition(initialPosition + bounceDirection * offset);
}

void SimpleBouncer::SetBounceDirection(Vector3 direction) {
    // Unit length leaves the distance to `height` alone. A vector too short to normalise becomes
    // zero, which holds the object at its rest position.
    bounceDirection = glm::length(direction) > 1e-5f ? glm::normalize(direction) : Vector3(0);
}

void SimpleBouncer::UpdateBounceDirection() {
    // One over the square root of two, so the diagonals have unit length like the straight
    // directions.
    constexpr float d = 0.70710677f;
    switch (bounceDirectionEnum) {
    case BounceDirection::Up: bounceDirection = {0, 1, 0}; break;
    case BounceDirection::Down: bounceDirection = {0, -1, 0}; break;
    case BounceDirection::Left: bounceDirection = {-1, 0, 0}; break;
    case BounceDirection::Right: bounceDirection = {1, 0, 0}; break;
    case BounceDirection::UpLeft: bounceDirection = {-d, d, 0}; break;
    case BounceDirection::UpRight: bounceDirection = {d, d, 0}; break;
    case BounceDirection::DownLeft: bounceDirection = {-d, -d, 0}; break;
    case BounceDirection::DownRight: bounceDirection = {d, -d, 0}; break;
    }
}

// ---- The marker

MaskAnimDirection AutoMaskPositioner::LocationFor(Vector2 p, Vector2 screenSize) {
    // Screen points count from the bottom: a button near the top gets its marker below it.
    if (p.y > (1 - ScreenEdgeMargin) * screenSize.y)
        return MaskAnimDirection::Below;
    // Both vertical tests come before the horizontal one, so a button in a corner gets its marker
    // above or below it.
    if (p.y < ScreenEdgeMargin * screenSize.y)
        return MaskAnimDirection::Above;
    // Between the margins the marker goes towards the roomier side: on a screen 1000 wide, x = 700
    // gives Left, while 300 and the exact middle, 500, give Right.
    if (p.x > 0.5f * screenSize.x)
        return MaskAnimDirection::Left;
    return MaskAnimDirection::Right;
}

// The side is chosen in screen pixels, the offset is built in the parent's local units and the
// marker is placed in world space. The position is worked out again at each call, but rotation and
// bounce direction are set once per positioner.
void AutoMaskPositioner::PositionAnimPointingTo(Ref<RectTransform> source, Ref<RectTransform> sizing,
                                                Ref<Transform> rotationObject, bool existingRotationIsDown,
                                                Ref<SimpleBouncer> bouncer) {
    if (!source || !sizing)
        return;
    const Rect onScreen = ScreenRect(*source);
    const Vector2 p = onScreen.Center();
    const Vector2 screenSize = Screen::Size();
    const MaskAnimDirection location = LocationFor(p, screenSize);
    DebugLogs::Add(
        "Tutorial",
        "[AutoMaskPositioner] Determined location: {0} : ScreenPos {1} ScreenSize {2} SourceTransformPos {3}", location,
        p, screenSize, source->Position());

    const Ref<Transform> parent = sizing->Parent();
    const float toLocal = parent ? PixelsToLocal(*parent) : 1;
    // The marker's size is in its parent's units, so the source's pixel size is converted before
    // the two are added.
    const Vector2 sourceSize = onScreen.Size() * toLocal;
    const Vector2 size = sizing->Size();
    Vector2 offset{};
    // With a marker of 100 by 100 and a source of 90 by 60, Below gives {0, -80}, from 50 + 30,
    // and Right gives {80, -20}, from 50 + 30 and 60 / 3.
    switch (location) {
    case MaskAnimDirection::Above: offset = {0, size.y / 2}; break;
    case MaskAnimDirection::Below: offset = {0, -(size.y / 2 + sourceSize.y / 2)}; break;
    case MaskAnimDirection::Right: offset = {size.x / 2 + sourceSize.x / 3, -sourceSize.y / 3}; break;
    case MaskAnimDirection::Left: offset = {-(size.x / 2 + sourceSize.x / 3), -sourceSize.y / 3}; break;
    }
    // Indexed by the numeric value of the direction, as are `Additional` and `Directions` below:
    // reordering the enum means reordering all three.
    static constexpr const char* Moves[] = {"[AutoMaskPositioner] Moving mask above by offset: {0}",
                                            "[AutoMaskPositioner] Moving mask below by offset: {0}",
                                            "[AutoMaskPositioner] Moving mask right by offset: {0}",
                                            "[AutoMaskPositioner] Moving mask left by offset: {0}"};
    DebugLogs::Add("Tutorial", Moves[static_cast<int>(location)], offset);
    lastMaskOffset = offset;

    // The marker stands beside the source: at its centre, moved by the offset in the marker's own parent's units.
    const Vector3 centre = parent ? ScreenToWorldOf(*parent, p) : Vector3(p, 0);
    // Subtracting the parent's transformed origin removes its position and keeps its rotation and
    // scale, which turns the offset into a world vector.
    const Vector3 worldOffset =
        parent ? parent->TransformPoint(Vector3(offset, 0)) - parent->TransformPoint({}) : Vector3(offset, 0);
    sizing->SetPosition(centre + worldOffset);
    DebugLogs::Add("Tutorial",
                   "[AutoMaskPositioner] Final mask position: {0} from {1} onto transform {2} from source {3} using "
                   "world offset {4}",
                   sizing->Position(), source->Position(), sizing->sceneObject->name, source->sceneObject->name,
                   worldOffset);

    // Must run once only: the new angle can build on the existing one, so a second pass would add
    // the turn again. The flag stays down until a rotation object is given.
    if (!rotationUpdated && rotationObject) {
        rotationUpdated = true;
        // Brings a negative angle into range, so -90 becomes 270. Without `existingRotationIsDown`
        // the present angle is ignored and the table's angle stands alone.
        float existing = existingRotationIsDown ? std::fmod(rotationObject->LocalEulerAngles().z + 360.f, 360.f) : 0;
        static constexpr float Additional[] = {0, 180, 270, 90};
        const float additional = Additional[static_cast<int>(location)];
        rotationObject->SetLocalEulerAngles({0, 0, existing + additional});
        DebugLogs::Add("Tutorial",
                       "[MaskButtonDirectionalAnim] Adjusted rotation to {0} degrees (existing: {1} + additional: {2}) "
                       "based on location: {3} with ExistingRotationIsDown set to {4}",
                       existing + additional, existing, additional, location, existingRotationIsDown);
    }
    if (!bounceUpdated && bouncer) {
        bounceUpdated = true;
        // The axis points from the source towards the marker, so the bounce moves to and from the
        // button.
        static constexpr Vector3 Directions[] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};
        bouncer->SetBounceDirection(Directions[static_cast<int>(location)]);
    }
}

// A missing SizingObject becomes a null rect, on which the positioner returns without changes.
void MaskButtonDirectionalAnim::PositionMask(Ref<RectTransform> sourceTransform) {
    const Ref<RectTransform> sizing = SizingObject ? SizingObject->transform->AsRect() : nullptr;
    positioner.PositionAnimPointingTo(sourceTransform, sizing, RotationObject, ExistingRotationIsDown, Bouncer);
}

Ref<RectTransform> MaskButtonDirectionalAnim::GetMaskRectTransform() const {
    return (PositionObject ? PositionObject : sceneObject)->transform->AsRect();
}

// ---- The spawner

const std::vector<Ref<MaskSpawner>>& MaskSpawner::GetSpawners() {
    // Drops references to spawners that no longer exist. Callers get the live list, so enabling or
    // disabling a spawner while looping over it would invalidate the loop.
    std::erase_if(Spawners(), [](const Ref<MaskSpawner>& spawner) { return !spawner; });
    return Spawners();
}

void MaskSpawner::OnEnable() {
    // The list keeps the order of enabling, so the spawner enabled earliest is the one
    // StartMasking picks.
    Spawners().push_back(this);
}

void MaskSpawner::OnDisable() {
    std::erase(Spawners(), Ref<MaskSpawner>(this));
}

// The prefab needs a MaskButtonWrapper or at least a Button to carry one. If neither is found, the
// copy is destroyed again and the result is null.
Ref<SceneObject> MaskSpawner::SpawnPrefab(Ref<Button> targetButton) {
    DebugLogs::Add("Tutorial", "MaskSpawner is trying to spawn prefab around {0}",
                   targetButton ? targetButton->sceneObject->name : std::string("nothing"));
    if (!PrefabToSpawn)
        return nullptr;
    currentMaskPrefab = Instantiate(PrefabToSpawn, transform);
    currentAnimator = currentMaskPrefab->GetComponentInChildren<UIAnimationBuddy>(Include::Inactive);
    currentMaskWrapper = currentMaskPrefab->GetComponentInChildren<MaskButtonWrapper>(Include::Inactive);
    // The wrapper is added to the button's own object, where its Awake finds the button with a
    // plain GetComponent.
    if (!currentMaskWrapper) {
        if (const Ref<Button> button = currentMaskPrefab->GetComponentInChildren<Button>(Include::Inactive))
            currentMaskWrapper = button->sceneObject->AddComponent<MaskButtonWrapper>();
        else
            Log::Error("No Button found in mask prefab");
    }
    if (!currentMaskWrapper) {
        Log::Error("Required components not found in the spawned prefab.");
        DestroyPrefab();
        return nullptr;
    }
    currentMaskWrapper->Initialize(targetButton);
    UpdatePosition(targetButton);
    return currentMaskPrefab;
}

// Called at spawning, then by the manager whenever it places the mask again. A null target leaves
// the marker where it is.
void MaskSpawner::UpdatePosition(Ref<Button> targetButton) {
    if (!currentMaskPrefab)
        return;
    const Ref<IMaskPositioner> positioner =
        currentMaskPrefab->GetComponentInChildren<MaskButtonDirectionalAnim>(Include::Inactive);
    if (!positioner)
        return Log::Error("IMaskPositioner not found on {0}",
                          currentMaskWrapper ? currentMaskWrapper->sceneObject->name : std::string());
    if (targetButton && targetButton->transform->AsRect()) {
        Log::Info("Doing Mask Positioning");
        positioner->PositionMask(targetButton->transform->AsRect());
    }
}

// The animator's rect comes first; the marker's positioner is asked only when there is no
// animator, and only then can `offset` differ from zero. Callers must expect null.
Ref<RectTransform> MaskSpawner::GetMaskRectTransform(Vector2& offset) const {
    offset = {0, 0};
    if (currentAnimator) {
        if (RectTransform* rect = currentAnimator->transform->AsRect())
            return rect;
        Log::Error("MaskSpawner: UIAnimationBuddy does not have a RectTransform component.");
        return nullptr;
    }
    if (currentMaskWrapper) {
        const Ref<MaskButtonDirectionalAnim> positioner =
            currentMaskPrefab->GetComponentInChildren<MaskButtonDirectionalAnim>(Include::Inactive);
        if (!positioner) {
            Log::Error("MaskSpawner: No IMaskPositioner found on currentMaskWrapper.");
            return nullptr;
        }
        const Ref<RectTransform> rect = positioner->GetMaskRectTransform();
        if (!rect) {
            Log::Error("MaskSpawner: IMaskPositioner implementation does not return a valid RectTransform.");
            return nullptr;
        }
        offset = positioner->GetMaskOffset();
        return rect;
    }
    Log::Error("MaskSpawner: No currentAnimator or currentMaskWrapper is available.");
    return nullptr;
}

void MaskSpawner::DestroyPrefab() {
    Log::Info("MaskSpawner - DestroyPrefab");
    if (currentMaskPrefab) {
        // Deactivating first hides the mask without depending on when Destroy takes effect.
        currentMaskPrefab->SetActive(false);
        Destroy(currentMaskPrefab);
    }
    // UpdatePosition and GetMaskRectTransform test these references, so clearing them keeps later
    // calls off the destroyed copy.
    currentMaskPrefab = nullptr;
    currentAnimator = nullptr;
    currentMaskWrapper = nullptr;
}

// ---- The manager

void MaskManager::StartMasking(const ButtonNode& target, float sizeDelta) {
    CurrentFocusedButtonWrapper = target;
    if (!target.Owner)
        return Log::Error("Started masking invalid button ID {0}", target.ID);
    // One mask at a time: a copy left from an earlier focus would keep covering the screen.
    if (activeSpawner)
        activeSpawner->DestroyPrefab();
    activeSpawner = nullptr;
    for (const Ref<MaskSpawner>& spawner : MaskSpawner::GetSpawners()) {
        if (spawner && spawner->IsActiveAndEnabled()) {
            activeSpawner = spawner;
            break;
        }
    }
    if (!activeSpawner)
        return;
    if (!activeSpawner->SpawnPrefab(target.Owner->GetButtonComponent())) {
        // Without an active spawner Update stays idle, so a failed spawn leaves nothing to follow.
        activeSpawner = nullptr;
        return;
    }
    currentMaskWrapper = activeSpawner->GetMaskButtonWrapper();
    if (currentMaskWrapper) {
        FocusedButtonForcedSizeDelta = sizeDelta;
        FocusedButtonLastRectTransform = nullptr;
        // Forced, to place the mask at once instead of at the next Update. This also starts the
        // delay before clicks count.
        UpdateFocusedButton(true);
    }
}

const ButtonNode& MaskManager::GetCurrentFocusedButton() {
    if (!CurrentFocusedButtonWrapper.ID.empty()) {
        // Looked up again by ID at each call, so that a button registered anew is followed; when
        // nothing is found, the last known node stays. The returned reference is to the member,
        // which Clear resets.
        const std::vector<ButtonNode> found = ButtonManager::Instance().Find(CurrentFocusedButtonWrapper.ID);
        if (!found.empty())
            CurrentFocusedButtonWrapper = found.front();
    }
    return CurrentFocusedButtonWrapper;
}

void MaskManager::Update() {
    if (activeSpawner)
        UpdateFocusedButton(false);
}

void MaskManager::UpdateFocusedButton(bool force) {
    const ButtonNode& node = GetCurrentFocusedButton();
    if (!node.Owner || !activeSpawner)
        return;
    const Ref<Button> button = node.Owner->GetButtonComponent();
    // A redirect changes what the mask frames, while the marker is still positioned by the button
    // itself.
    const Ref<SceneObject> framed = node.MaskRedirect ? node.MaskRedirect : (button ? button->sceneObject : nullptr);
    RectTransform* framedRect = framed ? framed->transform->AsRect() : nullptr;
    if (!framedRect)
        return;
    const Rect onScreen = ScreenRect(*framedRect);
    const Vector2 position = onScreen.Center();
    // Compares squared distances, so the limit is 1e-5 pixels. Returning here also leaves the
    // update time alone: the click delay runs out only once the target holds still.
    if (!force && FocusedButtonLastRectTransform.Get() == framedRect &&
        glm::dot(position - FocusedButtonLastPosition, position - FocusedButtonLastPosition) < 1e-10f)
        return;

    Vector2 offset;
    const Ref<RectTransform> maskRect = activeSpawner->GetMaskRectTransform(offset);
    if (!maskRect)
        return;
    const Ref<Transform> parent = maskRect->Parent();
    const float toLocal = parent ? PixelsToLocal(*parent) : 1;
    // The mask is square, with the longer edge as its side: a button of 200 by 80 pixels under a
    // parent of scale 2 gives 100.
    const float side = FocusedButtonForcedSizeDelta != 0 ? FocusedButtonForcedSizeDelta
                                                         : std::max(onScreen.width, onScreen.height) * toLocal;
    // The mask lies in a canvas of its own, so it takes the button's place on the screen rather than its anchors.
    maskRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // With anchors and pivot all at the centre, the size delta is the actual size and the position
    // is the mask's middle.
    maskRect->SetPivot({0.5f, 0.5f});
    maskRect->SetSizeDelta({side, side});
    maskRect->SetPosition(parent ? ScreenToWorldOf(*parent, position) : Vector3(position, 0));
    activeSpawner->UpdatePosition(button);

    FocusedButtonLastRectTransform = framedRect;
    FocusedButtonLastPosition = position;
    // Unscaled time lets the click delay pass even while game time is slowed or stopped.
    FocusedButtonUpdatedTime = Time::UnscaledNow();
}

void MaskManager::TriggerReactionClick() {
    // Ignores a press that comes too soon after the mask was placed or moved, when the player may
    // have aimed at something else.
    if (Time::UnscaledNow() - FocusedButtonUpdatedTime < SecondsBeforeTouchAllowed)
        return;
    // A copy, because Clear empties the member before the owner is used.
    const ButtonNode node = CurrentFocusedButtonWrapper;
    // Clearing comes before the trigger: the button's handlers or the tutorial manager may start
    // the next mask, which a later Clear would remove.
    Clear();
    if (node.Owner) {
        node.Owner->ForceTriggerButton(false);
        if (TutorialManager::Exists())
            TutorialManager::Instance()->OnMaskedButtonClicked(node.Owner);
    }
}

void MaskManager::Clear() {
    if (activeSpawner)
        activeSpawner->DestroyPrefab();
    activeSpawner = nullptr;
    CurrentFocusedButtonWrapper = {};
    currentMaskWrapper = nullptr;
}

} // namespace Tarv

// ---- The mask's button

void MaskButtonWrapper::Awake() {
    // An assigned button wins, then one on this object, then one among its children. With none, no
    // listener is added.
    if (!maskButton)
        maskButton = GetComponent<Button>();
    if (!maskButton)
        maskButton = sceneObject->GetComponentInChildren<Button>(Include::Inactive);
    if (!maskButton)
        return;
    // Removes the listeners the button already has, so a click on the mask leads only to the
    // manager.
    maskButton->onClick.RemoveAll();
    maskButton->onClick.Add(this, &MaskButtonWrapper::OnMaskButtonClicked);
    Log::Info("MaskButtonWrapper Added listener");
}

void MaskButtonWrapper::Initialize(Ref<Button> target) {
    Log::Info("MaskButtonWrapper Initialize");
    targetButton = target;
}

void MaskButtonWrapper::OnMaskButtonClicked() {
    Log::Info("OnMaskButtonClicked");
    // The manager presses the real button itself, once, after its guard.
    if (Tarv::MaskManager::Exists())
        Tarv::MaskManager::Instance()->TriggerReactionClick();
}

// The four pointer handlers repeat their event on the target, so it can react as if touched
// directly. The click is not among them, as it has to pass the manager's delay. Without a target
// they forward nothing.
void MaskButtonWrapper::OnPointerDown(PointerEvent& event) {
    if (targetButton)
        Pointers::Send(targetButton->sceneObject, &IPointerDownHandler::OnPointerDown, event);
}

void MaskButtonWrapper::OnPointerUp(PointerEvent& event) {
    Log::Info("OnPointerUp");
    if (targetButton)
        Pointers::Send(targetButton->sceneObject, &IPointerUpHandler::OnPointerUp, event);
}

void MaskButtonWrapper::OnPointerEnter(PointerEvent& event) {
    if (targetButton)
        Pointers::Send(targetButton->sceneObject, &IPointerEnterHandler::OnPointerEnter, event);
}

void MaskButtonWrapper::OnPointerExit(PointerEvent& event) {
    if (targetButton)
        Pointers::Send(targetButton->sceneObject, &IPointerExitHandler::OnPointerExit, event);
}
