// Configuration mode on Windows: the settings dialog in the system's own controls, as the
// application's main form, owned by the window the desktop's settings passed with /c (if any).
// Closing it, by any means, ends the program.
#include "ConfigOwner.h"
#include "shell/SaverModes.h"

#include "platform/vcl/vcl_forms.h"
#include "settings/dialog/Unit2.h"
#include "settings/dialog/view_win32/DialogView.h"

int RunConfigMode() {
    Application->Initialize();
    Application->Title = "Wavelorn Sunset Screensaver ";
    if (!DialogView::Connect()) return 0;
    Application->CreateForm(Form2);
    DialogView view(*Form2, ConfigOwner());
    view.Run();
    return 0;
}
