/*
 * Checks for a display and copies pixels back from it, through Xlib on Linux and through JUCE's
 * native window snapshot elsewhere. Under X each call opens a connection that closes when the call
 * returns, so calls share no state; both grabs work out an area in screen pixels and leave the
 * copying to Read. Elsewhere opening reports success without a check, and a screen grab gives an
 * invalid image.
 */
#include "HostDisplay.h"

#if defined(__linux__)

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstdlib>
#include <iterator>

namespace {

const char* const kWindowManagerAtoms[] = {
    "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_PING",
};

/// An Xlib connection of this module's own, apart from the framework's.
struct Connection {
    Display* display = XOpenDisplay(nullptr);
    ~Connection() {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
};

/// One channel of a true-colour pixel, scaled to 8 bits.
juce::uint8 Channel(unsigned long pixel, unsigned long mask) {
    // Without this, a zero mask would make the shift below as wide as the type, which is
    // undefined.
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const auto value = static_cast<unsigned>((pixel & mask) >> shift);
    // A 5-bit channel with mask 0xf800 has shift 11; its full value 31 becomes 31 << 3 = 248. A
    // 10-bit channel loses its lowest two bits.
    return static_cast<juce::uint8>(bits >= 8 ? value >> (bits - 8) : value << (8 - bits));
}

/// The picture of a drawable's area, or an invalid image when it cannot be read.
juce::Image Read(Display* display, Drawable drawable, juce::Rectangle<int> area) {
    XImage* shot =
        XGetImage(display, drawable, area.getX(), area.getY(), static_cast<unsigned>(area.getWidth()),
                  static_cast<unsigned>(area.getHeight()), AllPlanes, ZPixmap);
    if (shot == nullptr) {
        return {};
    }
    juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());
    {
        // The enclosing block ends the write access before the image is handed out.
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y) {
            for (int x = 0; x < area.getWidth(); ++x) {
                const unsigned long p = XGetPixel(shot, x, y);
                pixels.setPixelColour(x, y,
                                      juce::Colour(Channel(p, shot->red_mask), Channel(p, shot->green_mask),
                                                   Channel(p, shot->blue_mask)));
            }
        }
    }
    // The XImage belongs to the caller, and its pixels have been copied by now.
    XDestroyImage(shot);
    return image;
}

} // namespace

bool HostDisplayOpen(juce::String& error) {
    // Read for the error message only; XOpenDisplay(nullptr) looks up DISPLAY itself.
    const char* name = std::getenv("DISPLAY");
    Connection connection;
    if (connection.display == nullptr) {
        error = name == nullptr || *name == '\0' ? juce::String("no display: DISPLAY is not set")
                                                 : "cannot open the display " + juce::String(name).quoted();
        return false;
    }
    constexpr int count = static_cast<int>(std::size(kWindowManagerAtoms));
    Atom atoms[count] = {};
    // False for only_if_exists has the server create the names it lacks. Atoms belong to the
    // server, so other connections see them too.
    XInternAtoms(connection.display, const_cast<char**>(kWindowManagerAtoms), count, False, atoms);
    // Waits until the server has handled the requests.
    XSync(connection.display, False);
    return true;
}

juce::Image HostDisplayGrab(const juce::Component& component) {
    auto* peer = component.getPeer();
    if (peer == nullptr || !component.isShowing()) {
        return {};
    }
    Connection connection;
    if (connection.display == nullptr) {
        return {};
    }
    // On X11 the native handle is the window's ID carried in a pointer, not an address.
    const auto window =
        static_cast<Window>(reinterpret_cast<juce::pointer_sized_uint>(peer->getNativeHandle()));
    // From the component's coordinates to the window's, then to physical pixels, rounded outwards:
    // at scale 1.5, an x range of 11 to 21 becomes 16.5 to 31.5 and is read as 16 to 32.
    const auto area = (peer->getComponent().getLocalArea(&component, component.getLocalBounds()).toDouble() *
                       peer->getPlatformScaleFactor())
                          .getSmallestIntegerContainer();
    return Read(connection.display, window, area);
}

juce::Image HostDisplayGrabScreen(juce::Rectangle<int> area) {
    Connection connection;
    if (connection.display == nullptr) {
        return {};
    }
    Display* display = connection.display;
    const int screen = DefaultScreen(display);
    // XGetImage fails for an area that reaches outside the root window. The picture can therefore
    // be smaller than the area asked for.
    area = area.getIntersection({DisplayWidth(display, screen), DisplayHeight(display, screen)});
    return area.isEmpty() ? juce::Image() : Read(display, DefaultRootWindow(display), area);
}

#else

bool HostDisplayOpen(juce::String&) {
    return true;
}

juce::Image HostDisplayGrab(const juce::Component& component) {
    auto* peer = component.getPeer();
    if (peer == nullptr || !component.isShowing()) {
        return {};
    }
    // The framework's own snapshot of a component shows only what the
    // framework drew, not a plug-in's child window: this one is read back
    // from the system, in the window's logical pixels.
    const juce::Image window = juce::createSnapshotOfNativeWindow(peer->getNativeHandle());
    if (!window.isValid()) {
        return {};
    }
    return window.getClippedImage(peer->getComponent().getLocalArea(&component, component.getLocalBounds()));
}

juce::Image HostDisplayGrabScreen(juce::Rectangle<int>) {
    return {};
}

#endif
