/*
 * Lists the monitors of the default screen through a connection of its own, opened and closed
 * inside List. RandR 1.5 monitors are asked for first, and Xinerama's screens are read only when
 * RandR gives none. Entries with a zero width or height are dropped from either source. The result
 * is then reordered so that a primary comes first, and the first entry is always marked primary.
 */
#include "platform/backend/x11/x11_monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <memory>

namespace x11monitors {

namespace {

std::vector<Monitor> FromRandr(Display* d) {
    std::vector<Monitor> out;
    int event = 0, error = 0, major = 0, minor = 0;
    // Monitor lists need RandR 1.5: a server at 1.4 or older gets an empty list here, which sends
    // List on to Xinerama.
    if (!XRRQueryExtension(d, &event, &error) || !XRRQueryVersion(d, &major, &minor) || major < 1 ||
        (major == 1 && minor < 5))
        return out;
    int count = 0;
    // True asks for the active monitors only.
    XRRMonitorInfo* monitors = XRRGetMonitors(d, DefaultRootWindow(d), True, &count);
    for (int i = 0; i < count; ++i) {
        Monitor m;
        if (char* name = monitors[i].name != None ? XGetAtomName(d, monitors[i].name) : nullptr) {
            m.name = name;
            XFree(name);
        }
        m.x = monitors[i].x;
        m.y = monitors[i].y;
        m.width = monitors[i].width;
        m.height = monitors[i].height;
        m.primary = monitors[i].primary != 0;
        if (m.width > 0 && m.height > 0) out.push_back(m);
    }
    if (monitors) XRRFreeMonitors(monitors);
    return out;
}

std::vector<Monitor> FromXinerama(Display* d) {
    std::vector<Monitor> out;
    int event = 0, error = 0;
    if (!XineramaQueryExtension(d, &event, &error) || !XineramaIsActive(d)) return out;
    int count = 0;
    XineramaScreenInfo* screens = XineramaQueryScreens(d, &count);
    for (int i = 0; i < count; ++i) {
        Monitor m;
        // Xinerama has no monitor names, so each is named by its screen number.
        m.name = "Screen " + std::to_string(screens[i].screen_number);
        m.x = screens[i].x_org;
        m.y = screens[i].y_org;
        m.width = screens[i].width;
        m.height = screens[i].height;
        if (m.width > 0 && m.height > 0) out.push_back(m);
    }
    if (screens) XFree(screens);
    return out;
}

} // namespace

std::vector<Monitor> List() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return {};
    std::vector<Monitor> out = FromRandr(d);
    if (out.empty()) out = FromXinerama(d);
    XCloseDisplay(d);
    // The primary first; without one, the first reported stands in for it.
    const auto primary =
        std::find_if(out.begin(), out.end(), [](const Monitor& m) { return m.primary; });
    // Rotating a one-element range moves the primary to the front and keeps the others in order:
    // [A, B, P, C] becomes [P, A, B, C].
    if (primary != out.end()) std::rotate(out.begin(), primary, primary + 1);
    if (!out.empty()) out.front().primary = true;
    return out;
}

} // namespace x11monitors
