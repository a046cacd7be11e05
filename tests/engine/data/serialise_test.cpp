#include "engine/data/serialise.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

ENUM(Suit, Hearts, Spades = 4, Clubs);

struct Shape {
    virtual ~Shape() = default;
    FIELDS(suit)
    Suit suit = Suit::Hearts;
};

struct Circle : Shape {
    DERIVED_FIELDS(Shape, radius)
    float radius = 1;
};

REGISTER_KIND(Shape, Circle, "Test.Circle");

struct Record {
    FIELDS(big, small, counts, shapes)
    int64_t big = 0;
    int small = 7;
    OrderedMap<Suit, int> counts;
    std::vector<std::shared_ptr<Shape>> shapes;
};

TEST(Serialise, TheFormsKeepOrderExactIntegersAndSharing) {
    const auto circle = std::make_shared<Circle>();
    circle->suit = Suit::Clubs;
    circle->radius = 0.1f;
    Record record{9'007'199'254'740'993, 1, {{Suit::Spades, 2}, {Suit::Hearts, 1}}, {circle}};
    EXPECT_EQ(ToJsonText(record), R"({"big":9007199254740993,"small":1,"counts":{"Spades":2,"Hearts":1},)"
                                  R"("shapes":[{"$type":"Test.Circle","suit":5,"radius":0.1}]})");

    record.shapes.push_back(circle);
    const auto copy = FromJsonText<Record>(ToJsonText(record, JsonForm::Tagged), JsonForm::Tagged);
    EXPECT_EQ(copy.big, record.big);
    EXPECT_EQ(copy.shapes.at(0), copy.shapes.at(1));
    EXPECT_EQ(dynamic_cast<Circle&>(*copy.shapes.at(1)).suit, Suit::Clubs);
    EXPECT_EQ(FromJsonText<Record>(R"({"unknown": 1, "small": null})").small, 7);
}

TEST(Serialise, BadInputIsAnError) {
    for (const char* text : {R"({"small": 3000000000})", R"({"shapes": [{"$type": "Record"}]})",
                             R"({"shapes": [{"$ref": "9"}]})", R"({"shapes": [{"suit": "Cups"}]})", "[]"})
        EXPECT_THROW(FromJsonText<Record>(text, JsonForm::Tagged), JsonError) << text;
}

struct Empty : Shape {
    FIELDS()
};

REGISTER_KIND(Shape, Empty, "Test.Empty");

ENUM(Sides, Left = 1, Right = 2, Top = 4);

struct Everything {
    FIELDS(flag, wide, tiny, real, text, place, maybe, none, suits, sides, odd, byName, nested, shapes, alone, nothing,
           deep)
    bool flag = true;
    uint64_t wide = UINT64_MAX; // written as the JSON value holds it, wrapped
    int8_t tiny = -3;
    double real = 2;
    std::string text = "a \"quote\"\n\x01 and \xc3\xa9";
    Vector2 place{0.5f, -1}; // a codec of its own
    std::optional<float> maybe = 1e-7f;
    std::optional<int> none;
    std::vector<Suit> suits{Suit::Clubs, Suit::Hearts};
    Sides sides = static_cast<Sides>(5); // by name, the members' names joined
    Suit odd = static_cast<Suit>(9);     // by name, the number
    std::map<std::string, std::vector<int>> byName{{"empty", {}}, {"two", {1, 2}}};
    Record nested;
    std::vector<std::shared_ptr<Shape>> shapes;
    std::shared_ptr<Shape> alone;
    std::shared_ptr<Shape> nothing;
    std::vector<std::vector<Record>> deep{{}, {Record{}}};
};

// The text written straight from the fields is the one the JSON would give, in every form: the saved board and the
// account's records are written so, and read back as JSON.
TEST(Serialise, TheTextIsTheJsonDumped) {
    const auto circle = std::make_shared<Circle>();
    circle->radius = 0.1f;
    const auto empty = std::make_shared<Empty>();
    Everything value;
    value.nested.counts = {{Suit::Spades, 2}};
    value.nested.shapes = {circle, std::make_shared<Shape>(), nullptr};
    value.shapes = {circle, empty, empty, std::make_shared<Empty>()};
    value.alone = circle;
    for (const JsonForm form : {JsonForm::Fields, JsonForm::Mapped, JsonForm::Tagged, JsonForm::Content}) {
        const std::string text = ToJsonText(value, form);
        EXPECT_EQ(text, ToJson(value, form).Dump()) << static_cast<int>(form);
        EXPECT_EQ(ToJsonText(value, form, 2), ToJson(value, form).Dump(2));
    }
    EXPECT_NE(ToJsonText(value, JsonForm::Tagged).find(R"({"$id":"1","$type":"Test.Empty"})"), std::string::npos);
    EXPECT_NE(ToJsonText(value, JsonForm::Tagged).find(R"({"$ref":"1"})"), std::string::npos);
    EXPECT_NE(ToJsonText(value, JsonForm::Tagged).find(R"("sides":"Left, Top","odd":"9")"), std::string::npos);
    EXPECT_EQ(ToJsonText(std::vector<std::string>{"x"}), R"(["x"])");
}

struct Nest {
    FIELDS(inner)
    std::shared_ptr<Nest> inner;
};

TEST(Serialise, TextTooDeepIsAnError) {
    auto nest = std::make_shared<Nest>();
    for (int depth = 0; depth < Json::MaxDepth + 1; ++depth)
        nest = std::make_shared<Nest>(Nest{nest});
    EXPECT_THROW(ToJsonText(*nest), JsonError);
    EXPECT_THROW(ToJson(*nest), JsonError);
}

// A list's names are split once and kept by where their text lies: a text that comes to lie there later is its own.
TEST(Serialise, FieldNamesAreReadFromTheTextGiven) {
    int first = 1;
    int second = 2;
    std::string names = "one, this->two";
    const char* const place = names.data();
    FieldList list;
    list.Add(names, first, second);
    ASSERT_EQ(list.fields.size(), 2);
    EXPECT_EQ(list.fields[0].name, "one");
    EXPECT_EQ(list.fields[1].name, "two");

    names = "three,four";
    ASSERT_EQ(names.data(), place);
    FieldList again;
    again.Add(names, first, second, first);
    ASSERT_EQ(again.fields.size(), 3);
    EXPECT_EQ(again.fields[0].name, "three");
    EXPECT_EQ(again.fields[1].name, "four");
    EXPECT_EQ(again.fields[2].name, ""); // more members than names
}

// A list takes the storage of one that is done with: it starts empty, and a list moved away leaves nothing behind.
TEST(Serialise, AListStartsEmptyOnStorageUsedBefore) {
    int number = 1;
    {
        FieldList used;
        used.Add("a, b, c", number, number, number);
    }
    FieldList list;
    EXPECT_TRUE(list.fields.empty());
    list.Add("d", number);
    FieldList moved(std::move(list));
    FieldList next;
    EXPECT_TRUE(next.fields.empty());
    ASSERT_EQ(moved.fields.size(), 1);
    EXPECT_EQ(moved.fields[0].name, "d");
    EXPECT_EQ(moved.fields[0].address, &number);
}

} // namespace
} // namespace Engine
