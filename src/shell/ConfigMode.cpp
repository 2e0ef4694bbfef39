// Configuration mode: the settings dialog.
// TEMPORARY: the settings dialog is not part of this build yet; until it is, this mode says so.
#include "SaverModes.h"

#include "platform/vcl_application.h"
#include "platform/winsys.h"

int RunConfigMode() {
    Application->Initialize();
    Application->Title = "Wavelorn Sunset Screensaver ";
    MessageBoxA(nullptr, "The settings dialog is not in this build yet.",
                Application->Title.c_str(), MB_OK | MB_ICONINFORMATION);
    return 0;
}
