// The monitors of the X screen: where each one is and which is the primary. RandR 1.5 monitors
// (which include those a user defines with `xrandr --setmonitor`, such as halves of one wide
// output), or Xinerama's screens where RandR has none to tell.
#pragma once

#include <string>
#include <vector>

namespace x11monitors {

struct Monitor {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool primary = false;
};

// The monitors of the default screen of $DISPLAY, the primary first (RandR's primary, else the
// first reported), the others in the server's order. Empty without a display, or when neither
// extension reports any.
std::vector<Monitor> List();

} // namespace x11monitors
