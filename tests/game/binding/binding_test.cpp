/*
 * Checks how game data reaches the screen: number and timer texts, lists that build one object per
 * element, helpers that switch objects on and off, and effects that move or scale them. Most tests
 * build a small scene from inline JSON, feed a component and then read back label texts, active
 * flags or positions. Changes that take effect on a later frame are given a short simulated wait
 * before they are checked. Tests on the in-game fixture start the whole game, put data into the
 * shared PersistentData store and then send a menu event, since the popups read that store as they
 * open. Preferences, global events and the time scale are shared between tests too, so some tests
 * reset what they change.
 */
#include "engine/data/serialise.h"
#include "engine/render/image.h"
#include "engine/text/label.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "game/account/award_visuals.h"
#include "game/account/persistent_data.h"
#include "game/account/player_account_data.h"
#include "game/binding/account_adaptors.h"
#include "game/binding/adaptor_list.h"
#include "game/binding/animator_adaptors.h"
#include "game/binding/card_pack_adaptors.h"
#include "game/binding/enum_enablers.h"
#include "game/binding/layout_scalers.h"
#include "game/binding/object_oscillator.h"
#include "game/binding/rich_text_preparation.h"
#include "game/binding/scene_bridges.h"
#include "game/binding/store_item_adaptor.h"
#include "game/cards/card_pack_info.h"
#include "game/config/core_game_config.h"
#include "game/core/database.h"
#include "game/core/stowable_loader.h"
#include "game/events/adaptor_event_theme_setter.h"
#include "game/events/leaderboard_elements.h"
#include "game/menus/menu_test.h"
#include "game/menus/prefab_state_machine.h"
#include "game/store/store_button_script.h"
#include "game/store/store_databases.h"
#include "services/device/storage.h"

namespace Tarv {

// The values are single bits, so badges can be combined: 7 is all three, and 8 is a bit that no
// badge owns.
FLAGS_ENUM(BadgeFlags, None = 0, New = 1, Sale = 2, Timer = 4);
// Later is given no state of its own in the enabler test, which makes it the case of a value that
// nothing lists.
ENUM(Availability, Available, Bought, Later);

namespace {

using Binding = MenuTest;

std::shared_ptr<Award> Coins(int64_t amount) {
    return Award::OfCurrency("Coins", amount);
}

// Reads the Label on the object itself, not on a child. The object and its Label must both exist,
// as neither is checked here.
std::string TextOf(Ref<SceneObject> object) {
    return object->GetComponent<Label>()->PlainText();
}

TEST(BindingTexts, NumbersTimesAndNamesReadAlikeEverywhere) {
    // Each row is number, text with trailing zeros trimmed, and text with them kept. The scaled
    // value decides the decimals before rounding: 9,999 is 9.999K, gets two decimals and becomes
    // 10.00K, while 12.345K gets one. The unit is also chosen before rounding, so 999,999 reads
    // 1000K and not 1M. Negative numbers are left unshortened.
    for (const auto& [number, trimmed, kept] :
         std::vector<std::tuple<int64_t, std::string, std::string>>{{999, "999", "999"},
                                                                    {1000, "1K", "1.00K"},
                                                                    {1500, "1.5K", "1.50K"},
                                                                    {9'999, "10K", "10.00K"},
                                                                    {12'345, "12.3K", "12.3K"},
                                                                    {999'999, "1000K", "1000K"},
                                                                    {1'000'000, "1M", "1.00M"},
                                                                    {2'500'000'000, "2.5B", "2.50B"},
                                                                    {-5000, "-5000", "-5000"}}) {
        EXPECT_EQ(AdaptorBase::HelperFormatCompactNumber(number, true), trimmed);
        EXPECT_EQ(AdaptorBase::HelperFormatCompactNumber(number, false), kept);
    }

    // The rows below are filled by position, so a change in the order of these fields would
    // silently swap the three flags.
    struct Timer {
        int64_t seconds;
        bool simple, hideSeconds, hideDays;
        std::string text;
    };
    // 90,061 seconds are 1 day, 1 hour, 1 minute and 1 second. The default form stops after the
    // two largest units, and hideDays moves the day into the hours, 24 + 1 = 25. Zero still gives
    // a text, in minutes when the seconds are hidden.
    for (const Timer& it : std::vector<Timer>{{90'061, false, false, false, "1d 1h"},
                                              {90'061, true, false, false, "1:01:01"},
                                              {90'061, true, false, true, "25:01:01"},
                                              {0, true, false, false, "00:00"},
                                              {0, false, false, false, "0s"},
                                              {0, false, true, false, "0m"},
                                              {184, false, false, false, "3m 4s"}})
        EXPECT_EQ(AdaptorBase::HelperFormatTimer(it.seconds, it.simple, it.hideSeconds, it.hideDays), it.text)
            << it.seconds;
    // 75.5 seconds are one minute and 15.5 seconds, with the fraction padded to two digits.
    EXPECT_EQ(AdaptorBase::HelperFormatTimerWithMilliseconds(75.5), "01:15.50");
    // The fourth value, 4 seconds, is left out of this form, and a single day still takes the
    // plural word.
    EXPECT_EQ(AdaptorBase::HelperFormatTimerInternal(TimeSpan(1, 2, 3, 4)), "1 days, 2 hours, 3 minutes");
    EXPECT_EQ(AdaptorBase::HelperFormatNumber(int64_t{1'284'500}), "1,284,500");

    // The tag from the # onwards is cut off and a space goes in before the inner capital. McQueen
    // shows that not every inner capital splits a name.
    EXPECT_EQ(AdaptorBase::HelperFormatPlayerName("LuckyStar#4821"), "Lucky Star");
    EXPECT_EQ(AdaptorBase::HelperFormatPlayerName(""), "Unknown Player");
    EXPECT_EQ(AdaptorBase::HelperFormatPlayerName("McQueen"), "McQueen");
}

// The loop formats 21 different amounts and the cache keeps 20, so 1000 is pushed out. Asking for
// 1000 again formats it anew and pushes out 2000, by then the oldest. Each amount is asked for
// once in the loop, so order of insertion and order of last use are the same here.
TEST(BindingTexts, TheNumberCacheForgetsItsOldestEntryFirst) {
    AdaptorNumberFormatHelper helper;
    for (int64_t amount = 1000; amount <= 21'000; amount += 1000)
        helper.FormatNumber(amount);
    EXPECT_EQ(helper.cache.size(), 20u);
    EXPECT_FALSE(helper.cache.contains(1000));
    EXPECT_EQ(helper.FormatNumber(1000), "1K");
    EXPECT_FALSE(helper.cache.contains(2000));
}

TEST_F(Binding, AListMakesOneItemPerElementAndReplacesThemOnTheNextFill) {
    StowableLoader::LoadAllNow();
    // This template differs from AwardRow in its name, so an item's name tells which of the two
    // prefabs the list picked.
    Content::Provide("templates/test/Short.json", R"({"template": "AwardRow", "name": "Short"})");
    const auto list = Make("Awards", R"({"rect": {"size": [800, 260]}, "components": {"RowLayout": {},
        "AdaptorList": {"PrefabToCreate": "AwardRow", "PrefabToCreateLowCount": "Short", "PrefabLowCountOrBelow": 2,
                        "MaxCount": 3}}})")
                          ->GetComponent<AdaptorList>();
    std::vector<std::pair<size_t, std::string>> populations;
    // Records what each fill reports: the number of elements shown and the database name, which is
    // "None" for data handed over directly.
    list->OnPopulateDone.Add(list, [&](const DataList& shown, const std::string& database) {
        populations.emplace_back(shown.size(), database);
    });

    // MaxCount cuts the six entries to the first three: 1, null and 1500. Two objects result, and
    // the second keeps ListIndex 2, its place in the data. The choice of prefab also goes by the
    // three entries and not by the two objects, since 3 is above the low count of 2.
    list->SetFloatingData({Coins(1), nullptr, Coins(1500), Coins(3), Coins(4), Coins(5)});
    ASSERT_EQ(list->GameObjectsCreated.size(), 2u); // The missing entry takes no place but counts for the cut.
    EXPECT_EQ(list->GetElement(1)->GetComponent<AdaptorAward>()->ListIndex, 2u);
    EXPECT_EQ(TextOf(list->GetElement(1)->Find("Amount")), "1,500");
    EXPECT_EQ(list->GetElement(0)->name, "AwardRow");
    // An index past the end or below zero gives an empty reference and no failure, so callers can
    // test the result.
    EXPECT_FALSE(list->GetElement(2));
    EXPECT_FALSE(list->GetElement(-1));

    // Two elements are within PrefabLowCountOrBelow, which is inclusive, so the Short prefab is
    // used.
    list->SetFloatingData({Coins(7), Coins(8)});
    // Leaves time for the replaced items to go before the children are counted.
    Run("wait 0.05");
    EXPECT_EQ(list->transform->ChildCount(), 2);
    EXPECT_EQ(list->GetElement(0)->name, "Short");
    EXPECT_EQ(TextOf(list->GetElement(0)->Find("Amount")), "7");

    // An empty fill clears the list and still reports itself, with a count of 0. The first
    // reported count is 3, so it includes the null entry that made no object.
    list->SetFloatingData({});
    EXPECT_FALSE(list->GetElement(0));
    EXPECT_EQ(populations, (std::vector<std::pair<size_t, std::string>>{{3, "None"}, {2, "None"}, {0, "None"}}));
}

TEST_F(Binding, SnappingBringsAChildIntoViewAndNeverDividesByNothing) {
    // The view is 400 high and the content 1000, which leaves a scroll range of 600. Near is
    // centred 50 below the top of the content and Far 700 below it.
    const auto scroll = Make("Scroll", R"({"rect": {"size": [400, 400]}, "components": {"ScrollView": {
        "content": "Content", "movement": "Clamped", "inertia": false}}, "children": [
        {"name": "Content", "rect": {"anchor": "top", "pivot": [0.5, 1], "size": [400, 1000]}, "children": [
            {"name": "Near", "rect": {"anchor": "top", "pivot": [0.5, 0.5], "position": [0, -50], "size": [400, 100]}},
            {"name": "Far", "rect": {"anchor": "top", "pivot": [0.5, 0.5], "position": [0, -700], "size": [400, 100]}}
        ]}]})")
                            ->GetComponent<ScrollView>();
    // The list is never filled here; it is added for its scrolling helpers, which take the scroll
    // view and the content as arguments.
    const auto core = scroll->sceneObject->AddComponent<AdaptorList>();
    const Ref<Transform> content = scroll->content;

    // A missing scroll view or a missing target is refused with false and no scrolling.
    EXPECT_FALSE(core->SnapToSelection(nullptr, content, content->GetChild(1)->sceneObject, true));
    EXPECT_FALSE(core->SnapToSelection(scroll, content, nullptr, true));
    // The scroll view is the parent of the content and not one of its children, so no index is
    // found.
    EXPECT_EQ(AdaptorListCore::GetChildIndex(content, scroll->transform), -1);

    // The last argument chooses between moving at once and moving on the next frame. With false, a
    // true result means that the snap was accepted, not that it has happened.
    EXPECT_TRUE(core->SnapToSelection(scroll, content, content->GetChild(1)->sceneObject, false));
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 0.001f); // Not before the next frame.
    Run("wait 0.05");
    // A position of 1 is the top, so 0.25 means scrolled by 0.75 * 600 = 450. The view then covers
    // 450 to 850 of the content, with Far inside it at 650 to 750.
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.25f, 0.001f);

    // Near lies closer to the top than the view could centre, so the position stays at its limit
    // of 1. No wait follows, because true moves the content at once.
    core->SnapToSelection(scroll, content, content->GetChild(0)->sceneObject, true);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 0.001f);

    scroll->content->SetSize({400, 400}); // It all fits: nothing to scroll, and nothing divided by 0.
    // Taken after the resize, so that a difference found later can come only from the scroll
    // calls.
    const Vector2 before = scroll->content->AnchoredPosition();
    core->ScrollToVertical(content->GetChild(1).As<RectTransform>(), scroll);
    core->ScrollToHorizontal(content->GetChild(1).As<RectTransform>(), scroll);
    Run("wait 0.05");
    EXPECT_FALSE(std::isnan(scroll->content->AnchoredPosition().y));
    EXPECT_NEAR(scroll->content->AnchoredPosition().y, before.y, 0.001f);
}

TEST_F(Binding, ATooltipButtonHasOneListenerThatAsksForItsText) {
    const auto element = Make("Element", R"({"rect": {"size": [100, 100]}, "components": {"Image": {}}})");
    std::vector<std::string> asked;
    // The element is passed as the owner of the handler. The handler checks that the request names
    // the element itself as its source.
    GlobalEvents::Instance().onShowTooltip.Add(
        element, [&](const std::string& text, Ref<Transform> source, TooltipLocation location) {
            asked.push_back(text);
            EXPECT_EQ(source, element->transform);
            EXPECT_EQ(location, TooltipLocation::Below);
        });
    // The element starts without a Button, and this call provides the one clicked below. The
    // second call must replace the text: had it added a second listener, one click would have
    // asked for "Old" as well.
    AdaptorBase::CreateButtonForTooltip(element, "Old", TooltipLocation::Below);
    AdaptorBase::CreateButtonForTooltip(element, "Shields keep your coins safe", TooltipLocation::Below);
    element->GetComponent<Button>()->Click();
    EXPECT_EQ(asked, std::vector<std::string>{"Shields keep your coins safe"});
}

// The converter fills a fixed row of widgets from a set of awards and remembers what it showed
// last, so that an equal set costs no new work. The steps build on each other: each one depends on
// what the step before left remembered.
TEST_F(Binding, AnAwardRowShowsASetAgainOnlyWhenItDiffersFromTheOneItShowedLast) {
    StowableLoader::LoadAllNow();
    const auto row = Make("Row", R"({"rect": {"size": [600, 100]}, "children": [
        {"name": "A", "children": [{"name": "Amount", "components": {"Label": {}}},
                                   {"name": "Icon", "components": {"Image": {}}}]},
        {"name": "B", "children": [{"name": "Amount", "components": {"Label": {}}},
                                   {"name": "Icon", "components": {"Image": {}}}]},
        {"name": "C", "children": [{"name": "Amount", "components": {"Label": {}}},
                                   {"name": "Icon", "components": {"Image": {}}}]}]})");
    AwardVisualSetConverter converter;
    for (const char* name : {"A", "B", "C"}) {
        const Ref<SceneObject> widget = row->Find(name);
        // Listing the widget itself under EnableIfTrue lets the converter hide a slot that has no
        // award, as happens to C below.
        converter.Awards.push_back({.Icon = widget->Find("Icon")->GetComponent<Image>(),
                                    .AmountText = widget->Find("Amount"),
                                    .AdditionalEnables = {.EnableIfTrue = {widget}}});
    }
    const auto amountOf = [&](const char* name) { return TextOf(row->Find(name)->Find("Amount")); };

    AwardSet set({Coins(100), Coins(1), Coins(200)});
    set.Awards[1]->SkipVisual = true;
    converter.Convert(set);
    EXPECT_EQ(amountOf("B"), "200"); // The skipped award takes no widget.
    EXPECT_FALSE(row->Find("C")->IsActive());

    // A marker that survives only if the converter writes nothing.
    row->Find("A")->Find("Amount")->GetComponent<Label>()->SetText("untouched");
    // Awards[1] is reused because it carries the SkipVisual flag. A new Coins(1) would lack it,
    // take a widget of its own and make the two sets differ.
    converter.Convert(AwardSet({Coins(100), set.Awards[1], Coins(200)})); // Equal, though another instance.
    EXPECT_EQ(amountOf("A"), "untouched");

    // Awards are held through shared pointers, so a remembered set that shared this instance would
    // change along with it and look equal. The converter therefore has to compare with values it
    // kept for itself.
    set.Awards[0]->Amount = 150; // A change made in place is a change.
    converter.Convert(set);
    EXPECT_EQ(amountOf("A"), "150");

    // A wallet goes through the same widgets and also replaces what was shown last. The set that
    // follows has not changed since its own last showing, yet it must be shown again.
    converter.Convert(Wallet{{"Coins", 7}});
    EXPECT_EQ(amountOf("A"), "7");
    EXPECT_FALSE(row->Find("B")->IsActive());
    converter.Convert(set);
    EXPECT_EQ(amountOf("A"), "150");

    AwardVisualSet noIcon;
    // This visual has no icon, so the Icon object is hidden and does not keep the picture of an
    // earlier award. The pack type is the title without its space.
    noIcon.Add({.TitleText = "Rare Pack", .AmountText = "1", .PackSize = 5});
    converter.Convert(noIcon);
    EXPECT_FALSE(row->Find("A")->Find("Icon")->IsActive());
    EXPECT_EQ(AwardVisualSetConverter::GetPackCurrencyTypeFromVisual(noIcon.VisualDataList[0]), "RarePack");
}

// An element with nothing beyond what its base gives it, which is enough for a list to make rows
// from.
struct Row : StaticChildElement {};
struct RowTable : ScriptableDatabase<RowTable, Row> {};
// The registered name is the one that the JSON in the test below gives as its $type.
REGISTER_ASSET(RowTable);

TEST_F(Binding, ADatabaseListFollowsItsDatabaseAndAlternatesItsRows) {
    // The order matters: the content must be there before LoadInstance, and the table must be
    // registered before the list is made, as the list is expected to hold both rows straight after
    // Make.
    Content::Provide("config/RowTable.json", R"({"$type": "RowTable", "Elements": [{"key": "a"}, {"key": "b"}]})");
    const Ref<RowTable> table = RowTable::LoadInstance();
    DatabaseManager::Instance().RegisterDatabase("RowTable", table);
    Content::Provide("templates/test/ThemedRow.json", R"({"rect": {}, "components": {"AdaptorEventThemeSetter": {}}})");
    const auto list = Make("Rows", R"({"rect": {}, "components": {"AdaptorListDatabase": {
        "DynamicDatabase": "RowTable", "PrefabToCreate": "ThemedRow"}}})")
                          ->GetComponent<AdaptorListDatabase>();
    EXPECT_EQ(list->GameObjectsCreated.size(), 2u);

    auto row = std::make_shared<Row>();
    row->key = "c";
    // Only the table is touched here. The list has to notice the addition by itself and catch up
    // within the wait.
    table->Add(row);
    Run("wait 0.05");
    ASSERT_EQ(list->GameObjectsCreated.size(), 3u);
    using Background = AdaptorEventThemeSetter::BackgroundType;
    // The background goes by the position in the list: index 0 is primary, 1 secondary and 2
    // primary again.
    std::vector<Background> backgrounds;
    for (const Ref<SceneObject>& item : list->GameObjectsCreated)
        backgrounds.push_back(item->GetComponent<AdaptorEventThemeSetter>()->GetBackgroundType());
    EXPECT_EQ(backgrounds, (std::vector{Background::Primary, Background::Secondary, Background::Primary}));
    // This compares shared pointers, so the adaptor must hold the very row that was added and not
    // a copy.
    EXPECT_EQ(list->GetElement(2)->GetComponent<AdaptorDynamicBase>()->GetElement(), row);

    // The two lists name three different styles, yet two pickers remain, with Wide in second
    // place. The call therefore drops a picker as well as adding one.
    std::vector<PrefabStylePicker> pickers{{"Old", nullptr}, {"Default", nullptr}};
    PrefabStylePicker::UnionWithAvailableStyles(pickers, {"Default", "Wide"});
    EXPECT_EQ(pickers.size(), 2u);
    EXPECT_EQ(pickers[1].Style, "Wide");
}

TEST(BindingEnablers, ACondenserKeepsTheFirstSetFlagOfEachGroup) {
    using enum BadgeFlags;
    // Each row is group, active flags and expected flags. With Sale before New, 7 loses New and
    // gives 7 - 1 = 6; with New first it loses Sale and gives 7 - 2 = 5. Timer, 4, is in no group
    // and passes through. Without groups the known flags stay as they are, but 8 belongs to no
    // flag and is dropped.
    for (const auto& [group, active, expected] : std::vector<std::tuple<std::vector<BadgeFlags>, int, int>>{
             {{Sale, New}, 7, 6}, {{New, Sale}, 7, 5}, {{Sale, New}, 1, 1}, {{}, 7, 7}, {{}, 0, 0}, {{}, 8, 0}}) {
        GroupedEnumFlagCondenser<BadgeFlags> condenser;
        // An empty row means that there is no group at all, which is not the same as one group
        // without members.
        if (!group.empty())
            condenser.Groups.push_back({group});
        EXPECT_EQ(static_cast<int>(condenser.CondenseAll(static_cast<BadgeFlags>(active))), expected) << active;
    }
}

TEST_F(Binding, EnablersShowTheObjectsOfTheStateInForce) {
    const auto root = Make("States", R"({"children": [{"name": "A"}, {"name": "B"}, {"name": "Both"}]})");
    const Ref<SceneObject> a = root->Find("A"), b = root->Find("B"), both = root->Find("Both");
    AdaptorHelperEnumStateEnabler<Availability> states;
    // Both is listed under two states, and the null entry must be passed over.
    states.States = {{Availability::Available, {a, both}, {}}, {Availability::Bought, {b, both, nullptr}, {}}};
    // Both also belongs to Available, which is not in force. Hiding the objects of the other
    // states must not have the last word, or Both would end up hidden.
    states.Update(Availability::Bought);
    EXPECT_EQ(std::tuple(a->IsActive(), b->IsActive(), both->IsActive()), std::tuple(false, true, true));
    // No entry matches, so everything that any state lists is hidden and nothing is left over from
    // Bought.
    states.Update(Availability::Later);
    EXPECT_EQ(std::tuple(a->IsActive(), b->IsActive(), both->IsActive()), std::tuple(false, false, false));

    AdaptorHelperEnumFlagStateEnabler<BadgeFlags> flags;
    flags.States = {{BadgeFlags::Sale, {a, both}, {}}, {BadgeFlags::New, {b, both}, {}}, {BadgeFlags::None, {}, {}}};
    // The New entry comes after Sale in the list and is not in force, yet it must not hide Both,
    // which Sale has just shown.
    flags.Update(BadgeFlags::Sale);
    EXPECT_EQ(std::tuple(a->IsActive(), b->IsActive(), both->IsActive()), std::tuple(true, false, true));
    flags.Update(BadgeFlags::None);
    EXPECT_EQ(std::tuple(a->IsActive(), b->IsActive(), both->IsActive()), std::tuple(false, false, false));
}

TEST_F(Binding, AnOscillatorShakesAboutItsRestPositionAndComesBackToIt) {
    using namespace Effects;
    const auto object = Make("Shaker", R"({"position": [1, 2], "components": {"GameObjectOscillator": {
        "preset": "Medium", "speed": 2}}})");
    const auto shaker = object->GetComponent<GameObjectOscillator>();
    EXPECT_NEAR(shaker->currentAmplitude, 0.3f, 1e-5f);
    EXPECT_NEAR(shaker->currentFrequency, 40, 1e-4f);
    EXPECT_NEAR(shaker->currentDuration, 0.4f, 1e-5f);
    // The strength is set before the preset, because SetPreset works out the current values from
    // it.
    shaker->strength = 4;
    shaker->SetPreset(ShakePreset::Gentle);
    EXPECT_NEAR(shaker->currentFrequency, 60, 1e-4f);
    EXPECT_NEAR(shaker->currentAmplitude, 0.4f, 1e-5f);

    // The rest position is read before any shake starts. Every later check for a return compares
    // with it exactly, so small leftovers from the movement would fail.
    const Vector3 rest = object->transform->LocalPosition();
    shaker->strength = 1;
    shaker->SetPreset(ShakePreset::Bounce);
    shaker->StartShake();
    // Bounce moves straight up from the rest position: x stays exactly the same and y is never
    // below it. The samples cover the first 0.4 seconds.
    for (int frame = 0; frame < 20; ++frame) {
        Run("wait 0.02");
        const Vector3 at = object->transform->LocalPosition();
        EXPECT_EQ(at.x, rest.x);
        EXPECT_GE(at.y, rest.y);
    }
    Run("wait 1.2");
    EXPECT_FALSE(shaker->isShaking);
    EXPECT_EQ(object->transform->LocalPosition(), rest);

    shaker->SetPreset(ShakePreset::Circular);
    shaker->StartLoop();
    Run("wait 0.5");
    // On a circle the distance from the centre is the same at every angle, so the moment of the
    // sample does not matter. The conversion to Vector2 leaves z out.
    EXPECT_NEAR(glm::length(Vector2(object->transform->LocalPosition() - rest)), 0.3f, 1e-4f);
    shaker->StopLoop();
    EXPECT_EQ(object->transform->LocalPosition(), rest);
    shaker->SetPreset(ShakePreset::Strong);
    shaker->StartContinuousShake();
    Run("wait 0.3");
    // Switching the object off in the middle of a shake must put it back and clear the flag at
    // once. Otherwise the offset of that moment would stay and could be taken for the rest
    // position next time.
    object->SetActive(false);
    EXPECT_EQ(object->transform->LocalPosition(), rest);
    EXPECT_FALSE(shaker->isContinuousShaking);
}

TEST_F(Binding, AButtonPulsesUpAndBackAndReportsOnePulseWhenInterrupted) {
    const auto button =
        Make("Pulser", R"({"template": "ButtonGreen", "components": {"UpgradeButtonPulseEffect": {}}})");
    const auto pulse = button->GetComponent<UpgradeButtonPulseEffect>();
    int starts = 0, ends = 0;
    pulse->onPulseStart.Add(pulse, [&] { ++starts; });
    pulse->onPulseComplete.Add(pulse, [&] { ++ends; });
    pulse->Pulse(false);
    // Half a second in, the pulse is at its peak of 1.2 times the normal size.
    Run("wait 0.5");
    EXPECT_NEAR(button->transform->LocalScale().x, 1.2f, 0.02f);
    pulse->Pulse(false); // Replaces the running pulse.
    Run("wait 1.1");
    EXPECT_NEAR(button->transform->LocalScale().x, 1, 0.001f);
    EXPECT_NEAR(button->transform->EulerAngles().z, 0, 0.01f);
    // The interrupted pulse and its replacement count as one: the second call reports neither
    // another start nor an early end.
    EXPECT_EQ(std::pair(starts, ends), std::pair(1, 1));

    pulse->Pulse(true);
    Run("wait 3");
    EXPECT_EQ(ends, 1); // A looping pulse goes on until it is stopped.
    // Disabling the button ends the loop, which reports its completion and sets the scale back to
    // exactly 1 without waiting for a frame.
    button->SetActive(false);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(button->transform->LocalScale(), Vector3(1));
}

TEST_F(Binding, AColumnOfButtonsShrinksToFitItsExpectedCount) {
    const auto root = Make("Column", R"({"rect": {"size": [400, 600]}, "children": [
        {"name": "Buttons", "rect": {"size": [300, 900]},
         "components": {"ColumnLayout": {"spacing": 10, "padding": {"top": 20, "bottom": 20}}},
         "children": [{"name": "Ignored", "rect": {"size": [300, 5]}, "components": {"LayoutElement": {"ignoreLayout": true}}},
                      {"name": "One", "rect": {"size": [300, 100]}}]}],
        "components": {"VerticalListSubObjectScaler": {"buttonContainer": "Buttons", "sizingRectTransform": ".",
                                                       "layoutGroup": "Buttons"}}})");
    Run("wait 0.05");
    // The height is worked out for eight buttons although one exists: 8 * 100 for the buttons, 7 *
    // 10 for the gaps and 40 for the padding make 910. The child that ignores the layout is not
    // used as the sample, or its height of 5 would give a far smaller sum.
    EXPECT_NEAR(root->Find("Buttons")->transform->LocalScale().x, 600.f / 910, 0.001f);
    // A height of 10 would ask for a scale of 10 / 910, about 0.011. The scaler stops at 0.1.
    root->transform.As<RectTransform>()->SetSize({400, 10});
    Run("wait 0.05");
    EXPECT_NEAR(root->Find("Buttons")->transform->LocalScale().x, 0.1f, 0.001f);
}

TEST_F(Binding, ObjectsOnAPictureKeepTheirPlacesWhenCapturedAndAppliedAgain) {
    // The relative values match the pin's own placement: 0.25 of 800 by 400 is (200, 100), and 0.1
    // of it is (80, 40).
    const auto root = Make("Picture", R"({"rect": {"size": [800, 400]}, "components": {"Image": {"sprite": "list_row"},
        "ImageSubObjectScaler": {"backgroundImage": ".", "objects": [{"target": "Pin", "relativePosition": [0.25, 0.25],
        "relativeSize": [0.1, 0.1]}]}}, "children": [
        {"name": "Pin", "rect": {"anchor": "bottom-left", "position": [200, 100], "size": [80, 40]}, "components": {"Image": {}}}]})");
    const auto scaler = root->GetComponent<ImageSubObjectScaler>();
    const Ref<RectTransform> pin = root->Find("Pin")->transform.As<RectTransform>();
    const Vector2 before = pin->AnchoredPosition();
    EXPECT_NEAR(glm::length(before - Vector2(200, 100)), 0, 0.01f);
    // Capturing turns the current placement into relative values and applying turns them back, so
    // the pair must change nothing.
    scaler->CaptureLayout();
    scaler->ApplyLayout();
    EXPECT_NEAR(glm::length(pin->AnchoredPosition() - before), 0, 0.01f);
    EXPECT_NEAR(pin->Size().x, 80, 0.01f);

    // There is no new capture after the resize. Capturing here would store 80 / 1600 = 0.05 and
    // keep the old size, whereas the stored 0.1 gives 160.
    root->transform.As<RectTransform>()->SetSize({1600, 800});
    scaler->ApplyLayout();
    EXPECT_NEAR(pin->Size().x, 160, 0.01f);
}

TEST_F(Binding, LabelsLoseOnlyTheOptionsTheyDoNotNeed) {
    const auto root = Make("Texts", R"({"rect": {}, "children": [
        {"name": "Tagged", "components": {"Label": {"text": "<b>Big</b> win", "extraPadding": true}}},
        {"name": "Plain", "components": {"Label": {"text": "Coins", "parseControlCharacters": true}}}]})");
    const auto tagged = root->Find("Tagged")->GetComponent<Label>(), plain = root->Find("Plain")->GetComponent<Label>();
    EXPECT_EQ(RichTextPoolingExtension::GetOptimizationStats(root, false).optimizationPercentage(), 0);
    // Plain parses control characters and rich text, but its text contains neither, so both are
    // reported as needless.
    EXPECT_EQ(RichTextInitializationExtension::GetInitializationIssues(plain),
              (std::vector<std::string>{"Control Characters", "Unnecessary Rich Text"}));

    RichTextInitializationExtension::OptimizeRichTextForInitialization(tagged);
    EXPECT_TRUE(tagged->richText); // It has a tag.
    EXPECT_FALSE(tagged->extraPadding);
    // The second argument also clears the text. That happens before the tags are looked for, which
    // is why richText goes off this time.
    RichTextInitializationExtension::OptimizeRichTextForInitialization(tagged, true);
    EXPECT_EQ(tagged->Text(), "");
    EXPECT_FALSE(tagged->richText); // The empty text has none.
    // Preparing for pooling goes further than preparing for initialization: it also turns off
    // auto-sizing and raycasts.
    RichTextPoolingExtension::OptimizeRichTextForPooling(plain);
    EXPECT_FALSE(plain->autoSize || plain->richText || plain->parseControlCharacters || plain->raycastTarget);
    EXPECT_EQ(RichTextPoolingExtension::GetOptimizationStats(root, false).optimizationPercentage(), 100);
    // With true, an auto-sized label does not count as optimised. Plain lost its auto-sizing above
    // and Tagged did not, so one of two passes.
    EXPECT_EQ(RichTextPoolingExtension::GetOptimizationStats(root, true).optimizationPercentage(), 50); // Auto-sized.

    // One disabled component is enough to leave Excellent, and Fair reaches up to and including 4.
    // The description goes on after the first word, so only its beginning is compared.
    for (const auto& [disabled, expected] :
         std::vector<std::pair<int, std::string>>{{0, "Excellent"}, {1, "Fair"}, {4, "Fair"}, {5, "Poor"}}) {
        RichTextInitializationStats stats;
        stats.disabledComponents = disabled;
        EXPECT_TRUE(stats.GetInitializationCostDescription().starts_with(expected)) << disabled;
    }
}

TEST(BindingLists, ALeaderboardKeepsTheLocalPlayersRowBeyondTheCut) {
    // Ranks start at 0, and a local value of -1 matches no row, which gives a board without the
    // local player.
    const auto rows = [](int count, int local) {
        DataList list;
        for (int rank = 0; rank < count; ++rank) {
            auto row = std::make_shared<LeaderboardElementBase<AvatarMetadata>>();
            row->Rank = rank;
            row->IsLocalPlayer = rank == local;
            list.push_back(row);
        }
        return list;
    };
    AdaptorLeaderboardList list;
    list.MaxCount = 10;
    // With the player at 36 the first ten rows are kept and the player's row is added as the
    // eleventh. At 3 the row is already within the cut and must not appear twice.
    for (const auto& [count, local, shown] :
         std::vector<std::tuple<int, int, size_t>>{{50, 36, 11}, {50, 3, 10}, {50, -1, 10}}) {
        const DataList clamped = list.Clamp(rows(count, local));
        EXPECT_EQ(clamped.size(), shown) << local;
        if (shown == 11)
            EXPECT_EQ(std::static_pointer_cast<LeaderboardElementBase<AvatarMetadata>>(clamped.back())->Rank, 36);
    }
    // A MaxCount of 0 means no limit, not an empty list.
    list.MaxCount = 0;
    EXPECT_EQ(list.Clamp(rows(50, 36)).size(), 50u);
}

TEST_F(Binding, PackInformationShowsItsChancesOrSaysThatThereIsNone) {
    Run(R"(allow "No CardPackInfo found")");
    const char* layout = R"({"rect": {}, "components": {"AdaptorCardPackDetailedInfo": {"PackNameText": "Name",
        "PackDescriptionText": "Description", "CardCountText": "Count", "RarityChanceTexts": ["A", "B", "C"]}},
        "children": [{"name": "Name", "components": {"Label": {}}}, {"name": "Description", "components": {"Label": {}}},
                     {"name": "Count", "components": {"Label": {}}}, {"name": "A", "components": {"Label": {}}},
                     {"name": "B", "components": {"Label": {}}}, {"name": "C", "components": {"Label": {}}}]})";
    // No pack is stored at this point, so the adaptor falls back to its general texts.
    const auto missing = Make("PackInfo", layout);
    EXPECT_EQ(TextOf(missing->Find("Name")), "Pack Information");
    EXPECT_EQ(TextOf(missing->Find("Count")), "Unknown");
    Destroy(missing);

    auto pack = std::make_shared<BQY::CardPackInfo>();
    pack->DisplayName = "Rare Pack";
    pack->CardCount = 8;
    pack->RarityDistribution = {{BQY::CardRarity::Common, 0.125f}, {BQY::CardRarity::Uncommon, 0.155f}};
    // The pack must be stored before the second object is made, because the adaptor takes it from
    // there as it starts.
    PersistentData::Instance().Set(BQY::CardPackInfo::PersistentDataKey, pack);
    const auto shown = Make("PackInfo2", layout);
    EXPECT_EQ(TextOf(shown->Find("Name")), "Rare Pack");
    EXPECT_EQ(TextOf(shown->Find("Count")), "8");
    // 12.5 becomes 12 while 15.5 becomes 16: halves are rounded to the even number.
    EXPECT_EQ(TextOf(shown->Find("A")), "12%");
    EXPECT_EQ(TextOf(shown->Find("B")), "16%");
    // The pack has two rarities for three labels, and the label left over is hidden.
    EXPECT_FALSE(shown->Find("C")->IsActive());
}

TEST_F(Binding, ACountdownOfAnUnknownEventSaysSoAndWritesNothing) {
    Run(R"(allow "Could not find event schedule for: Nowhere")");
    const auto countdown = Make("Countdown", R"({"rect": {}, "components": {"Label": {"text": "keep"},
        "AdaptorEventCountdown": {"EventName": "Nowhere", "countdownText": "."}}})");
    // The two seconds show that the message is not repeated while the countdown runs. Disabling
    // and enabling causes the second one, which makes the expected count exactly 2.
    Run("wait 2");
    countdown->SetActive(false);
    countdown->SetActive(true);
    EXPECT_TRUE(Holds(R"(logged "Could not find event schedule for: Nowhere" == 2)"));
    EXPECT_EQ(TextOf(countdown), "keep");
}

TEST_F(Binding, APannerMovesItsPictureInRealTimeAndWraps) {
    Run(R"(allow "has no unlit shader")");
    const auto panner = Make("Panner", R"({"rect": {}, "components": {"Image": {"sprite": "list_row"},
        "TiledSpritePanner": {"unlitShader": "Custom/MultiTexturePanner", "panXSpeed": 50}}})")
                            ->GetComponent<TiledSpritePanner>();
    Time::SetScale(0.25f);
    // The picture may have moved since it was made, so the distance is measured from here and not
    // from 0.
    const float start = panner->Offset().x;
    Run("wait 1");
    // A speed of 50 moves the offset by 0.05 a second, a thousandth of the setting. On the slowed
    // clock it would have been 0.0125.
    EXPECT_NEAR(panner->Offset().x - start, 0.05f, 0.002f);
    // The time scale is global, so it has to be put back before anything else runs.
    Time::SetScale(1);
    // Together with the first second this makes 20 * 0.05 = 1, a full turn, so without wrapping
    // the offset would have reached 1.
    Run("wait 19");
    EXPECT_LT(panner->Offset().x, 1);
    EXPECT_GE(panner->Offset().x, 0);
}

// Starts the game on the staged account before each test, for components that need the real menus,
// account and scenes.
class BindingInGame : public GameTest {
protected:
    void SetUp() override {
        Run("stage veteran");
        Run("start");
    }

    // Stores the title and the awards first and sends the event afterwards, because the popup
    // reads both as it opens. The result is empty if the popup did not appear, so callers check it
    // before use.
    Ref<SceneObject> OpenPurchaseConfirm(AwardSet awards) {
        PersistentData::Instance().Set("LastPurchaseTitle", std::string("Welcome gift"));
        PersistentData::Instance().Set(AdaptorLastPurchaseAwardSource::AwardSetKey, std::move(awards));
        PrefabStateMachineManager::Instance().SendMenuEvent("PurchaseConfirm", "ClaimedRewards");
        Run("wait 0.5");
        return Scenes::FindObject("PurchaseConfirm");
    }
};

TEST_F(BindingInGame, AStoreRowShowsItsBadgesAndTimerAndShowsAgainAfterAnyPurchase) {
    // A schedule whose state follows from one field: MaxValue never ends, Zero is not running, and
    // anything else is the time left.
    struct Entry : StoreScheduleItem {
        bool TryGetRemainingTime(TimeSpan& remaining, bool& forever, DateTime) const override {
            remaining = left;
            forever = left == TimeSpan::MaxValue;
            return left != TimeSpan::Zero;
        }
        TimeSpan left = TimeSpan::FromSeconds(90.7);
    };
    // Counts how often its title is asked for, which tells how often the row was shown. The
    // counter is mutable because the asking method is const.
    struct Item : StoreBaseItemElement {
        void GetTitleAndDescription(std::string& title, std::string& description) const override {
            ++shown;
            title = "Coin Pile";
            description = "A heap of coins";
        }
        bool IsFree() const override { return true; }
        bool CanPurchase() const override { return true; }
        mutable int shown = 0;
    };
    Run(R"(allow "AdaptorStoreItem On")");
    Content::Provide("templates/test/StoreRow.json", R"({"components": {"AdaptorStoreItem": {}}, "children": [
        {"name": "Title", "components": {"Label": {}}}, {"name": "Sale", "components": {"Label": {"text": "-"}}},
        {"name": "New", "components": {"Label": {"text": "-"}}}, {"name": "Timer", "components": {"Label": {"text": "-"}}},
        {"name": "Free"}, {"name": "Price"}]})");
    const Ref<SceneObject> row = Instantiate(Assets::Load<Template>("StoreRow"));
    const auto adaptor = row->GetComponent<AdaptorStoreItem>();
    using enum StoreVisualFlags;
    adaptor->TitleText = row->Find("Title");
    adaptor->SaleBadgeText = row->Find("Sale");
    adaptor->NewBadgeText = row->Find("New");
    adaptor->TimerText = row->Find("Timer");
    adaptor->StoreButton = row->AddComponent<StoreButtonScript>();
    // Sale stands first in the group, so when both badges are set, New is the one that is dropped.
    adaptor->VisualFlagsCondenser.Groups.push_back({{SaleBadge, NewBadge}});
    // The enabler is optional and starts empty, so it must be created before its states are set.
    adaptor->VisualFlagsEnabler.emplace();
    adaptor->VisualFlagsEnabler->States = {{SaleBadge, {row->Find("Sale")}, {}},
                                           {NewBadge, {row->Find("New")}, {}},
                                           {ShowTimer, {row->Find("Timer")}, {}}};
    adaptor->FreeEnabler.EnableIfTrue = {row->Find("Free")};
    adaptor->FreeEnabler.EnableIfFalse = {row->Find("Price")};

    const auto entry = std::make_shared<Entry>();
    entry->VisualFlags = NewBadge | SaleBadge | ShowTimer;
    const auto item = std::make_shared<Item>();
    // Setting the data shows the row at once, so the texts, enablers and button above must be
    // connected before this call.
    adaptor->SetDynamicData(std::make_shared<StoreLookupRecord>(entry, item));
    EXPECT_EQ(TextOf(row->Find("Title")), "Coin Pile");
    EXPECT_EQ(TextOf(row->Find("Sale")), "SALE");
    // The dropped badge keeps its placeholder: its label is not even written.
    EXPECT_EQ(TextOf(row->Find("New")), "-");
    // The 90.7 seconds are cut to 90 and not rounded to 91.
    EXPECT_EQ(TextOf(row->Find("Timer")), AdaptorBase::HelperFormatTimer(int64_t{90}, false, false, false));
    EXPECT_EQ(std::tuple(row->Find("Sale")->IsActive(), row->Find("New")->IsActive(), row->Find("Timer")->IsActive()),
              std::tuple(true, false, true));
    EXPECT_EQ(std::pair(row->Find("Free")->IsActive(), row->Find("Price")->IsActive()), std::pair(true, false));
    EXPECT_EQ(adaptor->StoreButton->storeItemElement, item);

    // A schedule that never ends, or one that is not running, shows no timer.
    for (const TimeSpan left : {TimeSpan::MaxValue, TimeSpan::Zero}) {
        // The new record wraps the same entry, so the time left is the only thing that differs
        // between the passes.
        entry->left = left;
        adaptor->SetDynamicData(std::make_shared<StoreLookupRecord>(entry, item));
        EXPECT_FALSE(row->Find("Timer")->IsActive());
    }

    // Buying anything at all shows the row again on the next frame, while it is enabled.
    const int shown = item->shown;
    // The purchased item is not the one in this row, and the count rises by one all the same.
    GlobalEvents::Instance().onPurchaseFinalized.Invoke(GlobalEvents::PurchaseFinalizedEvent("Local", "other_item"));
    Run("wait 0.05");
    EXPECT_EQ(item->shown, shown + 1);
    EXPECT_TRUE(Holds(R"(logged "AdaptorStoreItem OnPurchaseFinalized: Local other_item")"));
    // A purchase made while the row is disabled is missed. Enabling the row neither catches up on
    // it nor shows the row again.
    row->SetActive(false);
    GlobalEvents::Instance().onLocalPurchaseFinalized.Invoke(nullptr);
    row->SetActive(true);
    Run("wait 0.05");
    EXPECT_EQ(item->shown, shown + 1);
}

TEST_F(BindingInGame, ThePurchasePopupListsItsAwardsAndTheWalletAsItChanges) {
    AwardSet awards({Coins(2500), Award::OfCurrency("Moves", 10), Coins(1)});
    // The third award is marked as not shown, so the list below makes two items out of three.
    awards.Awards.back()->SkipVisual = true;
    const Ref<SceneObject> popup = OpenPurchaseConfirm(awards);
    ASSERT_TRUE(popup);
    const auto list = popup->GetComponentInChildren<AdaptorList>();
    ASSERT_EQ(list->GameObjectsCreated.size(), 2u);
    EXPECT_EQ(TextOf(list->GetElement(0)->Find("Amount")), "2,500");
    EXPECT_EQ(TextOf(popup->Find("Body/Heading")), "Welcome gift");

    const Ref<SceneObject> coins = popup->Find("Body/Balance/Coins/Amount");
    Run("wait 0.05");
    const int64_t before = PlayerAccountData::Instance().wallet.Get("Coins");
    EXPECT_EQ(TextOf(coins), AdaptorBase::HelperFormatNumber(before));
    // Nothing but the wallet changes here, and the open popup must follow within a frame or so.
    Run("set wallet Coins 1284500");
    Run("wait 0.02");
    EXPECT_EQ(TextOf(coins), "1,284,500");

    // Opened again, the same awards show, but the title was for the first showing only.
    Run("tap Collect");
    Run("wait 1");
    EXPECT_FALSE(Scenes::FindObject("PurchaseConfirm"));
    // The event is sent directly because the helper would store the title and the awards again,
    // which would hide the difference checked below.
    PrefabStateMachineManager::Instance().SendMenuEvent("PurchaseConfirm", "ClaimedRewards");
    Run("wait 0.5");
    const Ref<SceneObject> again = Scenes::FindObject("PurchaseConfirm");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetComponentInChildren<AdaptorList>()->GameObjectsCreated.size(), 2u);
    EXPECT_EQ(TextOf(again->Find("Body/Heading")), "");
}

TEST_F(BindingInGame, TheResultsPopupShowsEachResultOnceWithItsAwards) {
    auto group = std::make_shared<GroupedAwardResult>();
    auto result = std::make_shared<AwardResult>();
    result->Title = "Event Rewards";
    result->Message = "3";
    result->Awards = AwardSet({Coins(1200), Award::OfCurrency("Moves", 5)});
    group->Results.push_back(result);
    // The results must be in the store before the event, since the popup takes them from there as
    // it opens.
    PersistentData::Instance().Set(GroupedAwardResult::LastAwardResultsKey, group);
    PrefabStateMachineManager::Instance().SendMenuEvent("PopupAwardResults", "EventRewards");
    Run("wait 0.5");

    const Ref<SceneObject> popup = Scenes::FindObject("PopupAwardResults");
    ASSERT_TRUE(popup);
    const Ref<SceneObject> row = popup->GetComponentInChildren<AdaptorList>()->GetElement(0);
    ASSERT_TRUE(row);
    EXPECT_EQ(TextOf(row->Find("Title")), "Event Rewards");
    EXPECT_EQ(TextOf(row->Find("Message")), "3");
    // The lists are nested: each result row has a list of its own for its awards, filled from that
    // result.
    const auto awards = row->Find("Awards")->GetComponent<AdaptorList>();
    ASSERT_EQ(awards->GameObjectsCreated.size(), 2u);
    EXPECT_EQ(TextOf(awards->GetElement(0)->Find("Amount")), "1,200");
    // The popup removes the results from the store once it shows them, so opening it again cannot
    // show them twice. The awards of a purchase, by contrast, stay there.
    EXPECT_FALSE(
        PersistentData::Instance().Get<std::shared_ptr<GroupedAwardResult>>(GroupedAwardResult::LastAwardResultsKey));
}

TEST_F(BindingInGame, AChargerReadsItsAmountAndFillsAsItsCycleRuns) {
    // One move is added every 120 seconds until there are five.
    CoreGameConfig::Instance()->ApplyRemoteConfig("Chargers", R"({"Data": [{"Currency": "Moves", "AmountPerCharge": 1,
        "MaxToCharge": 5, "Interval": "Seconds", "IntervalAmount": 120}], "Tiers": []})");
    // The chargers may already hold the settings they had before. Dropping those makes them look
    // up the ones just applied.
    for (ChargerData::Charger& charger : PlayerAccountData::Instance().Chargers.chargers)
        charger.config.reset();
    // Three is below the maximum of five, so a cycle is running and the bar has something to show.
    Run("set wallet Moves 3");
    const Ref<SceneObject> popup = OpenPurchaseConfirm(AwardSet({Coins(10)}));
    ASSERT_TRUE(popup);
    const Ref<SceneObject> balance = popup->Find("Body/Balance");
    Run("wait 0.1");
    EXPECT_EQ(TextOf(balance->Find("Moves/Amount")), "3/5");
    const std::string early = TextOf(balance->Find("Bar/Label"));
    Run("wait 1");
    EXPECT_NE(TextOf(balance->Find("Bar/Label")), early); // It ticks without any change to the account.

    // The wait is worked out from the time really left, so that the check does not depend on how
    // long the steps above took. With 30 of 120 seconds to go, the bar is at 90 / 120 = 0.75.
    const int left = PlayerAccountData::Instance().Chargers.GetSecondsToNextCycle("Moves");
    Run(Format("wait {0}", left - 30));
    EXPECT_EQ(TextOf(balance->Find("Bar/Label")), "30s");
    EXPECT_NEAR(balance->Find("Bar")->GetComponent<FillBar>()->Value(), 0.75f, 0.01f);
    EXPECT_TRUE(balance->Find("Bar")->IsActive());

    // At the maximum nothing is charging: the amount loses its "/5" and the bar is hidden.
    Run("set wallet Moves 5");
    Run("wait 0.1");
    EXPECT_EQ(TextOf(balance->Find("Moves/Amount")), "5");
    EXPECT_FALSE(balance->Find("Bar")->IsActive());
}

} // namespace
} // namespace Tarv

namespace Tarv::BQY {
namespace {

using Tarv::Binding;
using Tarv::BindingInGame;

TEST_F(BindingInGame, AnimationClipsReachOnlyTheSceneManagersListedOperations) {
    Run(R"(allow "[AnimatorEventBridge]")");
    const auto bridge = SceneObject::Create("Bridge")->AddComponent<AnimatorEventBridge>();
    bridge->enableDebugLogs = true;
    // Methods are called by name. A name that is not listed is logged as not found and does not
    // throw into the caller.
    bridge->InvokeGameManagerMethod("ForceUnlockAll");
    EXPECT_TRUE(Holds(R"(logged "[AnimatorEventBridge] Method ForceUnlockAll not found on GameManagerVavuzZevod3")"));
    // This name is listed but its call fails. The bridge catches the error and logs it with a
    // stack trace, and the next call still works.
    bridge->InvokeGameManagerMethod("CloseDoors");
    EXPECT_TRUE(Holds(R"(logged "[AnimatorEventBridge] Error invoking CloseDoors: ")"));
    EXPECT_TRUE(Holds(R"(logged "[AnimatorEventBridge] Stack trace: ")"));
    bridge->InvokeGameManagerMethod("StopSuggestHighlight");
    EXPECT_TRUE(Holds(R"(logged "[AnimatorEventBridge] Successfully invoked StopSuggestHighlight")"));
}

// The first event is raised before the manager is looked for, and the end event comes after the
// call to it. Without a manager the method logs and stops between the two. This test shares its
// suite name with those above, and GoogleTest requires one fixture class for each suite, hence the
// imported alias.
TEST_F(Binding, ABridgeWithoutASceneManagerRaisesOnlyItsFirstEvent) {
    Run(R"(allow "[AnimatorEventBridge]")");
    const auto bridge =
        Make("Bridge", R"({"components": {"AnimatorEventBridge": {}}})")->GetComponent<AnimatorEventBridge>();
    int started = 0, ended = 0;
    bridge->OnAnimatorEvent.Add(bridge, [&] { ++started; });
    bridge->OnAnimatorEventEnd.Add(bridge, [&] { ++ended; });
    bridge->GameboardLevelsOutOfMovesPopupComplete();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(Holds(
        R"(logged "GameManagerVavuzZevod3 instance is null! Cannot invoke GameboardLevelsOutOfMovesPopupComplete.")"));
}

TEST_F(Binding, APreferenceToggleShowsItsObjectOnlyWhileTheFlagIsSetAndWanted) {
    // An empty stored value means that the key does not exist, which must behave like a stored 0.
    struct Case {
        std::optional<int> stored;
        bool toggleOnValue;
        bool shown;
    };
    for (const Case& it : std::vector<Case>{{1, true, true}, {1, false, false}, {{}, true, false}, {0, true, false}}) {
        // The key outlives each pass, so the case without a value has to delete what the pass
        // before left behind.
        if (it.stored)
            Services::Prefs().SetInt("binding_test_flag", *it.stored);
        else
            Services::Prefs().DeleteKey("binding_test_flag");
        // The object is made inactive, so the property first acts at the SetActive call below. The
        // doubled braces are escapes for Format and become single ones in the JSON.
        const auto owner = Make(Format("PrefToggle{0}", it.toggleOnValue),
                                Format(R"({{"active": false, "components": {{"ToggleOnPlayerPrefProperty": {{
            "targetObject": "Target", "playerPrefKey": "binding_test_flag", "toggleOnValue": {0},
            "resetOnDisable": true}}}}, "children": [{{"name": "Target"}}]}})",
                                       it.toggleOnValue ? "true" : "false"));
        owner->SetActive(true);
        EXPECT_EQ(owner->Find("Target")->IsActive(), it.shown) << it.stored.value_or(-1) << it.toggleOnValue;
        // With resetOnDisable, closing clears the flag, so the target stays hidden at the second
        // opening even in the case that showed it first.
        owner->SetActive(false);
        owner->SetActive(true);
        EXPECT_FALSE(owner->Find("Target")->IsActive()); // The flag was reset as it closed.
        Destroy(owner);
    }
}

TEST_F(Binding, TheLevelScreensDoorOpeningsTakeTurnsAtTurningTouchesOn) {
    const auto owner = Make("LevelUpToggle", R"({"components": {"GraphicRaycaster": {},
        "LevelUpToggleOnPlayerPrefProperty": {"playerPrefKey": "binding_test_level_up", "graphicsRaycaster": "."}}})");
    const auto toggle = owner->GetComponent<LevelUpToggleOnPlayerPrefProperty>();
    const auto raycaster = owner->GetComponent<GraphicRaycaster>();
    // Starts switched off, so that the first true can only come from the opening itself.
    raycaster->SetEnabled(false);
    std::vector<bool> enabled;
    for (int opening = 0; opening < 3; ++opening) {
        // Openings alternate: the first switches touches on, the second actively switches them off
        // again, and the third switches them on.
        toggle->OnDoorsOpened();
        enabled.push_back(raycaster->IsEnabled());
    }
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, true}));
}
} // namespace
} // namespace Tarv::BQY
