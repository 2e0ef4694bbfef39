// Run mode: the full-screen scene.
// TEMPORARY: the scene window is not part of this build yet; until it is, run mode says so.
#include "SaverModes.h"

#include "platform/winsys.h"

int RunSceneMode() {
    MessageBoxA(nullptr, "The full-screen scene is not in this build yet.", "Lunamere",
                MB_OK | MB_ICONINFORMATION);
    return 0;
}
