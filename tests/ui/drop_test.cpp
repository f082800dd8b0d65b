// Folders dropped on the window, as Explorer and Wine's drag and drop drop
// them: which box takes them, what a file or several items give, names in
// any script and of any length, and drops that must change nothing.
#include <filesystem>

#include "images/image_check.h"
#include "support/test_folder.h"
#include "ui/ui_fixture.h"

namespace fs = std::filesystem;

// Posts drops of folders, files and shortcuts to the window and checks which folder box changes. A
// posted drop waits in the message queue, so a test pumps messages before it reads the boxes. A
// drop on the destination's row goes to the destination box and one elsewhere to the source box.
// The later tests cover drops that must be turned down: the other box's folder, and anything that
// arrives during a run or while a message box is open.
class DropTest : public UiTest {};

TEST_F(DropTest, ADroppedFolderFillsTheBoxOfTheRowItLandsOn) {
    TestFolder root("drop");
    const std::string cyrillic = "Фото Лето";
    const std::string longName = "long-" + std::string(120, 'l') + "/longer-" + std::string(120, 'm');
    for (const std::string& folder : {std::string("pics"), std::string("other"), cyrillic, longName})
        fs::create_directories(root.unixPath(folder));
    writeBytes(root.unixPath("pics/a.jpg"), {1, 2, 3});
    // Without this the long-path case could pass on a path that was never long. The two levels
    // have 125 and 127 characters, so it is the whole path that exceeds the limit and not a single
    // name.
    ASSERT_GT(root.windowsPath(longName).size(), 260u);
    ASSERT_TRUE(driver::makeShortcut(root.windowsPath("to other.lnk"), root.windowsPath("other")));
    // The shortcut lies in pics but points into other. The expected folder therefore tells the
    // target's folder apart from the one that holds the shortcut.
    ASSERT_TRUE(driver::makeShortcut(root.windowsPath("pics\\to a file.lnk"), root.windowsPath("other\\b.jpg")));
    writeBytes(root.unixPath("other/b.jpg"), {1, 2, 3});

    // droppedOn is the control under the drop and filledBox the one that must receive the folder.
    // They differ on purpose in several cases: the destination's label and browse button lead to
    // the destination box, and the width box leads to the source box.
    struct Case {
        const char* what;
        std::vector<std::string> dropped;
        int droppedOn;
        int filledBox;
        std::string expected;
    };
    const Case cases[] = {
        {"a folder on the destination box", {root.windowsPath("pics")}, IDC_DEST_EDIT, IDC_DEST_EDIT, root.windowsPath("pics")},
        {"a folder on the destination label", {root.windowsPath("other")}, IDC_DEST_LABEL, IDC_DEST_EDIT, root.windowsPath("other")},
        {"a folder on the destination's \"..\"", {root.windowsPath("pics")}, IDC_DEST_BROWSE, IDC_DEST_EDIT, root.windowsPath("pics")},
        {"a folder anywhere else", {root.windowsPath("other")}, IDC_WIDTH_EDIT, IDC_SOURCE_EDIT, root.windowsPath("other")},
        {"a folder on the source box", {root.windowsPath("pics")}, IDC_SOURCE_EDIT, IDC_SOURCE_EDIT, root.windowsPath("pics")},
        {"a file gives its folder", {root.windowsPath("pics\\a.jpg")}, IDC_CONVERT, IDC_SOURCE_EDIT, root.windowsPath("pics")},
        {"of several items the first counts", {root.windowsPath("other"), root.windowsPath("pics")}, IDC_QUALITY_SLIDER,
         IDC_SOURCE_EDIT, root.windowsPath("other")},
        {"a shortcut gives the folder it points to", {root.windowsPath("to other.lnk")}, IDC_DEST_BROWSE,
         IDC_DEST_EDIT, root.windowsPath("other")},
        {"a shortcut to a file gives that file's folder", {root.windowsPath("pics\\to a file.lnk")}, IDC_SOURCE_EDIT,
         IDC_SOURCE_EDIT, root.windowsPath("other")},
        {"a name in Cyrillic", {root.windowsPath(cyrillic)}, IDC_DEST_EDIT, IDC_DEST_EDIT, root.windowsPath(cyrillic)},
        {"a path over 260 characters", {root.windowsPath(longName)}, IDC_NAMING, IDC_SOURCE_EDIT, root.windowsPath(longName)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The window is opened anew for each case, since the checks below need the other box to be
        // empty and a folder from the case before would break them.
        driver::openMainWindow(true);
        ASSERT_TRUE(driver::acceptsDrops());
        driver::postDrop(c.dropped, c.droppedOn);
        // The drop is only posted, so the boxes keep their old text until the window has had time
        // to handle it.
        driver::pump(100);
        EXPECT_EQ(driver::text(c.filledBox), c.expected);
        int otherBox = c.filledBox == IDC_DEST_EDIT ? IDC_SOURCE_EDIT : IDC_DEST_EDIT;
        EXPECT_EQ(driver::text(otherBox), "");
        EXPECT_FALSE(driver::isEnabled(IDC_CONVERT)) << "the other box is still empty";
        EXPECT_TRUE(driver::shownBoxes().empty());
        EXPECT_FALSE(driver::storedSetting("Source") || driver::storedSetting("Destination"))
            << "nothing is saved until the user saves";
    }
}

TEST_F(DropTest, TheOtherBoxsFolderIsRefusedAsWhenBrowsing) {
    TestFolder source("drop-same-in");
    TestFolder destination("drop-same-out");
    openWithFolders(source.windowsPath(), destination.windowsPath());
    // The source folder is dropped on the destination box. Besides the warning, the box must keep
    // its earlier folder, so the comparison has to happen before the text is replaced.
    driver::postDrop({source.windowsPath()}, IDC_DEST_EDIT);
    driver::pump(100);
    expectWarningShown("Identical source- and destination\r\nfolders are not allowed!");
    EXPECT_EQ(driver::text(IDC_DEST_EDIT), destination.windowsPath());
}

namespace {
// Held outside the function because the hook is a plain function and cannot capture the folder. It
// has to be set before the run starts.
std::string queuedFolder;
void dropDuringTheRun(std::size_t index, const std::string&) {
    // Posts a single drop, before the first of the two images. The width box is a target that
    // would normally fill the source box, so a drop that got through would show there.
    if (index == 0) driver::postDrop({queuedFolder}, IDC_WIDTH_EDIT);
}
}  // namespace

TEST_F(DropTest, DropsMadeDuringARunOrAModalWindowChangeNothing) {
    TestFolder in("drop-run-in");
    TestFolder out("drop-run-out");
    TestFolder elsewhere("drop-run-elsewhere");
    writeTestImage(in.unixPath("a.jpg"), 40, 30);
    writeTestImage(in.unixPath("b.jpg"), 40, 30);
    openWithFolders(in.windowsPath(), out.windowsPath());
    driver::setText(IDC_WIDTH_EDIT, "20");
    driver::setText(IDC_HEIGHT_EDIT, "20");

    // Nothing pumps during the run: the drop waits in the queue and reaches
    // the window inside the count message's loop, or after it.
    queuedFolder = elsewhere.windowsPath();
    driver::setBeforeConversion(dropDuringTheRun);
    driver::click(IDC_CONVERT);
    // Taken out at once so that later conversions do not post further drops.
    driver::setBeforeConversion(nullptr);
    // Clears the queue before the check. If the drop had not been handled by now, an unchanged
    // source box would prove nothing.
    driver::pump(200);
    expectInformationShown("2 image(s) processed.");
    EXPECT_EQ(driver::text(IDC_SOURCE_EDIT), in.windowsPath());

    // A drop handled while a message box is up.
    driver::postDrop({elsewhere.windowsPath()}, IDC_WIDTH_EDIT);
    // The drop is already queued when the About box opens, so the loop of that box delivers it
    // while the main window is blocked.
    driver::sendMenuCommand(IDM_ABOUT);
    driver::pump(200);
    EXPECT_EQ(driver::text(IDC_SOURCE_EDIT), in.windowsPath());

    // And one made afterwards is taken.
    driver::postDrop({elsewhere.windowsPath()}, IDC_WIDTH_EDIT);
    // The same drop on the same control now succeeds, which shows that the two before it were
    // refused because of their moment and not their content.
    driver::pump(100);
    EXPECT_EQ(driver::text(IDC_SOURCE_EDIT), elsewhere.windowsPath());
}
