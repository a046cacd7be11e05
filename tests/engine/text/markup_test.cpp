/*
 * Checks that parsing strips the tags it recognises, keeps unknown or malformed ones as plain
 * text, ties formats to character positions, and shows escaped or tag-free input unchanged.
 */
#include "engine/text/markup.h"

namespace Engine {
namespace {

TEST(Markup, TakesOutKnownTagsAndLeavesAllElse) {
    const std::pair<std::string, std::string> cases[] = {
        {"<color=#FAC33B>5</color> moves", "5 moves"},
        {"<g=gold><og=night><b><i><w><j><s=1.5><c=#FF0000FF>Hi</c></s></j></w></i></b></og></g>", "Hi"},
        {"a<br>b\r\n", "a\nb\n"},
        {"1 < 2 <3 <nope> <color=nonsense> <size=-4> <b", "1 < 2 <3 <nope> <color=nonsense> <size=-4> <b"},
        {"</b><>", "<>"},
        {"\xC3(", "\uFFFD("},
    };
    for (const auto& [text, plain] : cases) {
        EXPECT_EQ(ParseMarkup(text).Plain(), plain);
    }
}

TEST(Markup, TagsNestAndOverlap) {
    // Positions count plain characters, here "abcde": closing black gives red back at 2, bold
    // outlasts the red span and reaches 3, and size 80 over the base of 40 makes a scale of 2.
    const MarkedText text = ParseMarkup("<c=red>a<b><c=black>b</c>c</c>d</b><size=80>e", {.fontSize = 40});
    EXPECT_EQ(text.FormatAt(1).color, Color::Black);
    EXPECT_EQ(text.FormatAt(2).color, Color::Red);
    EXPECT_TRUE(text.FormatAt(3).bold && !text.FormatAt(3).color);
    EXPECT_TRUE(!text.FormatAt(4).bold && text.FormatAt(4).scale == 2);
}

TEST(Markup, APlayersTextShowsAsItStands) {
    const std::string name = "<size=900><lt></b><sprite=icon_coin>";
    EXPECT_EQ(ParseMarkup("<b>" + EscapeMarkup(name) + "</b>").Plain(), name);
    EXPECT_EQ(ParseMarkup(name, {.tags = false}).Plain(), name);
}

} // namespace
} // namespace Engine
