/*
 * Fills the cards of the player-level list, scrolls from the saved level to the current one and
 * plays the unlock sequence on the card it reaches. Awake builds the list; each OnEnable places it
 * at the saved index, then scrolls on if the player's level differs. The end of that scroll starts
 * a chain of callbacks: reveal, collect buttons, card return, closing doors. Levels count from 1
 * and the saved index from 0, so level 5 is acknowledged once index 4 is saved. isScrolling keeps
 * scrolls from overlapping, and didInitialSnap separates the quiet placement from the reveal.
 */
#include "game/casino/player_level_road.h"

#include "engine/animation/animator.h"
#include "engine/particles/particle_system.h"
#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/scene/scenes.h"
#include "engine/text/label.h"
#include "engine/tween/tweens.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "game/account/player_account_data.h"
#include "game/binding/adaptor_list.h"
#include "game/casino/player_account_levels.h"
#include "game/config/unlockable_icon_database.h"
#include "game/core/global_events.h"
#include "game/effects/fades/group_fades.h"
#include "game/effects/fades/image_faders.h"
#include "game/hub/game_manager.h"
#include "game/menus/button_script.h"
#include "game/sound/core_sound_player.h"
#include "game/tutorials/unlockables_database.h"

namespace Velvorn::Game::UI {

void SoundEvent::Initialize() {
    cachedSoundPlayer = Tarv::CoreSoundPlayer::Exists();
}

void SoundEvent::Play() {
    // Looks again on later plays, since the sound player may not have existed yet when Initialize
    // ran.
    if (!cachedSoundPlayer)
        cachedSoundPlayer = Tarv::CoreSoundPlayer::Exists();
    // An event with no effect id stays silent, so unused sounds can simply be left blank.
    if (!sound.soundEffectID.empty())
        sound.Play(false);
}

void SoundEvents::Initialize() {
    // A new event has to be added to this list to be looked up at start-up; otherwise its first
    // Play does the lookup.
    for (SoundEvent* event :
         {&progressBarComplete, &cardRevealStart, &cardRevealComplete, &collectButtonShow, &collectButtonClick,
          &cardReturnStart, &cardReturnComplete, &prefabReturnComplete, &doorsClose})
        event->Initialize();
}

} // namespace Velvorn::Game::UI

namespace Tarv::BQY {

REGISTER_COMPONENT(AdaptorPlayerLevelWrapper);
REGISTER_COMPONENT(AdaptorListPlayerLevelSource);
REGISTER_CALLABLE(AdaptorListPlayerLevelSource, CloseDoors);

namespace {

constexpr float DelaySeconds = 3; // Before a delayed scroll and its count, unscaled.
constexpr float DoorsAfterReturn = 1.25f;
constexpr float ReactivateSeconds = 0.1f;
constexpr int UpNextSortingOrder = 29003;

PlayerAccountData& Account() {
    return PlayerAccountData::Instance();
}

int PlayerLevel() {
    // The level is kept in the wallet as a currency, hence the cast down to int.
    return static_cast<int>(Account().wallet.Get(GameCurrencies::PlayerLevel));
}

int SavedIndex() {
    // A missing property reads as 0, the index of level 1.
    return Account().TryGetInt(AdaptorListPlayerLevelSource::SAVED_INDEX_KEY, 0);
}

void SaveIndex(int index) {
    // The existence test matters for index 0: a missing property also reads as 0, so comparing
    // values alone would never store it. An unchanged index skips the version bump and the recheck
    // of all unlockables.
    if (Account().PropertyExists(AdaptorListPlayerLevelSource::SAVED_INDEX_KEY) && SavedIndex() == index)
        return;
    Account().SetInt(AdaptorListPlayerLevelSource::SAVED_INDEX_KEY, index);
    Account().IncrementVersion();
    UnlockablesDatabase::RecheckAllUnlockables();
}

void SetShown(const Ref<SceneObject>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

void SetText(const Ref<Label>& label, const std::string& text) {
    if (label)
        label->SetText(text);
}

Ref<AdaptorPlayerLevelWrapper> WrapperOf(const Ref<SceneObject>& element) {
    return element ? element->GetComponent<AdaptorPlayerLevelWrapper>() : nullptr;
}

} // namespace

// AdaptorPlayerLevelWrapper

void AdaptorPlayerLevelWrapper::Adapt(const DataPointer& element) {
    // Entries of another type, or without a level, leave the card as it was.
    const auto wrapper = std::dynamic_pointer_cast<PlayerAccountLevels::PlayerLevelWrapper>(element);
    if (!wrapper || !wrapper->Level)
        return;
    const PlayerLevelData& record = *wrapper->Level;
    SetText(levelText, Engine::ToString(record.playerLevel));
    SetText(levelRequirementText, Engine::ToString(record.levelReq));

    const int level = PlayerLevel();
    const int saved = SavedIndex();
    // The player has reached this level but its reveal has not been recorded. At level 5 with
    // saved index 3, the level 5 card is tested as 3 < 4, so it shows both UpNext and the lock;
    // once index 4 is saved, neither is shown. Higher levels stay locked without UpNext.
    const bool unacknowledged = level == record.playerLevel && saved < record.playerLevel - 1;
    SetShown(UpNext, unacknowledged);
    SetShown(lockedView, level < record.playerLevel || unacknowledged);
    if (const auto table = PlayerAccountLevels::Current(); table.Get())
        SetText(totalXpText, Engine::ToString(table->CalculateTotalXpForLevel(record.playerLevel)));

    std::string key;
    // Level 1 takes a fixed key whatever its unlocks are; other levels use their first unlock
    // only.
    if (record.playerLevel == 1)
        key = "bqy";
    else if (!record.unlocks.empty())
        key = record.unlocks.front();
    else
        return; // A level without unlocks keeps its template's look.

    std::shared_ptr<UnlockableIconNode> entry;
    if (UnlockableIconDatabase::Exists()) {
        const Ref<UnlockableIconDatabase> icons = UnlockableIconDatabase::Instance();
        entry = icons->TryFind(key);
        // An unknown key falls back to the database's default node. If there is no node at all,
        // the icons are hidden below and the texts keep their previous content.
        if (!entry)
            entry = icons->DefaultImage;
    }
    for (const Ref<Image>& icon : unlockableIcons) {
        if (!icon)
            continue;
        icon->sceneObject->SetActive(entry != nullptr);
        if (entry)
            icon->sprite = entry->Image;
    }
    if (!entry)
        return;
    // The reveal copy of the title is filled only when the ordinary name tag exists.
    if (unlockableNameTagText) {
        unlockableNameTagText->SetText(entry->TitleText());
        SetText(unlockableNameTagTextDescriptionReveal, entry->TitleText());
    }
    SetText(descriptionText, entry->DescriptionText());
}

void AdaptorPlayerLevelWrapper::PauseParticles() {
    TriggerFadeOut();
    // Pausing freezes the particles in place, so each system is also shrunk away by its own
    // routine; the routines run side by side.
    for (const Ref<ParticleSystem>& particles : particleImages) {
        if (!particles)
            continue;
        particles->Pause();
        StartRoutine(ScaleParticleToZero(particles->transform));
    }
}

void AdaptorPlayerLevelWrapper::TriggerFadeOut() {
    if (UIFadeAndScale)
        UIFadeAndScale->ManualFadeOut();
}

Routine AdaptorPlayerLevelWrapper::ScaleParticleToZero(Ref<Transform> target) {
    constexpr float Seconds = 0.3f;
    const Vector3 start = target->LocalScale();
    for (float elapsed = 0; elapsed < Seconds; elapsed += Time::Delta()) {
        // The scale falls linearly from its starting value: after 0.15 of the 0.3 seconds it is
        // half the original.
        target->SetLocalScale(start * (1 - elapsed / Seconds));
        co_await NextFrame();
    }
    // The loop ends on the first frame at or past the duration without drawing it, so the exact
    // zero has to be set here.
    target->SetLocalScale(Vector3(0));
}

// AdaptorListPlayerLevelSource: measures

Ref<SceneObject> AdaptorListPlayerLevelSource::ElementAt(int index) const {
    if (!adaptorList || index < 0)
        return nullptr;
    return adaptorList->GetElement(index);
}

int AdaptorListPlayerLevelSource::GetLastValidIndex() const {
    if (!adaptorList)
        return 0;
    // Probes upwards until an element is missing, so the cost grows with the list. Ten elements
    // occupy 0 to 9, the probe at 10 fails and 9 is returned. Counting starts at 1, so the result
    // is never negative, and a list of one element gives 0 just as an empty one does.
    int index = 1;
    while (ElementAt(index))
        ++index;
    return index - 1;
}

float AdaptorListPlayerLevelSource::CalculateNormalizedFillAmount(int index, bool useModifier) const {
    const int last = GetLastValidIndex();
    if (last < 0)
        return 0;
    // Divides by the number of entries, not by the last index. With ten entries, index 4 fills 0.4
    // of the bar, or 0.5 with the modifier, and only the modifier lets the last index fill it
    // completely.
    return std::clamp(static_cast<float>(useModifier ? index + 1 : index) / static_cast<float>(last + 1), 0.0f, 1.0f);
}

int AdaptorListPlayerLevelSource::CalculateXpForLevel(int zeroBasedIndex) {
    const auto table = PlayerAccountLevels::Current();
    if (zeroBasedIndex < 0 || !table.Get())
        return 0;
    const auto& levels = table->GetPlayerLevels();
    int total = 0;
    // The sum includes the level at the index itself: requirements of 0, 100 and 200 give 300 for
    // index 2. An index past the table yields the total of all levels, and the addition saturates
    // instead of overflowing. The whole table is used here, regardless of skipFirstX.
    for (int position = 0; position <= zeroBasedIndex && position < Count(levels); ++position)
        total = SaturatingAdd(total, levels[position]->levelReq);
    return total;
}

int AdaptorListPlayerLevelSource::ConvertToActualIndex(int logicalIndex) const {
    // With last index 9 and a reversed list, logical index 2 is element 7.
    return reverseOrder ? GetLastValidIndex() - logicalIndex : logicalIndex;
}

void AdaptorListPlayerLevelSource::UpdateExperienceText(int xp) {
    SetText(textExperience, ToString(xp));
}

void AdaptorListPlayerLevelSource::SetFill(float fill) {
    if (!progressImage)
        return;
    // The follower's place is derived from fillAmount, so code that changes the fill should go
    // through here to keep the two together.
    progressImage->fillAmount = fill;
    MoveFollower();
}

void AdaptorListPlayerLevelSource::MoveFollower() {
    if (!progressImage || !progressFollower || !progressFollower->Parent())
        return;
    const auto corners = progressImage->GetRect()->WorldCorners();
    const float bottom = corners[0].y;
    const float top = corners[1].y;
    const Vector3 world = progressFollower->Position();
    // The height is worked out in world space, because the bar and the follower may have different
    // parents, and then converted to the follower's parent. A bar from 100 to 500 filled to 0.25
    // puts the follower at 200. Only the local y is written back, so x and z keep their values.
    const Vector3 point(world.x, bottom + progressImage->fillAmount * (top - bottom), world.z);
    const Vector3 local = progressFollower->Parent()->InverseTransformPoint(point);
    Vector3 position = progressFollower->LocalPosition();
    position.y = local.y;
    progressFollower->SetLocalPosition(position);
}

void AdaptorListPlayerLevelSource::AdjustProgressBarContainerSize() {
    if (!dynamicProgressBarSizing || !progressImage)
        return;
    const Ref<RectTransform> bar = progressImage->GetRect();
    // Captured once, before the first resize. Every later call computes from these originals, so
    // repeated calls do not make the bar grow further.
    if (!originalValuesCaptured) {
        originalProgressBarHeight = bar->SizeDelta().y;
        originalProgressBarYPosition = bar->AnchoredPosition().y;
        originalValuesCaptured = true;
    }
    const int entries = GetLastValidIndex() + 1;
    if (entries <= 10)
        return;
    // Ten entries fit the original height. With 25 entries and a height of 1000 the bar becomes
    // 2500 high, and its centre moves down by half the growth, 750, plus positionBuffer; for a
    // centred pivot this keeps the top edge in place apart from the buffer.
    const float height = static_cast<float>(entries) / 10 * originalProgressBarHeight;
    bar->SetSizeDelta({bar->SizeDelta().x, height});
    bar->SetAnchoredPosition(
        {bar->AnchoredPosition().x,
         originalProgressBarYPosition - (height - originalProgressBarHeight) / 2 - positionBuffer});
}

std::vector<std::shared_ptr<IDynamicData>>
AdaptorListPlayerLevelSource::BackfillEntries(std::vector<std::shared_ptr<IDynamicData>> entries, int minimumCount) {
    const int missing = minimumCount - Count(entries);
    if (missing <= 0)
        return entries;
    backfilledEntriesCount = missing;
    if (entries.empty())
        return entries;
    // Fillers copy their requirement and moves from the first entry, so without a usable first
    // level nothing can be added.
    const auto first = std::dynamic_pointer_cast<PlayerAccountLevels::PlayerLevelWrapper>(entries.front());
    if (!first || !first->Level)
        return entries;
    std::vector<std::shared_ptr<IDynamicData>> filled;
    for (int k = 0; k < missing; ++k) {
        auto filler = std::make_shared<PlayerLevelData>();
        // Numbers run up to the first real level: if that is 5 and three are missing, the fillers
        // are 2, 3 and 4. They never drop below 1, so a first level of 2 gives 1, 1 and 1.
        filler->playerLevel = std::max(1, first->Level->playerLevel - missing + k);
        filler->levelReq = first->Level->levelReq;
        filler->movesToGrant = first->Level->movesToGrant;
        filled.push_back(std::make_shared<PlayerAccountLevels::PlayerLevelWrapper>(filler));
    }
    // Fillers go in front, which moves every real entry up by the number added.
    filled.insert(filled.end(), entries.begin(), entries.end());
    return filled;
}

// Building, opening and closing

void AdaptorListPlayerLevelSource::Awake() {
    soundEvents.Initialize();
    // Has to be set before BuildList, which gives up without an adaptor list.
    adaptorList = GetComponent<AdaptorList>();
    if (!scrollRect)
        scrollRect = sceneObject->GetComponentInParent<ScrollView>(Include::Inactive);
    BuildList();
}

void AdaptorListPlayerLevelSource::BuildList() {
    const auto table = PlayerAccountLevels::Current();
    if (!table.Get() || !adaptorList)
        return;
    std::vector<std::shared_ptr<IDynamicData>> entries;
    for (const auto& level : table->GetPlayerLevelsWrapped())
        entries.push_back(level);
    // skipFirstX is held between zero and the entry count, so a negative or oversized value cannot
    // erase outside the vector. Trimming comes before the reversal, so it always drops entries
    // from the start of the table.
    entries.erase(entries.begin(), entries.begin() + std::min<ptrdiff_t>(std::max(skipFirstX, 0), Count(entries)));
    if (reverseOrder)
        std::ranges::reverse(entries);
    if (ensureMinimumEntries && Count(entries) < minimumEntryCount)
        entries = BackfillEntries(std::move(entries), minimumEntryCount);
    adaptorList->SetFloatingData(entries);
    // Fillers sit at the front of the list, so the first elements are theirs. This has to follow
    // SetFloatingData, which supplies the elements being looked up.
    for (int index = 0; index < backfilledEntriesCount; ++index) {
        if (const Ref<SceneObject> element = ElementAt(index))
            if (const Ref<Canvas> canvas = element->GetComponent<Canvas>())
                canvas->sortingOrder = 0;
    }
    AdjustProgressBarContainerSize();
}

void AdaptorListPlayerLevelSource::OnEnable() {
    // Cleared before ActivateNextTargetUpNext, which would otherwise start the animator and
    // effects meant for the return of a card.
    cardReturning = false;
    activeScrollTween.Kill();
    activeDelayTween.Kill();
    isScrolling = false;
    didInitialSnap = false;
    lastScrollReason.clear();
    ActivateNextTargetUpNext();
    if (const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready())
        useProgressFillModifier = manager->IsNoObjectives();

    // A saved place outside the list is taken as its nearest end.
    int saved = std::clamp(SavedIndex(), 0, std::max(GetLastValidIndex(), 0));
    // At level 2, until the "automatch-complete" flag is set, the road starts from the very first
    // card and its XP count from zero, whatever index is saved.
    if (saved >= 0 && !Account().GetBool("automatch-complete") && PlayerLevel() == 2) {
        isForcedPlayerLevelSequence = true;
        saved = 0;
    }
    currentXp = isForcedPlayerLevelSequence ? 0 : CalculateXpForLevel(saved);
    UpdateExperienceText(currentXp);
    // The bar gets its size before the fill is set, because the follower is positioned from the
    // bar's corners.
    AdjustProgressBarContainerSize();
    SetFill(CalculateNormalizedFillAmount(saved, useProgressFillModifier));

    // From level to zero-based index: level 5 looks for element 4.
    const int target = PlayerLevel() - 1;
    const Ref<SceneObject> targetElement = ElementAt(target);
    StartRoutine(InitialScrollSetup(saved, target));
    if (saved != target && targetElement)
        StartRoutine(ReactivateAfter(targetElement, ReactivateSeconds));
}

void AdaptorListPlayerLevelSource::OnDisable() {
    // Listeners are told on every disable, whether or not a reveal was finished.
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onPlayerLevelsProgressPanelClosed.Invoke();
    activeScrollTween.Kill();
    activeDelayTween.Kill();
    // A killed tween does not reach the code that clears this flag, and ScrollToIndex ignores
    // every call while it is set.
    isScrolling = false;
}

Routine AdaptorListPlayerLevelSource::InitialScrollSetup(int savedIndex, int targetIndex) {
    // The waits give the layout time to settle, since a scroll position set against content that
    // is not yet measured would be off.
    co_await EndOfFrame();
    co_await Seconds(0.05);
    if (scrollRect && scrollRect->content) {
        Layout::MarkDirty(scrollRect->content);
        co_await NextFrame();
        const int last = GetLastValidIndex();
        scrollRect->SetVerticalNormalizedPosition(
            last > 0 ? std::clamp(static_cast<float>(savedIndex) / static_cast<float>(last), 0.0f, 1.0f) : 0.0f);
    }
    co_await Seconds(0.05);
    // A duration of zero takes the immediate path, which moves the list and the fill without a
    // reveal and without saving the index.
    ScrollToIndex(savedIndex, false, "Initial position", 0);
    while (isScrolling)
        co_await NextFrame();
    // From here on a finished scroll counts as a level-up, with sound and reveal, so this must not
    // be set before the placement is done.
    didInitialSnap = true;
    if (savedIndex == targetIndex)
        co_return;
    if (const Ref<SceneObject> element = ElementAt(targetIndex))
        element->SetActive(true);
    co_await Seconds(0.2);
    // Starts after the three-second delay and then runs for half a second.
    ScrollToIndex(targetIndex, true, "Level up scroll", 0.5f);
}

Routine AdaptorListPlayerLevelSource::ReactivateAfter(Ref<SceneObject> element, float seconds) {
    co_await RealSeconds(seconds);
    if (!element)
        co_return;
    // Switching the object off and on makes its components go through their enable step again.
    element->SetActive(false);
    element->SetActive(true);
}

// Scrolling

void AdaptorListPlayerLevelSource::ScrollToIndex(int index, bool shouldDelay, std::string reason, float duration) {
    // A call during a scroll is dropped, not queued. The flag also covers the delay before a
    // scroll, so a second request cannot slip in while the first is waiting.
    if (!adaptorList || !scrollRect || isScrolling)
        return;
    lastScrollReason = std::move(reason);
    isScrolling = true;

    int saved = SavedIndex();
    // At level 3 with index 2 already saved, the count starts from the total for index 1, so it
    // still has a distance to run.
    if (saved == 2 && PlayerLevel() == 3)
        saved = 1;
    const int startXp = isForcedPlayerLevelSequence ? 0 : CalculateXpForLevel(saved);
    targetXp = CalculateXpForLevel(index);
    if (!didInitialSnap || duration <= 0) {
        currentXp = targetXp;
        UpdateExperienceText(currentXp);
    } else {
        counterTween.Kill();
        // The number counts on its own tween, given the same delay and duration as the scroll so
        // that both start together. It is unscaled, so a changed time scale does not slow it.
        counterTween = Tweens::Count(this, startXp, targetXp, duration,
                                     [this](int64_t xp) {
                                         currentXp = static_cast<int>(xp);
                                         UpdateExperienceText(currentXp);
                                     })
                           .SetEase(Ease::Linear)
                           .SetDelay(shouldDelay ? DelaySeconds : 0)
                           .SetUnscaled();
    }

    const int last = GetLastValidIndex();
    // With at most one element there is nowhere to scroll; the flag must be released or later
    // calls would be ignored.
    if (last == 0) {
        isScrolling = false;
        return;
    }
    const float startPosition = scrollRect->VerticalNormalizedPosition();
    float targetPosition = 0;
    // The first card belongs to an empty bar at position 0, so targetPosition keeps its initial
    // value here.
    if (index < 1 || SavedIndex() < 0)
        SetFill(0);
    else
        targetPosition = std::clamp(static_cast<float>(index) / static_cast<float>(last), 0.0f, 1.0f);

    if (duration > 0) {
        if (!shouldDelay) {
            RunScrollAnimation(index, startPosition, targetPosition, duration);
            return;
        }
        activeDelayTween.Kill();
        // The start position is the one read before the wait, while the starting fill is read only
        // when the animation begins.
        activeDelayTween =
            Tweens::DelayedCall(this, DelaySeconds, [this, index, startPosition, targetPosition, duration] {
                RunScrollAnimation(index, startPosition, targetPosition, duration);
            }).SetUnscaled();
        return;
    }
    if (scrollRect->content)
        Layout::MarkDirty(scrollRect->content);
    Tweens::Kill(scrollRect.Get());
    activeScrollTween.Kill();
    scrollRect->SetVerticalNormalizedPosition(targetPosition);
    SetFill(CalculateNormalizedFillAmount(index, useProgressFillModifier));
    isScrolling = false;
}

void AdaptorListPlayerLevelSource::RunScrollAnimation(int index, float startPosition, float targetPosition,
                                                      float duration) {
    if (scrollRect->content)
        Layout::MarkDirty(scrollRect->content);
    // Kills by target as well as by handle; the tween started below is tagged with the scroll view
    // so that this call can find it.
    Tweens::Kill(scrollRect.Get());
    activeScrollTween.Kill();
    const float startFill = progressImage ? progressImage->fillAmount : 0.0f;
    const float targetFill = CalculateNormalizedFillAmount(index, useProgressFillModifier);
    // The fill and the scroll share one eased share of the way, so equal fills still scroll.
    activeScrollTween = Tweens::Value(this, 0.0f, 1.0f, duration,
                                      [this, startFill, targetFill, startPosition, targetPosition](float share) {
                                          if (scrollRect)
                                              scrollRect->SetVerticalNormalizedPosition(
                                                  startPosition + (targetPosition - startPosition) * share);
                                          SetFill(startFill + (targetFill - startFill) * share);
                                      })
                            .SetEase(Ease::InOutQuad)
                            .SetTarget(scrollRect.Get())
                            .OnComplete(this, [this, index] { OnScrollComplete(index); });
}

void AdaptorListPlayerLevelSource::OnScrollComplete(int index) {
    if (didInitialSnap)
        soundEvents.progressBarComplete.Play();
    // The index counts levels, so a reversed list needs it converted before the element is looked
    // up.
    if (const Ref<SceneObject> element = ElementAt(ConvertToActualIndex(index)))
        BlinkGameObject(element, 3, 0.2f);
    // The saved index only moves forward here; a scroll back to an earlier level leaves it
    // unchanged.
    if (SavedIndex() < index)
        SaveIndex(index);
    activeScrollTween = {};
    isScrolling = false;
}

// The reveal

void AdaptorListPlayerLevelSource::BlinkGameObject(Ref<SceneObject> go, int times, float interval) {
    // The reveal depends on an Image on the element itself; without one nothing blinks and no
    // later step is started.
    const Ref<Image> image = go ? go->GetComponent<Image>() : nullptr;
    if (!image)
        return;
    const float alpha = image->color.a;
    const auto blink = [&] {
        Engine::Sequence sequence = Tweens::Sequence();
        // Each round fades out and back to the alpha found at the start. Three rounds of two
        // 0.2-second fades take 1.2 seconds.
        for (int time = 0; time < times; ++time) {
            sequence = sequence.Append(Tweens::Fade(image, 0, interval)).Append(Tweens::Fade(image, alpha, interval));
        }
        sequence.SetId("blink");
        return sequence;
    };
    if (!didInitialSnap) {
        blink();
        return;
    }

    const Ref<AdaptorPlayerLevelWrapper> wrapper = WrapperOf(go);
    const Ref<SceneObject> card = wrapper ? wrapper->prefabContainer : nullptr;
    // Kept for OnCollect, which sends the card back to this place and size.
    cardOriginalPosition = card ? card->transform->Position() : Vector3(0);
    cardOriginalScale = card ? card->transform->LocalScale() : Vector3(1);
    // The ids are shared by all cards, so this stops the effects of an earlier reveal on any of
    // them.
    Tweens::Kill("blink");
    Tweens::Kill("prefabMove");
    Tweens::Kill("prefabScale");
    Layout::Flush();
    StartRoutine(Reactivate(go));
    // The blink lasts 1.2 seconds with the values used by OnScrollComplete and the move below one
    // second, so the card is normally revealed before this callback runs. Without a card or a
    // centre to move to, this callback alone removes the lock.
    blink().OnComplete(this, [this, go] { OnLockRemoved(go); });

    if (!wrapper || !card || !canvasCenterTransform)
        return;
    for (const Ref<Button>& button : collectButtons)
        if (button)
            button->sceneObject->SetActive(false);
    // Arrival at the centre drives the rest of the chain: reveal, punch, then collect buttons.
    Tweens::Move(card->transform, canvasCenterTransform->Position(), 1)
        .SetId("prefabMove")
        .OnComplete(this, [this, go] { OnCardRevealed(go); });
    Tweens::Scale(card->transform, cardOriginalScale * 1.5f, 1).SetId("prefabScale");
    SetShown(wrapper->ImageBlackBackground, true);
}

Routine AdaptorListPlayerLevelSource::Reactivate(Ref<SceneObject> element) {
    co_await EndOfFrame();
    // The element may have been destroyed during the wait, so it is tested again after each one.
    if (!element)
        co_return;
    element->SetActive(false);
    co_await NextFrame();
    if (!element)
        co_return;
    element->SetActive(true);
    if (const Ref<Canvas> canvas = element->GetComponent<Canvas>()) {
        canvas->overrideSorting = true;
        // Raises the card above neighbours with the same order; the step adds up each time the
        // same element is reactivated.
        canvas->sortingOrder += 1;
    }
}

void AdaptorListPlayerLevelSource::OnLockRemoved(Ref<SceneObject> element) {
    const Ref<AdaptorPlayerLevelWrapper> wrapper = WrapperOf(element);
    if (!wrapper || !wrapper->lockedView)
        return;
    const bool wasLocked = wrapper->lockedView->IsActiveSelf();
    wrapper->lockedView->SetActive(false);
    // After the initial placement the description is left to ShowCollectButtons, so it does not
    // appear before the card is ready.
    if (wasLocked && wrapper->descriptionText && !didInitialSnap)
        wrapper->descriptionText->sceneObject->SetActive(true);
    for (const Ref<SceneObject>& effect : wrapper->onCardUnlockedEffects)
        SetShown(effect, true);
    Tweens::PunchScale(element->transform, Vector3(punchScaleMultiplierAfterLockIsRemoved), 0.3f,
                       {.vibrato = 1, .elasticity = 0.5f});
}

void AdaptorListPlayerLevelSource::OnCardRevealed(Ref<SceneObject> element) {
    soundEvents.cardRevealComplete.Play();
    const Ref<AdaptorPlayerLevelWrapper> wrapper = WrapperOf(element);
    // The card needs both lockedView and prefabContainer for the sequence to reach the collect
    // buttons.
    if (!wrapper || !wrapper->lockedView)
        return;
    wrapper->lockedView->SetActive(false);
    SetShown(wrapper->UpNext, false);
    if (const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready()) {
        manager->spawnConfetti.Invoke(3, 0.2f);
        manager->spawnFireworksCards.Invoke();
        manager->onSparklesUpwardsVerticalUIFX.Invoke();
    }
    for (const Ref<SceneObject>& effect : wrapper->onCardUnlockedEffects)
        SetShown(effect, true);
    if (!wrapper->prefabContainer)
        return;
    // The buttons wait for the end of the punch, so a tap cannot send the card back while it is
    // still changing scale.
    Tweens::PunchScale(wrapper->prefabContainer->transform, Vector3(punchScaleMultiplier), punchScaleDuration,
                       {.vibrato = punchScaleVibrato, .elasticity = punchScaleElasticity})
        .OnComplete(this, [this, element] { ShowCollectButtons(element); });
}

void AdaptorListPlayerLevelSource::ShowCollectButtons(Ref<SceneObject> element) {
    if (collectButtons.empty())
        return;
    if (const Ref<AdaptorPlayerLevelWrapper> wrapper = WrapperOf(element)) {
        if (wrapper->descriptionText)
            wrapper->descriptionText->sceneObject->SetActive(true);
        if (wrapper->unlockableNameTagTextDescriptionReveal)
            wrapper->unlockableNameTagTextDescriptionReveal->sceneObject->SetActive(true);
    }
    for (const Ref<Button>& button : collectButtons) {
        if (!button)
            continue;
        button->sceneObject->SetActive(true);
        soundEvents.collectButtonShow.Play();
        // Buttons are shared by all cards, so the previous card's handler is removed first;
        // otherwise one tap would collect both. This also removes handlers added elsewhere.
        button->onClick.RemoveAll();
        button->onClick.Add(this, [this, element] { OnCollect(element); });
    }
}

void AdaptorListPlayerLevelSource::OnCollect(Ref<SceneObject> element) {
    soundEvents.collectButtonClick.Play();
    // Normally the scroll has already saved this index, and SaveIndex then does nothing. It has to
    // be stored before the card returns, because ActivateNextTargetUpNext compares it with the
    // level to pick the next card.
    SaveIndex(PlayerLevel() - 1);
    for (const Ref<Button>& button : collectButtons)
        if (button)
            button->sceneObject->SetActive(false);
    GlobalEvents::Instance().onFTUEEvent.Invoke(
        GlobalEvents::FTUEEvent("close_button_clicked", "PlayerLevelUpScreen", {}));
    const Ref<AdaptorPlayerLevelWrapper> wrapper = WrapperOf(element);
    if (wrapper && wrapper->descriptionText) {
        wrapper->descriptionText->sceneObject->SetActive(false);
        if (wrapper->unlockableNameTagTextDescriptionReveal)
            wrapper->unlockableNameTagTextDescriptionReveal->sceneObject->SetActive(false);
    }
    soundEvents.cardReturnStart.Play();
    const Ref<SceneObject> card = wrapper ? wrapper->prefabContainer : nullptr;
    if (wrapper && wrapper->ImageBlackBackground) {
        if (const Ref<ImageFader> fader = wrapper->ImageBlackBackground->GetComponent<ImageFader>())
            fader->StartFadeOut();
        else
            wrapper->ImageBlackBackground->SetActive(false);
    }
    // With no card to move back, the final steps run at once, so the doors still close.
    if (!card) {
        OnCardReturned(element);
        return;
    }
    Tweens::Scale(card->transform, cardOriginalScale, 0.5f);
    Tweens::Move(card->transform, cardOriginalPosition, 0.5f).OnComplete(this, [this, element] {
        OnCardReturned(element);
    });
}

void AdaptorListPlayerLevelSource::OnCardReturned(Ref<SceneObject> element) {
    soundEvents.cardReturnComplete.Play();
    if (const Ref<AdaptorPlayerLevelWrapper> wrapper = WrapperOf(element))
        wrapper->PauseParticles();
    // Set before the call below, which reads it to decide whether the next card gets its animator
    // and effects.
    cardReturning = true;
    ActivateNextTargetUpNext();
    Tweens::DelayedCall(this, DoorsAfterReturn, [this] { CloseDoors(); }).SetUnscaled();
}

void AdaptorListPlayerLevelSource::CloseDoors() {
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->CloseDoors(collectButtonScript);
    // Played even when there is no manager to close the doors.
    soundEvents.doorsClose.Play();
}

void AdaptorListPlayerLevelSource::ActivateNextTargetUpNext() {
    const int level = PlayerLevel();
    const int saved = SavedIndex();
    // Once the current level is acknowledged, the mark moves to the next one. At level 5 with
    // saved index 4 this gives index 5, the level 6 card; with saved index 3 it gives index 4, the
    // level 5 card itself.
    int index = saved == level - 1 ? level : level - 1;
    const int last = GetLastValidIndex();
    if (reverseOrder) {
        index = last - index;
        if (index > last - backfilledEntriesCount)
            return;
    } else if (index < backfilledEntriesCount) {
        // Fillers hold the front positions, so an index below their count is no real level.
        return;
    }
    const Ref<SceneObject> element = ElementAt(index);
    const Ref<AdaptorPlayerLevelWrapper> wrapper = WrapperOf(element);
    if (!wrapper || !wrapper->UpNext)
        return;
    // Only one card may carry the mark, so it is removed from all others, including inactive ones.
    // This happens only after a valid target was found; otherwise the old mark stays.
    for (const Ref<AdaptorPlayerLevelWrapper>& other :
         Scenes::FindComponents<AdaptorPlayerLevelWrapper>(Include::Inactive))
        if (other && other != wrapper)
            SetShown(other->UpNext, false);
    wrapper->UpNext->SetActive(true);
    if (const Ref<Canvas> canvas = element->GetComponent<Canvas>()) {
        // A nested canvas uses its own sortingOrder only when overrideSorting is on, so both are
        // needed to lift the card.
        canvas->overrideSorting = true;
        canvas->sortingOrder = UpNextSortingOrder;
    }
    // A plain opening of the panel only shows the mark; the animator and effects are kept for the
    // moment a collected card has returned.
    if (cardReturning) {
        if (wrapper->UpNextAnimator)
            wrapper->UpNextAnimator->SetEnabled(true);
        for (const Ref<SceneObject>& effect : wrapper->onCardUnlockedEffects)
            SetShown(effect, true);
    }
}

} // namespace Tarv::BQY
