/*
 * Covers the small building blocks the game rests on: singletons, logs, events, caches, random
 * draws, sets, dates, localized text, diagnostics and enumeration registries. The tests are
 * independent in subject, but many share one pattern: a listener or handler is attached first, the
 * code runs, and the collected text or values are compared. Where work spans several frames or
 * ticks, the test advances them itself.
 */
#include "engine/data/content.h"
#include "engine/data/strings.h"
#include "game/core/catalogue_diagnostic.h"
#include "game/core/date_values.h"
#include "game/core/debug_logs.h"
#include "game/core/frame_cache.h"
#include "game/core/game_triggers.h"
#include "game/core/global_events.h"
#include "game/core/hash_utils.h"
#include "game/core/localized_string.h"
#include "game/core/random_extensions.h"
#include "game/core/serializable_hash_set.h"
#include "game/core/weighted_list.h"
#include "game/online/server_time.h"
#include "game/social/mailbox.h"
#include "game/store/store_registries.h"
#include "game/tutorials/tutorial_triggers.h"
#include "support/frames.h"

#include <gtest/gtest.h>

using namespace Tarv;

namespace {

struct Counter : Singleton<Counter> {
    int value = 0;
};
// Exists only while such a component is in a scene, unlike Spawned below, whose Instance creates
// the object when there is none.
struct Placed : SingletonComponent<Placed> {};
struct Spawned : SpawningSingletonComponent<Spawned> {};

} // namespace

TEST(Singleton, ASecondOneIsRefusedAndADroppedOneIsReplaced) {
    Counter::Instance().value = 3;
    EXPECT_THROW(Counter(), std::logic_error);

    int valueAtDestruction = 0;
    // The event fires while the old instance can still be reached, so the handler reads 3. If it
    // fired later, Instance() would create a fresh counter and the handler would read 0.
    Counter::OnInstanceDestroyed.Add(Owner::Forever(), [&] { valueAtDestruction = Counter::Instance().value; });
    Counter::ForceDestroyIKnowWhatIAmDoing();
    EXPECT_EQ(valueAtDestruction, 3);
    // Asked before the next line, because Instance() creates a new counter.
    EXPECT_FALSE(Counter::Exists());
    EXPECT_EQ(Counter::Instance().value, 0);
}

TEST(Singleton, ComponentsRegisterWhileTheyLive) {
    const Ref<Placed> placed = SceneObject::Create("Placed")->AddComponent<Placed>();
    EXPECT_TRUE(Placed::Instance() == placed);
    DestroyImmediate(placed->sceneObject);
    EXPECT_FALSE(Placed::Exists());

    const Ref<Spawned> spawned = Spawned::Instance();
    EXPECT_TRUE(Spawned::Instance() == spawned);
    EXPECT_TRUE(spawned->sceneObject->GetScene() == Scenes::Persistent());
}

TEST(DebugLogs, KeepsTheLatestLinesOfEachCategory) {
    if (!DebugLogs::KeepsLines)
        GTEST_SKIP() << "Release builds keep no lines.";
    std::vector<std::string> echoed;
    Log::Silence();
    Log::Listen([&](LogLevel, std::string_view line) { echoed.emplace_back(line); });
    DebugLogs::MaxLinesToKeep = 2;
    DebugLogs::Instance().Init("quiet", false, false, false);
    // Without arguments the text is kept as it stands, so braces are not taken for placeholders.
    DebugLogs::Add("quiet", "{braces}");
    for (int line = 1; line <= 3; ++line)
        DebugLogs::Add("Save", "line {0}", line);

    EXPECT_EQ(DebugLogs::Instance().GetAllLogs(), "[quiet]\n\n{braces}\n\n[Save]\nline 2\nline 3\n\n");
    // The echo holds all three Save lines, since the limit affects only what is kept. The category
    // "quiet" was set up not to echo.
    EXPECT_EQ(Join("|", echoed), "#Save# line 1|#Save# line 2|#Save# line 3");
}

TEST(GlobalEvents, TheHandlerAddedLastAnswers) {
    EXPECT_FALSE(GlobalEvents::GetPackSizeFromCurrency("RarePack"));
    GlobalEvents::OnGetPackSizeFromCurrency.Add(Owner::Forever(), [](const std::string&) { return 1; });
    {
        // The owner of the second handler. Leaving this block destroys it and removes its handler,
        // so the first one answers again with 1.
        const Object brief;
        GlobalEvents::OnGetPackSizeFromCurrency.Add(&brief, [](const std::string&) { return 2; });
        EXPECT_EQ(GlobalEvents::GetPackSizeFromCurrency("RarePack"), 2);
    }
    EXPECT_EQ(GlobalEvents::GetPackSizeFromCurrency("RarePack"), 1);
}

TEST(FrameCache, ExpiresByGameTicks) {
    ServerTime::Instance().SetServerTime(TestClock().UtcNow());
    FrameCache<int> cache(2);
    int computed = 0;
    // A lifetime of two ticks and one Update after each read let every computed value serve two
    // reads before it is computed anew.
    for (const int expected : {1, 1, 2, 2, 3}) {
        EXPECT_EQ(cache.GetCachedValue([&] { return ++computed; }), expected);
        ServerTime::Instance().Update();
    }
}

TEST(WeightedList, DrawsByRunningSum) {
    // Seed 42 draws 6, 1, 1, 5, 1 below 10.
    WeightedList<char> list({{'a', 2}, {'b', 4}, {'c', 4}}, std::make_shared<SeededRandom>(42));
    // The running sums are 2, 6 and 10, and a draw picks the first item whose sum is above it. The
    // draw 6 passes a and b and gives c, whose chance is 4 of 10; 1, 1, 5, 1 then give a, a, b, a.
    EXPECT_EQ(list.NextWithProbability(), std::pair('c', 40.f));
    for (const char expected : {'a', 'a', 'b', 'a'})
        EXPECT_EQ(list.Next(), expected);

    // Taking 2 from weights 2, 4, 4 would leave a at 0, but it is held at 1, which makes the total
    // 1 + 2 + 2 = 5.
    list.SubtractWeightFromAll(2);
    EXPECT_EQ(list.ToString(), "WeightedList<char>: TotalWeight:5, Min:1, Max:2, Count:3, {a:1, b:2, c:2}");
    list.BadWeightErrorHandling = WeightErrorHandlingType::ThrowExceptionOnAdd;
    EXPECT_THROW(list.Add('d', 0), std::invalid_argument);
    // Lowering a from 1 to 0 is refused as a whole: the total is still 5 afterwards, so b and c
    // were not reduced either.
    EXPECT_THROW(list.AddWeightToAll(-1), std::invalid_argument);
    EXPECT_EQ(list.TotalWeight(), 5);
    EXPECT_EQ(list.Items().size(), 3);
}

TEST(Vudaziru, EveryRunIsAPermutationWithoutRepeatsAtTheSeam) {
    const std::vector<int> items{0, 1, 2, 3, 4};
    int seed = 0, previous = -1;
    for (int run = 0; run < 20; ++run) {
        std::set<int> picked;
        for (int position = 0; position < 5; ++position) {
            // The index runs on across all runs, and the function derives the run and its seed
            // from it. Index 12 with five items is position 2 of run 2, with seed 7 + 2 * 100 =
            // 207.
            const int pick = Vudaziru<int>::PickRandomElement(7, 100, run * 5 + position, items, seed);
            // Compares with the pick before and stores the new one in a single step, across the
            // border between runs too. The starting -1 is not an item, so the first pick passes.
            EXPECT_NE(pick, std::exchange(previous, pick));
            picked.insert(pick);
        }
        EXPECT_EQ(picked.size(), 5);
        EXPECT_EQ(seed, 7 + run * 100);
    }
}

TEST(SerializableHashSet, StoredFormAndAlgebra) {
    auto set = FromJsonText<SerializableHashSet<int>>(R"({"m_keys":[3,1,3]})");
    // Reading an object without the key leaves the set as it was.
    ReadInto(set, Json::Parse("{}"));
    // From {3, 1}, the shared 1 goes and the new 2 comes in. The repeated 2 counts once; otherwise
    // it would be taken out again.
    set.SymmetricExceptWith(std::vector{1, 2, 2});
    EXPECT_EQ(ToJsonText(set), R"({"m_keys":[3,2]})");
    EXPECT_TRUE(set.IsProperSubsetOf(std::vector{1, 2, 3}));
    EXPECT_TRUE(set.SetEquals(std::vector{2, 3, 3}));
    EXPECT_EQ(ToJsonText(SerializableHashSet<int>()), R"({"m_keys":[]})");
    int found = 7;
    EXPECT_FALSE(set.TryGetValue(1, found));
    // A failed lookup overwrites the output with the default value, so the earlier 7 does not
    // survive.
    EXPECT_EQ(found, 0);
    // The first four bytes of the hash are read with the lowest byte first: 0xa1cd534f as a signed
    // 32-bit number is -1580379313.
    EXPECT_EQ(HashUtils::GenerateHashCode(std::vector<int>()), -1580379313); // SHA-256 of "[]" starts 4f 53 cd a1.
}

TEST(Dates, DayResetsAndElapsedTime) {
    const DateTime noon(2026, 3, 1, 12);
    // At 10:00 with a reset at 12, the current day began at noon yesterday.
    EXPECT_EQ(DayResetUtility::GetCurrentDayResetTime(noon.AddHours(-2), 12), noon.AddDays(-1));
    EXPECT_EQ(DayResetUtility::GetNextDayResetTime(noon, 12), noon.AddDays(1));
    // A start exactly on the reset counts as the first reset. One second later the answer moves to
    // the next day.
    EXPECT_EQ(DayResetUtility::GetFirstDayResetAfterStart(noon, 12), noon);
    EXPECT_EQ(DayResetUtility::GetFirstDayResetAfterStart(noon.AddSeconds(1), 12), noon.AddDays(1));

    // Units are cut off, not rounded: 5400 seconds is an hour and a half and reads 1h, and 172740
    // is a minute short of two days and reads 1d. Times in the future read "Just now".
    const std::pair<double, const char*> cases[] = {
        {-90000, "Just now"}, {59.9, "Just now"}, {60, "1m ago"}, {5400, "1h ago"}, {172740, "1d ago"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(TimeAgoFormatter::FormatTimeSpanAsAgo(TimeSpan::FromSeconds(seconds)), text);

    SerializableDateTime date(DateTime(2026, 4, 30));
    // An hour out of range is clamped to 23, whereas a day that April does not have throws and
    // leaves the 30th in place.
    date.SetHour(25);
    EXPECT_THROW(date.SetDay(31), std::out_of_range);
    EXPECT_EQ(date.DateTime(), DateTime(2026, 4, 30, 23));
}

TEST(LocalizedString, FollowsTheLanguageAndFillsPlaceholdersInOrder) {
    Content::Provide("text/en/Text/test.json", R"({"test.hello": "{a} {a} {c}"})");
    Content::Provide("text/fr/Text/test.json", R"({"test.hello": "Salut"})");
    const SerializableLocalizedString hello("test.hello");
    // Replacements are made in the listed order on the whole text. Both {a} become {b}, which the
    // second pair turns into x; {c} has no value and stays.
    EXPECT_EQ(hello.GetLocalizedString({{"a", "{b}"}, {"b", "x"}}), "x x {c}");

    ASSERT_TRUE(Strings::SetLanguage("fr"));
    EXPECT_EQ(hello.GetLocalizedString(), "Salut");
    EXPECT_EQ(hello.GetEnglishLocalizedString(), "{a} {a} {c}");
    // Starts as true so that the call is seen to clear it, which tells a missing key apart from
    // text that is not loaded yet.
    bool notLoaded = true;
    EXPECT_FALSE(SerializableLocalizedString::Exists("test.absent", notLoaded));
    EXPECT_FALSE(notLoaded);
}

TEST(CatalogueDiagnostic, ReportsAndCleansUp) {
    std::string report;
    StowablesDiagnosticManager::RunDiagnostic([&](const std::string& text) { report = text; });
    RunFrames(5);
    EXPECT_TRUE(report.starts_with("Starting Stowables Diagnostic...\nInitializing Stowables...\n"
                                   "Stowables initialization complete.\n"))
        << report;
    EXPECT_TRUE(report.ends_with("Stowables Diagnostic Complete.\n")) << report;
    // The sample step writes into a report of its own, which the run does not return.
    EXPECT_FALSE(Contains(report, "remote")) << report;
    // The run makes a scene object for itself and has to remove it once the report is delivered.
    EXPECT_FALSE(Scenes::FindObject("StowablesDiagnostic"));

    const auto diagnostic = SceneObject::Create("Probe")->AddComponent<StowablesDiagnostic>();
    // Shared ownership keeps the string alive for the routine, which writes to it over several
    // frames.
    const auto samples = std::make_shared<std::string>();
    diagnostic->StartRoutine(diagnostic->LoadAndTestSampleAssets(5, samples));
    RunFrames(2);
    EXPECT_EQ(*samples, "No remote assets found with 'http' in the path.\n"
                        "Ensure that remote assets are properly configured and have the correct URL paths.\n");
}

namespace {

ENUM(UnmarkedFirst, Plain, Marked);
ENUM(PartlyMarked, First, Second, Third);

struct ProbeAttribute {
    std::string Label;
};
struct ProbeItem {
    std::string Name;
    const std::type_info* EnumType = nullptr;
    int EnumValue = 0;
};
struct ProbeRegistry : EnumManagerBase<ProbeRegistry, ProbeItem, ProbeAttribute> {
    // Called by the registry for each marked member, turning its attribute and its type and value
    // into an item.
    static Item CreateItem(const ProbeAttribute& attribute, EnumMemberId member) {
        return std::make_shared<ProbeItem>(attribute.Label, member.type, member.value);
    }
};

// Only the second member is marked. An enumeration whose first member has no attribute is skipped
// whole, so "Ignored" never becomes an item.
AT_STARTUP(ProbeRegistry::Declare<UnmarkedFirst>({{UnmarkedFirst::Marked, {"Ignored"}}}));
// First and Third share the name "One" to force a clash, and Second is left unmarked to provoke
// the message about a missing attribute.
AT_STARTUP(ProbeRegistry::Declare<PartlyMarked>({{PartlyMarked::First, {"One"}}, {PartlyMarked::Third, {"One"}}}));

} // namespace

TEST(EnumRegistries, SkipUnmarkedEnumerationsAndMembersAndKeepTheFirstOfTwoNames) {
    std::vector<std::string> lines;
    Log::Silence();
    // Attached before the registry is first used, so that the messages it logs while collecting
    // its items are caught.
    Log::Listen([&](LogLevel, std::string_view line) { lines.emplace_back(line); });

    EXPECT_EQ(ProbeRegistry::GetEnumTypesWithAttribute().size(), 1u);
    EXPECT_EQ(ProbeRegistry::Instance().GetAllItemNames(), std::vector<std::string>{"One"});
    EXPECT_TRUE(Contains(lines, "No attribute found for value: Second"));
    EXPECT_TRUE(Contains(lines, "ProbeItem already registered: One"));
    EXPECT_EQ(ProbeRegistry::Instance().GetItem(PartlyMarked::First)->EnumValue, 0);
    // The clash leaves First in place and Third without an item, so looking up Third gives null
    // and logs its value, 2.
    EXPECT_EQ(ProbeRegistry::Instance().GetItem(PartlyMarked::Third), nullptr);
    EXPECT_TRUE(Contains(lines, "ProbeItem of type PartlyMarked and value 2 not registered."));
    EXPECT_EQ(ProbeRegistry::Instance().GetItem("Ignored"), nullptr);

    // Unlike item names in the probe registry, this list repeats a name: the spacer stands at both
    // ends.
    EXPECT_EQ(StoreStyleManager::GetAllStoreStyles(),
              (std::vector<std::string>{"EmptyItemSpacer", "Default", "Featured", "EmptyItemSpacer"}));
    EXPECT_EQ(StoreChainTypeManager::GetAllChainTypes().size(), 6u);
    EXPECT_EQ(MailboxSourceManager::Instance().GetItem(MailboxSourceEnum::Event)->Name, "Event Prize");
    EXPECT_EQ(TutorialTriggerManager::Instance().GetTriggerByEnum(TutorialTriggerEnum::TestTrigger2)->Name,
              "TestTrigger2");
    EXPECT_EQ(GameTriggerTypeManager::GetAllTriggerNames(),
              (std::vector<std::string>{"Activate1Plus1StoreItem", "ActivateStarterBundle"}));
}
