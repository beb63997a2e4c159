#pragma once
/// The artwork's colours: one calm dark slate on which the display's level
/// green, click red, crackle yellow and onset grey stand out, a blue accent
/// for values and an amber one for the switches that change what is heard.

#include <juce_graphics/juce_graphics.h>

namespace palette {

// The panel and its plates.
inline const juce::Colour panelTop{0xff2f353c};
inline const juce::Colour panelBottom{0xff23272d};
inline const juce::Colour plateTop{0xff3a4149};
inline const juce::Colour plateBottom{0xff2d3339};
inline const juce::Colour toolBarTop{0xff1e2226};
inline const juce::Colour toolBarBottom{0xff17191c};
/// Recesses: behind the display, the readouts, the value texts and the meters.
inline const juce::Colour well{0xff0f1215};

// Light from the top left: highlights on edges that face it, shadows opposite.
inline const juce::Colour highlight = juce::Colours::white.withAlpha(0.13f);
inline const juce::Colour shadow = juce::Colours::black.withAlpha(0.5f);

// Texts.
inline const juce::Colour caption{0xffb4bec8};
inline const juce::Colour title{0xffe4e9ee};
inline const juce::Colour sectionTitle{0xff7fb2d6};
inline const juce::Colour scaleText{0xff8d98a3};
inline const juce::Colour engraving{0xff1d2126};

// Accents.
inline const juce::Colour accentBlue{0xff53b8f5};
inline const juce::Colour lampAmber{0xffffb13b};
inline const juce::Colour fontBlue{0xff8dd2ff};
inline const juce::Colour fontRed{0xffff5b4f};

// Controls.
inline const juce::Colour knobCapLight{0xff59626c};
inline const juce::Colour knobCapDark{0xff22272c};
inline const juce::Colour knobPointer{0xffeef3f7};
inline const juce::Colour knobTrack{0xff16191c};
/// The knob's face is dished: darker where the light falls, lighter opposite.
inline const juce::Colour knobFaceLit{0xff2f353b};
inline const juce::Colour knobFaceShaded{0xff454d56};
// A key's face, raised and pressed in (a pressed face is lit from below).
inline const juce::Colour faceTop{0xff4a525b};
inline const juce::Colour faceBottom{0xff30363c};
inline const juce::Colour pressedFaceTop{0xff2a2f35};
inline const juce::Colour pressedFaceBottom{0xff3a4148};
// The tool bar's keys, on the darker bar.
inline const juce::Colour toolFaceTop{0xff3d444c};
inline const juce::Colour toolFaceBottom{0xff2a2f35};
inline const juce::Colour toolPressedTop{0xff23272c};
inline const juce::Colour toolPressedBottom{0xff2e3339};
inline const juce::Colour lampOff{0xff23282d};
inline const juce::Colour wordOff{0xff8a949e};

// The display: its glass, grid and the colours the view draws with.
inline const juce::Colour displayBezel{0xff171b1f};
inline const juce::Colour paneBack{0xff0a0d10};
inline const juce::Colour gridBorder{0xff3b4651};
inline const juce::Colour gridMajor{0xff26303a};
inline const juce::Colour gridMinor{0xff161d24};
inline const juce::Colour levelLine{0xff95ff9c};
inline const juce::Colour click{0xffff0000};
inline const juce::Colour crackle{0xffffff00};
inline const juce::Colour onset{0xff969696};
/// The value text's caret in its light phase.
inline const juce::Colour caret{0xffd3d3d3};

// The meter: green up to -12 dB, yellow to amber up to -3 dB, red above.
inline const juce::Colour meterGreenLow{0xff2c9e62};
inline const juce::Colour meterGreenHigh{0xff5fdc8c};
inline const juce::Colour meterYellow{0xffe6d44e};
inline const juce::Colour meterAmber{0xffffa23a};
inline const juce::Colour meterRed{0xffff4a3d};

} // namespace palette
