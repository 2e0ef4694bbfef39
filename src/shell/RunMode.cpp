// Run mode: the full-screen seaside scene as the application's main form.
#include "SaverModes.h"

#include "platform/vcl/vcl_forms.h"
#include "scene/Unit1.h"

int RunSceneMode(const TRunOverrides& overrides) {
    Application->Initialize();
    SetSceneRun({overrides, nullptr});
    // The scene window's creation opens the display and builds the scene.
    TForm1* Form1 = nullptr;
    Application->CreateForm(Form1);
    // A display that could not be opened has been reported already, and creation has ended the
    // application: the window is not shown again just to be closed.
    if (!Application->Terminated) Application->Run();
    return 0;
}
