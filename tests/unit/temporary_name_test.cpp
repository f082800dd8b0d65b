// Leftover temporaries are removed by name: only exactly our own names may
// ever be recognised, so that nothing of the user's is taken for one.
#include <gtest/gtest.h>

#include "rules/naming.h"
#include "files/temporary_name.h"

TEST(TemporaryNameTest, OurNamesCarryTheirWriterAndAreNeverImages) {
    for (unsigned long process : {0ul, 32ul, 4294967295ul}) {
        std::string name = temporaryFileName(process, 17);
        EXPECT_EQ(name[0], '.') << "hidden under Wine by its name";
        EXPECT_FALSE(hasAcceptedExtension(name)) << name;
        EXPECT_EQ(temporaryFileOwner(name), process) << name;
    }
    EXPECT_EQ(temporaryFileName(32, 5), ".pixmere-32-5.tmp");
}

TEST(TemporaryNameTest, LookalikesAreNotOurs) {
    for (const char* name : {"pixmere-32-5.tmp", ".pixmere-32-5.tmp.jpg", ".pixmere-32-5.TMP", ".Pixmere-32-5.tmp",
                             ".pixmere--5.tmp", ".pixmere-32-.tmp", ".pixmere-32.tmp", ".pixmere-x2-5.tmp",
                             ".pixmere-32-5x.tmp", ".pixmere-4294967296-1.tmp", ".pixmere-12345678901-1.tmp",
                             ".pixmere-32-5.tmp ", " .pixmere-32-5.tmp", ".pixmere-32-5", ""}) {
        EXPECT_FALSE(temporaryFileOwner(name).has_value()) << "'" << name << "'";
    }
}
