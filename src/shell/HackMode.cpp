// Hack mode: the scene drawn into the window a desktop's screen-saver daemon (or a settings
// tool's preview) gives us, at that window's size, until the daemon takes the window away or
// ends us with a signal. No window of our own, no mode change, no grab, no cursor change.
#include "SaverModes.h"

#include "platform/backend/x11/x11_host_window.h"
#include "platform/backend/x11/x11_lost_display.h"
#include "platform/crt/instance_lock.h"
#include "platform/display/display.h"
#include "platform/vcl/vcl_forms.h"
#include "platform/winsys/winsys_boxes.h"
#include "scene/Unit1.h"

#include <cstdio>

namespace {

// The host window and its display backend are in force while this lives; the forms are gone
// before either goes.
class HostedDisplay {
  public:
    HostedDisplay() : backend_(x11host::CreateBackend()) { SetDisplayBackend(backend_.get()); }
    ~HostedDisplay() {
        DoneApplication();
        SetDisplayBackend(nullptr);
        x11host::Detach();
    }
    HostedDisplay(const HostedDisplay&) = delete;
    HostedDisplay& operator=(const HostedDisplay&) = delete;

  private:
    std::unique_ptr<IDisplayBackend> backend_;
};

} // namespace

int RunHackMode(unsigned long window, bool preview, const TRunOverrides& overrides) {
    // The daemon's window may be a locked screen: no box over it, ever; and its display going
    // away is the daemon's business, an end like any other.
    SetMessageBoxesOnScreen(false);
    Application->Initialize();
    x11lost::EndProcessOnLostDisplay(0);
    std::string error;
    if (!x11host::Attach(window, error)) {
        std::fprintf(stderr, "lunamere: %s\n", error.c_str());
        return 1;
    }
    HostedDisplay hosted;
    TSceneRun run{overrides, x11host::Handle()};
    // One sound for all the monitors; none from a preview in a settings tool.
    if (preview || !crt::HoldSoundLock()) run.Overrides.flag_PlaySound = false;
    SetSceneRun(run);
    TForm1* Form1 = nullptr;
    Application->CreateForm(Form1);
    if (!Application->Terminated) Application->Run();
    return 0;
}
