// Configuration mode: the settings dialog as the application's main form. Closing it, by any
// means, ends the program.
#include "SaverModes.h"

#include "platform/vcl/vcl_forms.h"
#include "settings/dialog/Unit2.h"
#include "settings/dialog/view/DialogView.h"

int RunConfigMode() {
    Application->Initialize();
    Application->Title = "Wavelorn Sunset Screensaver ";
    // Without a display there is no dialog to show: say so before the form probes the hardware
    // and creates the settings key on the user's behalf.
    if (!DialogView::Connect()) return 0;
    Application->CreateForm(Form2);
    DialogView view(*Form2);
    view.Run();
    return 0;
}
