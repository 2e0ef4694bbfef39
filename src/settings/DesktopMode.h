// The desktop's current display mode, which "use the desktop's settings" stands for.
#pragma once

struct DesktopMode {
    int Width = 0;
    int Height = 0;
    int BitsPerPixel = 0;
};

// Read from the screen's device context at the moment of use.
DesktopMode CurrentDesktopMode();
