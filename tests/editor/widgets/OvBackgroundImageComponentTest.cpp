/*
 * Checks that a mouse press on the background panel reaches the editor as one request to commit
 * the focused text, and that setting an image leaves its placement centred.
 */
#include "plugin/PluginFixture.h"

#include "editor/widgets/WidgetImages.h"

#include "OvEditor.h"
#include "widgets/OvBackgroundImageComponent.h"

namespace {

using namespace plug;
using namespace widgets_test;

class OvBackgroundImageComponentTest : public PluginTest {};

/// An editor that counts the commits it is asked for.
class CommitCounter : public OvEditor {
public:
    using OvEditor::OvEditor;
    // Only counts, so the test needs no focused text field.
    void commitFocusedEditText() override { ++commits; }
    int commits = 0;
};

TEST_F(OvBackgroundImageComponentTest, AClickOnThePanelCommitsTheTextBeingTyped) {
    auto p = MakeProcessor();
    CommitCounter editor(p.get());
    OvBackgroundImageComponent panel(&editor);
    panel.setBounds(0, 0, 722, 268);
    panel.setImage(juce::Image(juce::Image::ARGB, 10, 10, true));
    panel.mouseDown(MouseAt(panel, {300.0f, 100.0f}));
    EXPECT_EQ(editor.commits, 1);
    // The image is far smaller than the panel, yet the placement gains no stretching flag.
    EXPECT_EQ(panel.getImagePlacement(), juce::RectanglePlacement(juce::RectanglePlacement::centred));
}

} // namespace
