// The About box: what it shows, how it closes in its own modal loop, and the
// host closing the editor, or removing the plug-in, while it runs.

#include "editor/ModalDriver.h"
#include "editor/dialogs/DialogOwner.h"
#include "editor/widgets/WidgetImages.h"

#include "config/PluginIdentity.h"
#include "dialogs/AboutComponent.h"
#include "dialogs/AboutDialog.h"

#include <functional>

namespace {

using namespace plug;

using widgets_test::Paint;

// The first label with the name wins. When there is none, the returned text names the missing
// label, so the failed comparison explains itself.
juce::String LabelText(juce::Component& root, const juce::String& name) {
    for (juce::Label* label : modal::Descendants<juce::Label>(root)) {
        if (label->getName() == name) {
            return label->getText();
        }
    }
    return "(no label " + name + ")";
}

class AboutDialogTest : public PluginTest {};

TEST_F(AboutDialogTest, ItShowsThePictureTheVersionLineAndTheBuildDate) {
    auto p = MakeProcessor();
    AboutComponent about(p.get());
    EXPECT_EQ(LabelText(about, "product"), getVersionString(*p));
    EXPECT_EQ(LabelText(about, "new label"), "Build date: " + getBuildDate());

    // The picture, at its own size, centred in the area above the texts.
    const juce::Image picture =
        juce::ImageFileFormat::loadFrom(juce::File(PEL_ASSETS_DIR).getChildFile("about/about.png"));
    ASSERT_EQ(picture.getBounds(), juce::Rectangle<int>(0, 0, 254, 114));
    // The picture is 114 high in an area of 132 that starts at y = 4, so it begins at 4 + 9 = 13.
    const juce::Point<int> origin(44, 4 + (132 - 114) / 2);
    const juce::Image shot = Paint(about);
    int opaque = 0;
    for (int y = 0; y < picture.getHeight(); ++y) {
        for (int x = 0; x < picture.getWidth(); ++x) {
            const juce::Colour expected = picture.getPixelAt(x, y);
            // Pixels that are partly transparent blend with the background and cannot be compared
            // directly, so they are skipped. The assertion stops at the first difference instead
            // of reporting thousands.
            if (expected.getAlpha() == 0xff) {
                ++opaque;
                ASSERT_EQ(shot.getPixelAt(origin.x + x, origin.y + y), expected) << x << ", " << y;
            }
        }
    }
    // A picture with no opaque pixel would have passed the loop without one comparison.
    EXPECT_GT(opaque, 0);
}

TEST_F(AboutDialogTest, ReturnAndOkCloseItWithOneAClickOnItsBackgroundOrTheCloseButtonWithZero) {
    struct Case {
        const char* name;
        std::function<void(AboutDialog&)> act;
        int result;
    };
    const Case cases[] = {
        {"Return", [](AboutDialog& d) { modal::SendKey(d, juce::KeyPress::returnKey); }, kModalOk},
        {"OK", [](AboutDialog& d) { modal::Press(d, "okButton"); }, kModalOk},
        {"a click on the background",
         [](AboutDialog& d) {
             // Left of the picture, which starts at x = 44, and below its last row, 126.
             modal::Click(*d.getContentComponent(), {8, 200});
         },
         kModalCancel},
        {"a click on the version line",
         [](AboutDialog& d) {
             modal::Click(*d.getContentComponent(), {40, 150});
         },
         kModalCancel},
        {"the close button", [](AboutDialog& d) { d.getCloseButton()->triggerClick(); }, kModalCancel},
    };
    auto p = MakeProcessor();
    for (const Case& c : cases) {
        ModalGuard guard;
        // Registered before the box is run, because runAboutBox does not return until the dialog
        // has closed; an action registered afterwards would come too late to close it.
        modal::WhileModal<AboutDialog>([&](AboutDialog& dialog) {
            EXPECT_EQ(dialog.getName(), "About");
            c.act(dialog);
            modal::ExpectLoopEnds(dialog);
        });
        EXPECT_EQ(runAboutBox(guard, p.get()), (ModalGuard::Outcome{c.result, false})) << c.name;
    }
}

TEST_F(AboutDialogTest, ClosingTheEditorOrRemovingThePluginWhileItRunsEndsItAsCancelled) {
    // The first pass closes the editor and leaves the processor alive; the second destroys the
    // processor as well, after the editor.
    for (const bool removed : {false, true}) {
        dialogs::DialogOwner owner;
        modal::WhileModal<AboutDialog>([&](AboutDialog& dialog) {
            owner.close(removed);
            modal::ExpectLoopEnds(dialog);
        });
        // The outcome's second member is true here and false for the ordinary closings above,
        // which tells a cancel by the user from an editor that went away.
        EXPECT_EQ(runAboutBox(owner.guard(), owner.processor.get()),
                  (ModalGuard::Outcome{kModalCancel, true}))
            << (removed ? "plug-in removed" : "editor closed");
    }
}

} // namespace
