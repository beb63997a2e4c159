/// Draws every image of the editor into a "gui" folder, the About picture
/// into another, and previews of the whole window into a third:
///
///     pellago-artwork --fonts DIR --gui DIR --about DIR --preview DIR
///
/// --fonts names the folder of the caption typefaces (see Captions.h).
/// Returns 0 when every file was written.

#include "Artwork.h"
#include "Captions.h"
#include "PixelFont.h"
#include "Preview.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// A default-made juce::File has an empty path, which is how parse tells that a folder was not
// given.
struct Options {
    juce::File fonts, gui, about, preview;
};

// Pairs each flag with the address of the field it fills, so one loop serves the four of them.
// Relative folders are resolved against the working directory. An unknown flag ends the parse with
// false.
bool parse(int argc, char** argv, Options& options) {
    const std::array<std::pair<const char*, juce::File*>, 4> flags{{
        {"--fonts", &options.fonts},
        {"--gui", &options.gui},
        {"--about", &options.about},
        {"--preview", &options.preview},
    }};
    // Steps over flag and value together: with all four given argc is 9, and i takes 1, 3, 5 and
    // 7.
    for (int i = 1; i + 1 < argc; i += 2) {
        const auto flag = std::find_if(flags.begin(), flags.end(),
                                       [&](const auto& f) { return juce::String(argv[i]) == f.first; });
        if (flag == flags.end()) {
            return false;
        }
        *flag->second = juce::File::getCurrentWorkingDirectory().getChildFile(argv[i + 1]);
    }
    // The flags may come in any order, but each folder must have been set.
    return std::all_of(flags.begin(), flags.end(),
                       [](const auto& f) { return f.second->getFullPathName().isNotEmpty(); });
}

// Creates the folder if needed and reports a failure on stderr with the file's full path, so
// callers need only combine the results.
bool writePng(const juce::Image& image, const juce::File& file) {
    file.getParentDirectory().createDirectory();
    // juce::FileOutputStream opens an existing file at its end, so without this the new picture
    // would be appended to the old one.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    const bool written = out.openedOk() && png.writeImageToStream(image, out);
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
    }
    return written;
}

} // namespace

// Returns 2 for bad arguments and 1 for a bad font or a failed write. Both font checks come before
// any drawing, so a run that fails there writes no pictures.
int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: pellago-artwork --fonts DIR --gui DIR --about DIR --preview DIR\n");
        return 2;
    }
    juce::String problem;
    if (!pixelFontIsValid(problem)) {
        std::fprintf(stderr, "bitmap font: %s\n", problem.toRawUTF8());
        return 1;
    }
    Typefaces faces;
    if (!faces.load(options.fonts, problem)) {
        std::fprintf(stderr, "%s\n", problem.toRawUTF8());
        return 1;
    }

    const auto art = drawArtwork(faces);
    bool ok = true;
    for (const auto& named : art.gui) {
        // The call stands before "&& ok", so the remaining files are still written after one has
        // failed; swapped, the first failure would skip them.
        ok = writePng(named.image, options.gui.getChildFile(named.fileName)) && ok;
    }
    ok = writePng(art.about, options.about.getChildFile("about.png")) && ok;

    struct PreviewFile {
        const char* name;
        PreviewAxes axes;
        int scale;
    };
    // The axis numbers must agree with the spans in the names: 0, 1 and 2 go with 1 s, 2 s and 4
    // s, 8 with 40 dB and 9 with 80 dB.
    constexpr std::array<PreviewFile, 4> previews{{
        {"preview-1s-40dB-1x.png", {0, 8}, 1},
        {"preview-1s-40dB-2x.png", {0, 8}, 2},
        {"preview-2s-80dB-2x.png", {1, 9}, 2},
        {"preview-4s-80dB-1x.png", {2, 9}, 1},
    }};
    for (const auto& p : previews) {
        ok = writePng(drawPreview(art, p.axes, p.scale), options.preview.getChildFile(p.name)) && ok;
    }
    return ok ? 0 : 1;
}
