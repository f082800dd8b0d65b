// File names in every script under the UTF-8 code page: the byte rules
// (last "." and "\", spaces, prefix parts, the 1023-byte cut) and letter case
// must never cut a character or lose a name's end.
#include <gtest/gtest.h>

#include "rules/ansi_case.h"
#include "rules/conversion_options.h"
#include "rules/naming.h"
#include "rules/utf8_text.h"

namespace {

char32_t toyLower(char32_t c) {
    switch (c) {
        case U'A': return U'a';
        case U'\u00C9': return U'\u00E9';   // É -> é, 2 bytes each
        case U'\u023A': return U'\u2C65';   // Ⱥ -> ⱥ, 2 bytes -> 3
        case U'\u212A': return U'k';        // Kelvin sign -> k, 3 bytes -> 1
        case U'\U0001D400': return U'b';    // 4 bytes -> 1
        default: return c;
    }
}

}  // namespace

TEST(Utf8Text, CutNeverSplitsACharacter) {
    struct Case { std::string text; std::size_t maxBytes; std::size_t expected; };
    const Case cases[] = {
        {"abc", 10, 3},
        {"abc", 2, 2},
        {"a\xC3\xA9", 2, 1},                   // é would cross the limit
        {"a\xC3\xA9", 3, 3},
        {"\xE6\x97\xA5\xE6\x9C\xAC", 5, 3},    // 日本 cut after 日
        {"\xF0\x9F\x93\xB7x", 3, 0},           // a 4-byte emoji is kept whole or not at all
        {"\xF0\x9F\x93\xB7x", 4, 4},
        {"a\xFF\xFE", 2, 2},                   // bytes that are no UTF-8 count one by one
        {"a\xE6\x97", 2, 2},                   // a character already cut short, likewise
        {"", 5, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8CutLength(c.text, c.maxBytes), c.expected) << c.text << " / " << c.maxBytes;
}

TEST(Utf8Text, SameLengthMappingKeepsLettersThatWouldGrowOrShrink) {
    struct Case { std::string text; std::string expected; };
    const Case cases[] = {
        {"A.JPG", "a.JPG"},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},         // Été -> été
        {"\xC8\xBA" "A", "\xC8\xBA" "a"},                      // Ⱥ kept: its lower case needs 3 bytes
        {"\xE2\x84\xAA" "A", "\xE2\x84\xAA" "a"},              // Kelvin sign kept: 1 byte
        {"\xF0\x9D\x90\x80" "A", "\xF0\x9D\x90\x80" "a"},      // 4-byte letter kept
        {"\xFF" "A\x80" "A", "\xFF" "a\x80" "a"},              // invalid bytes pass through
        {"\xC0\x81" "A", "\xC0\x81" "a"},                      // an overlong form is no letter
        {"\xED\xA0\x80" "A", "\xED\xA0\x80" "a"},              // nor is a surrogate
        {"A\xC3", "a\xC3"},                                    // a letter cut short at the end
    };
    for (const Case& c : cases) EXPECT_EQ(mapUtf8SameLength(c.text, toyLower), c.expected) << c.text;
}

// The test programs carry the program's manifest, so these run under the
// same code page as Pixmere itself.
TEST(Utf8CodePage, LetterCaseKeepsEveryNameWhole) {
    ASSERT_TRUE(ansiCodePageIsUtf8()) << "the manifest did not set the UTF-8 code page";
    struct Case { const char* text; const char* lower; const char* upper; };
    const Case cases[] = {
        {"Über Straße.JPG", "über straße.jpg", "ÜBER STRAßE.JPG"},
        {"日本の写真.Jpg", "日本の写真.jpg", "日本の写真.JPG"},
        {"Фото Лето.JPG", "фото лето.jpg", "ФОТО ЛЕТО.JPG"},
        {"Ελλάδα.gif", "ελλάδα.gif", "ΕΛΛΆΔΑ.GIF"},
        // Longer lower case (U+023A -> U+2C65): kept, the extension survives.
        {"ȺȾ.JPG", "ȺȾ.jpg", "ȺȾ.JPG"},
        // Shorter lower case (Kelvin sign -> k) and shorter upper case
        // (dotless i -> I): kept, no stray bytes.
        {"\u212A.JPG", "\u212A.jpg", "\u212A.JPG"},
        {"ı.gif", "ı.gif", "ı.GIF"},
        {"photo\xFF.JPG", "photo\xFF.jpg", "PHOTO\xFF.JPG"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toLowerAnsi(c.text), c.lower) << c.text;
        EXPECT_EQ(toUpperAnsi(c.text), c.upper) << c.text;
    }
}

TEST(Utf8CodePage, ExtensionTestAndNamingWorkOnUtf8Bytes) {
    ASSERT_TRUE(ansiCodePageIsUtf8());
    struct Accepted { const char* name; bool accepted; };
    const Accepted names[] = {
        {"日本の写真.jpg", true}, {"Фото Лето.JPG", true}, {"Ελλάδα.gif", true}, {"Über.Jpeg", true},
        {"写真", false}, {"фото.жпг", false}, {"x.gıf", false},
    };
    for (const Accepted& n : names) EXPECT_EQ(hasAcceptedExtension(n.name), n.accepted) << n.name;

    EXPECT_EQ(finalDestination("T:\\Выход.д\\Фото Лето.JPG", Gif, true).path, "T:\\Выход.д\\Фото_Лето.gif");
    EXPECT_EQ(finalDestination("T:\\Выход.д\\日本の写真", Jpeg, false).path, "T:\\Выход.д\\日本の写真.jpg");
    EXPECT_EQ(imageKindOf("T:\\Ελλάδα.gif\\Фото"), ImageKind::Jpeg);
    EXPECT_EQ(buildDestinationPath("T:\\Выход\\", "Über Straße.jpg", true, " 日本 ", "Лето", " x"),
              "T:\\Выход\\日本_Лето_x_Über Straße.jpg");
}

TEST(Utf8CodePage, TextCutAtTheByteLimitEndsBetweenLetters) {
    ASSERT_TRUE(ansiCodePageIsUtf8());
    std::string path = "T:\\" + std::string(1019, 'a') + "Я.jpg";  // Я spans bytes 1023 and 1024
    EXPECT_EQ(cutAnsiText(path, 1023), "T:\\" + std::string(1019, 'a'));
    EXPECT_EQ(cutAnsiText("Фото", 1023), "Фото");
}
