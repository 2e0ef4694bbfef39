// Configuration mode on Windows: the settings dialog's Windows view is not built yet, so a box
// says so and the stored settings stay as they are.
#include "shell/SaverModes.h"

#include "platform/vcl/vcl_forms.h"
#include "winsys.h"

int RunConfigMode() {
    Application->Initialize();
    Application->Title = "Wavelorn Sunset Screensaver ";
    MessageBoxA(nullptr,
                "The settings dialog is not built into this Windows version yet.\n"
                "The saver runs with the settings stored in the registry under\n"
                "HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Lunamere.",
                Application->Title.c_str(), MB_OK | MB_ICONINFORMATION);
    return 0;
}
