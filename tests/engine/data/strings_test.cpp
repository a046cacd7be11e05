/*
 * Feeds small JSON tables into the in-memory content store and checks what lookups return after a
 * table has been read ahead. Files of one language and one table name are merged into a single
 * table, while other languages and tables stay apart. Each case uses its own table names, so
 * nothing one test provides changes what another finds.
 */
#include "engine/data/content.h"
#include "engine/data/strings.h"

#include <gtest/gtest.h>

using namespace Engine;

TEST(Strings, ATableReadAheadGivesTheTextsOfItsLanguageAlone) {
    Content::Provide("text/en/Ahead/a.json", R"({"one": "One"})");
    Content::Provide("text/en/Ahead/b.json", R"({"two": "Two"})");
    Content::Provide("text/fr/Ahead/a.json", R"({"one": "Un"})");
    Content::Provide("text/en/Other/a.json", R"({"one": "Another"})");
    Strings::ReadAhead("Ahead");

    // Without a language argument the lookup goes by the current language, English until
    // SetLanguage below.
    EXPECT_EQ(Strings::Find("Ahead", "one"), "One");
    EXPECT_EQ(Strings::Find("Ahead", "two"), "Two");
    EXPECT_EQ(Strings::Find("Ahead", "three"), std::nullopt);
    EXPECT_EQ(Strings::Find("Ahead", "one", "fr"), "Un");
    EXPECT_EQ(Strings::Find("Other", "one"), "Another");
    ASSERT_TRUE(Strings::SetLanguage("fr"));
    EXPECT_EQ(Strings::Get("Ahead", "one"), "Un");

    // Read ahead in English, asked for in French first.
    Content::Provide("text/en/Later/a.json", R"({"one": "One"})");
    Content::Provide("text/fr/Later/a.json", R"({"one": "Un"})");
    ASSERT_TRUE(Strings::SetLanguage("en"));
    Strings::ReadAhead("Later");
    EXPECT_EQ(Strings::Find("Later", "one", "fr"), "Un");
    EXPECT_EQ(Strings::Find("Later", "one"), "One");
}

TEST(Strings, WhatReadingATableAheadThrowsIsThrownAtEachUse) {
    Content::Provide("text/en/Broken/a.json", R"({"key": "One"})");
    Content::Provide("text/en/Broken/b.json", R"({"key": "Two"})");
    Strings::ReadAhead("Broken");

    EXPECT_THROW(Strings::Find("Broken", "key"), ContentError);
    // The second lookup must throw too, so a failed load cannot pass for an empty table later.
    EXPECT_THROW(Strings::Find("Broken", "key"), ContentError);
}
