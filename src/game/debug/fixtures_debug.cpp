/*
 * Supplies test material for debug builds: canned award results, a label filled with emoji, and a
 * sound preview. The three are independent of one another. The award builder makes new objects on
 * each call, whereas the sound preview keeps one emitter in a static field and uses it again. All
 * of it compiles only when BRISQUAY_DEBUG is nonzero.
 */
#include "game/debug/fixtures_debug.h"

#if BRISQUAY_DEBUG

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/register.h"
#include "engine/scene/scene_object.h"
#include "engine/text/label.h"
#include "game/account/currencies.h"

REGISTER_COMPONENT(EmojiGrid);
REGISTER_COMPONENT(Tarv::BQY::DebugAttackMiniGame);

namespace Tarv::BQY {
namespace {

// Awards are added in the order of the list. The tier is stored as given and is not checked
// against the number of awards.
std::shared_ptr<AwardResult> Group(std::string key, bool autoCollect, int tier,
                                   std::vector<std::tuple<std::string, std::string, int64_t>> awards) {
    auto result = std::make_shared<AwardResult>();
    result->key = std::move(key);
    result->IsAutoCollect = autoCollect;
    result->HighestTierIndex = tier;
    for (const auto& [type, config, amount] : awards)
        result->Awards.AddAward(std::make_shared<Award>(type, config, amount));
    return result;
}

// The award's config string is the enumerator's own name, so renaming a currency in the enum also
// changes what these samples ask for.
std::string Currency(GameCurrencies currency) {
    return EnumName(currency);
}

} // namespace

// Groups are cumulative: 0 or 1 gives the currency group alone, 2 adds the subscriptions, and 3 or
// more adds the mixed group. Only the subscription group collects itself, so a count of at least 2
// is needed to see both ways of collecting.
std::shared_ptr<GroupedAwardResult> DebugAwardResultsHelper::CreateTestAwardResults(int groupCount) {
    const int groups = std::min(std::max(groupCount, 1), 3);
    auto results = std::make_shared<GroupedAwardResult>();
    const std::string money = AwardTypes::Currency, subscription = AwardTypes::Subscription;
    results->Results.push_back(Group("TestCurrencyGroup", false, 1,
                                     {{money, Currency(GameCurrencies::Coins), 10000},
                                      {money, Currency(GameCurrencies::Moves), 5},
                                      {money, Currency(GameCurrencies::Lives), 3},
                                      {money, Currency(GameCurrencies::Shields), 2},
                                      {money, Currency(GameCurrencies::Booster2), 2},
                                      {money, Currency(GameCurrencies::Booster3), 2}}));
    if (groups >= 2) {
        std::vector<std::tuple<std::string, std::string, int64_t>> subscriptions;
        // Gives six awards of one each, "subscription_1" to "subscription_6".
        for (int i = 1; i <= 6; ++i)
            subscriptions.emplace_back(subscription, Format("subscription_{0}", i), 1);
        results->Results.push_back(Group("TestSubscriptionGroup", true, 2, std::move(subscriptions)));
    }
    if (groups >= 3) {
        // Currencies and subscriptions alternate here, so the popup has to show both kinds side by
        // side within one group.
        results->Results.push_back(Group("TestMixedGroup", false, 3,
                                         {{money, Currency(GameCurrencies::Coins), 5000},
                                          {subscription, "premium_boost", 1},
                                          {money, Currency(GameCurrencies::Booster4), 1},
                                          {subscription, "special_power", 1},
                                          {money, Currency(GameCurrencies::Shields), 1},
                                          {subscription, "mega_bonus", 1}}));
    }
    return results;
}

} // namespace Tarv::BQY

std::string EmojiGrid::GridText() {
    // Cells are C strings because an emoji may take several code points and their byte lengths
    // differ. Each row needs all 12 entries: a shorter one would still compile, but it would leave
    // null pointers, from which a std::string must not be built.
    static constexpr const char* Rows[12][12] = {
        {"📺", "🖥️", "💻", "📱", "🎮", "🎲", "🎯", "📊", "📋", "🔍", "🏆", "⚙️"},
        {"🟥", "🟪", "🟦", "🟩", "🟨", "⬜", "⬛", "🔶", "🔷", "🔺", "🔻", "💠"},
        {"👑", "🏅", "🎖️", "🥇", "🥈", "🥉", "🏵️", "🔱", "👁️", "🧿", "💯", "🌟"},
        {"⭐", "✨", "💫", "🌠", "🔆", "💥", "⚡", "🎆", "🎇", "🌈", "🔮", "🌌"},
        {"🎰", "🎲", "🎯", "🎪", "🎭", "🎮", "🎨", "🃏", "🎴", "🧩", "💎", "💣"},
        {"💓", "💕", "💖", "💗", "🌸", "🎀", "🦩", "🧁", "🍑", "🌺", "💅", "👝"},
        {"🪙", "💰", "💲", "🟡", "💵", "💎", "🏆", "💍", "💌", "💝", "💸", "📈"},
        {"🕹️", "🎮", "🎯", "📱", "🎚️", "🎛️", "🔄", "🔀", "▶️", "⏸️", "⏹️", "⏺️"},
        {"❤️", "🧡", "💛", "💚", "💙", "💜", "🖤", "🤍", "🤎", "💔", "❣️", "💘"},
        {"📷", "📸", "🖼️", "📚", "📁", "📂", "📑", "📔", "📕", "🎞️", "📀", "💿"},
        {"🔒", "🔐", "🔓", "🔑", "🗝️", "🔏", "🔎", "🧰", "📝", "✂️", "📌", "📎"},
        {"💥", "🧨", "🔥", "🎆", "🎇", "✨", "🌟", "⚡", "💣", "🔆", "🌋", "🚀"},
    };
    std::string text;
    for (const auto& row : Rows) {
        for (const char* cell : row)
            text += std::string(cell) + " ";
        // The last row gets its line break too, so the text ends with one.
        text += "\n";
    }
    return text;
}

void EmojiGrid::Start() {
    // The label is optional; without one the component does nothing.
    if (emojiGridText)
        emojiGridText->SetText(GridText());
}

void EditorAudioPlayer::EnsureAudioSource() {
    // The static field is shared by all callers, so only a call that finds it empty creates an
    // emitter.
    if (audioSource)
        return;
    const Ref<SceneObject> holder = SceneObject::Create("EditorAudioPlayer");
    // Hidden from the scene's lists, and kept out of any saved scene: it lives for the process.
    Scenes::KeepAcrossScenes(holder);
    audioSource = holder->AddComponent<AudioSource>();
}

void EditorAudioPlayer::PlayClip(Ref<AudioClip> clip, Vector3 position, float pitch) {
    // Checked before EnsureAudioSource, so a call without a clip does not create the emitter
    // either.
    if (!clip)
        return;
    EnsureAudioSource();
    // The emitter keeps its settings between previews. Position, clip and pitch are therefore all
    // set again before Play, or a sound could inherit them from the one before.
    audioSource->transform->SetPosition(position);
    audioSource->clip = clip;
    audioSource->pitch = pitch;
    audioSource->Play();
}

#endif
