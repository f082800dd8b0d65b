/*
 * Checks the path and text rules with literal inputs and expected strings, so no image is read or
 * written. Source and destination paths are joined first, with optional prefixes before the file
 * name. The final destination then settles extension, underscores and image kind from that path
 * and the chosen format. The extension test and the progress text are separate string rules.
 */
#include <gtest/gtest.h>

#include "rules/conversion_options.h"
#include "rules/naming.h"

// The kind follows the resulting path: format 7, matching no known choice, behaves like Unchanged
// and leaves a.jpg a JPEG. Unchanged also keeps the extension's spelling, while a chosen format
// replaces it or, as with photojpg, appends one. Underscores replace single spaces in the file
// name only, so two spaces give two underscores and a tab stays.
TEST(FinalDestination, ExtensionAndUnderscoreRules) {
    struct Case { const char* path; int format; bool underscores; const char* expected; ImageKind kind; };
    const Case cases[] = {
        {"D:\\out\\Holiday Trip.JPG", Gif, true, "D:\\out\\Holiday_Trip.gif", ImageKind::Gif},
        {"D:\\out\\Holiday Trip.JPG", Jpeg, true, "D:\\out\\Holiday_Trip.jpg", ImageKind::Jpeg},
        {"D:\\out\\a.jpeg", Jpeg, false, "D:\\out\\a.jpg", ImageKind::Jpeg},
        {"C:\\My Pictures\\a b.jpg", Unchanged, true, "C:\\My Pictures\\a_b.jpg", ImageKind::Jpeg},
        {"C:\\x\\a  b.jpg", Unchanged, true, "C:\\x\\a__b.jpg", ImageKind::Jpeg},
        {"C:\\x\\a\tb c.jpg", Unchanged, true, "C:\\x\\a\tb_c.jpg", ImageKind::Jpeg},
        {"C:\\x\\a b.jpg", Unchanged, false, "C:\\x\\a b.jpg", ImageKind::Jpeg},
        {"C:\\x\\photo.GIF", Unchanged, false, "C:\\x\\photo.GIF", ImageKind::Gif},
        {"C:\\x\\photo.gIf", Unchanged, false, "C:\\x\\photo.gIf", ImageKind::Gif},
        {"C:\\x\\photo.jpeg", Unchanged, false, "C:\\x\\photo.jpeg", ImageKind::Jpeg},
        {"C:\\x\\anim.gif", Gif, false, "C:\\x\\anim.gif", ImageKind::Gif},
        {"C:\\x\\PHOTO.JPG", Gif, false, "C:\\x\\PHOTO.gif", ImageKind::Gif},
        {"C:\\x\\a.jpg", 7, false, "C:\\x\\a.jpg", ImageKind::Jpeg},
        // Only the file name's own dot counts: never cut inside a folder name.
        {"C:\\my.pics\\photojpg", Gif, false, "C:\\my.pics\\photojpg.gif", ImageKind::Gif},
        {"C:\\my.gif\\photojpg", Unchanged, false, "C:\\my.gif\\photojpg", ImageKind::Jpeg},
        {"a b.jpg", Unchanged, true, "a_b.jpg", ImageKind::Jpeg},
    };
    for (const Case& c : cases) {
        FinalDestination result = finalDestination(c.path, c.format, c.underscores);
        EXPECT_EQ(result.path, c.expected) << c.path << " format " << c.format;
        EXPECT_EQ(result.kind, c.kind) << c.path << " format " << c.format;
    }
}

// Only the last extension counts, in either case, and whatever is not a GIF is taken as JPEG.
TEST(ImageKindOf, GifOnlyForAGifExtension) {
    EXPECT_EQ(imageKindOf("T:\\in\\a.GIF"), ImageKind::Gif);
    EXPECT_EQ(imageKindOf("T:\\in\\a.jpg"), ImageKind::Jpeg);
    EXPECT_EQ(imageKindOf("T:\\in\\clip.mpeg"), ImageKind::Jpeg);
    EXPECT_EQ(imageKindOf("T:\\in\\a.gif.jpg"), ImageKind::Jpeg);
}

// No dot is required: "photojpg" and a bare "gif" pass, and "clip.mpeg" passes because it ends in
// PEG, as "PHOTO.JPEG" does. A trailing space shifts the three characters and fails, and names
// shorter than three are refused.
TEST(AcceptedExtension, LastThreeCharactersUpperCased) {
    struct Case { const char* name; bool accepted; };
    const Case cases[] = {
        {"photo.jpg", true}, {"PHOTO.JPEG", true}, {"anim.Gif", true}, {"clip.mpeg", true},
        {"photo.jpe", false}, {"photo.png", false}, {"ab", false}, {"gif", true},
        {"photojpg", true}, {"", false}, {"a.jpg ", false},
    };
    for (const Case& c : cases) EXPECT_EQ(hasAcceptedExtension(c.name), c.accepted) << c.name;
}

TEST(BatchPaths, JoinsPrefixesAndCollapsesBackslashes) {
    // Each prefix loses its outer spaces and gains an underscore even when empty, so " x ", "" and
    // "y" become "x_", "_" and "y_".
    EXPECT_EQ(buildDestinationPath("T:\\out", "a.jpg", true, " x ", "", "y"), "T:\\out\\x__y_a.jpg");
    EXPECT_EQ(buildDestinationPath("T:\\out", "a.jpg", true, "", "", ""), "T:\\out\\___a.jpg");
    EXPECT_EQ(buildDestinationPath("T:\\out", "a.jpg", false, "x", "y", "z"), "T:\\out\\a.jpg");
    EXPECT_EQ(buildDestinationPath("T:\\", "a.jpg", false, "", "", ""), "T:\\a.jpg");
    // Only spaces are trimmed, so the leading tab survives.
    EXPECT_EQ(buildDestinationPath("T:\\out", "a.jpg", true, "\tx", "y ", " z"), "T:\\out\\\tx_y_z_a.jpg");
    EXPECT_EQ(joinSourcePath("T:\\", "a.jpg"), "T:\\a.jpg");
    EXPECT_EQ(joinSourcePath("T:\\In Pics", "B.JPEG"), "T:\\In Pics\\B.JPEG");
    EXPECT_EQ(joinSourcePath("\\\\server\\share", "a.jpg"), "\\server\\share\\a.jpg");
}

TEST(ProgressMark, CyclesThroughFourMarksOfThreeCharacters) {
    std::string mark = "   ";
    const char* expected[] = {".  ", ".. ", "...", "   ", ".  "};
    for (const char* next : expected) {
        mark = nextProgressMark(mark);
        EXPECT_EQ(mark, next);
        EXPECT_EQ(("Processing " + mark).size(), 14u);
    }
    // An unrecognised mark restarts the cycle at the blank one.
    EXPECT_EQ(nextProgressMark("x"), "   ");
}
