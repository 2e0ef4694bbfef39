#include "Unit1.h"

#include "winsys.h"

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
    // The window as designed: no border, black, and the handlers of the keys and the mouse.
    SetBorderStyle(bsNone);
    Color = clBlack;
    SetCaption("Orvane");
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { FormKeyDown(s, key, shift); };
    OnKeyPress = [this](TObject* s, char& key) { FormKeyPress(s, key); };
    OnMouseMove = [this](TObject* s, TShiftState shift, int x, int y) {
        FormMouseMove(s, shift, x, y);
    };
    OnClose = [this](TObject* s, TCloseAction& action) { FormClose(s, action); };

    DDmain1 = std::make_unique<TDDmain>(this);
    DDmain1->OnError = [this](TObject* s) { DDmain1Error(s); };
    DXClock1 = std::make_unique<TDXClock>(this);
    DXClock1->DDmainModule = DDmain1.get();
    DDtimer1 = std::make_unique<TDDtimer>(this);
    DDtimer1->OnTimer = [this](TObject* s) { DDtimer1Timer(s); };
    DDgamma1 = std::make_unique<TDDgamma>(this);
    DDgamma1->DDmainModule = DDmain1.get();
    SetReg1 = std::make_unique<TSetReg>(this);
    SetReg1->SetCompanyName(SaverCompanyName);
    SetReg1->SetProductName(SaverProductName);

    // The pictures stored with the window. The four JPEG carriers keep their compressed bytes
    // until assembly decodes them; the star strips, the silhouette and the ship are bitmaps.
    Image1ground = JpegCarrier("Image1ground");
    Image1lowwater = JpegCarrier("Image1lowwater");
    Image1hileft = JpegCarrier("Image1hileft");
    Image1hiright = JpegCarrier("Image1hiright");
    Image1stars = BitmapCarrier("Image1stars");
    Image2stars = BitmapCarrier("Image2stars");
    Image3stars = BitmapCarrier("Image3stars");
    Image4stars = BitmapCarrier("Image4stars");
    Image5stars = BitmapCarrier("Image5stars");
    Image6stars = BitmapCarrier("Image6stars");
    Image1groundwide = JpegCarrier("Image1groundwide");
    Image1searight = JpegCarrier("Image1searight");
    Image1skytop = JpegCarrier("Image1skytop");
    Image1rockleft = BitmapCarrier("Image1rockleft");
    Image1seabelow = JpegCarrier("Image1seabelow");

    // The six sprites as stored with the window: linked to the display device, stretch sizes 0
    // until the assembly sizes them for the mode opened.
    auto sprite = [this](auto& field) {
        using T = typename std::remove_reference_t<decltype(field)>::element_type;
        field = std::make_unique<T>(this);
        field->DDmainModule = DDmain1.get();
        field->SetStretchWidth(0);
        field->SetStretchHeight(0);
    };
    sprite(DDbmp1ground);
    sprite(DDani1lowwater);
    sprite(DDani1hileft);
    sprite(DDani1hiright);
    sprite(DDbmp1mask1);
    sprite(DDbmp1ship);
    sprite(DDbmp1rockleft);
    sprite(DDani1searight);
    sprite(DDbmp1skytop);
    sprite(DDani1seabelow);
    DDbmp1mask1->GetBitmap()->LoadFromResourceName(HInstance, "DDbmp1mask1");
    DDbmp1ship->GetBitmap()->LoadFromResourceName(HInstance, "DDbmp1ship");

    ShockwaveFlash1 = std::make_unique<TShockwaveFlash>(this);

    // As a hack the form has no window of its own: the daemon's window stands in for it.
    FHostWindow = SceneRun().HostWindow;
    if (FHostWindow) FHandle = FHostWindow;
}

std::unique_ptr<TImage> TForm1::JpegCarrier(const char* name) {
    auto image = std::make_unique<TImage>(this);
    TResourceStream stream(HInstance, name, RT_RCDATA);
    TJPEGImage jpeg;
    jpeg.LoadFromStream(&stream);
    image->GetPicture()->SetGraphic(&jpeg);
    return image;
}

std::unique_ptr<TImage> TForm1::BitmapCarrier(const char* name) {
    auto image = std::make_unique<TImage>(this);
    image->GetPicture()->GetBitmap()->LoadFromResourceName(HInstance, name);
    return image;
}

TForm1::~TForm1() {
    // Normally CloseScene has run already and this changes nothing. The timer goes first so that
    // no tick reaches the counters while the form is taken apart.
    DDtimer1->SetEnabled(false);
    if (DDmain1->GetEnabled()) CloseScene();
}

void TForm1::LoadSettings() {
    if (!FHostWindow) {
        ::LoadSettings(*SetReg1, FSettings);
    } else {
        // The stored mode belongs to the full screen: the daemon's window is the mode here.
        ::LoadSettingsWithoutWriting(*SetReg1, FSettings);
        RECT r{};
        GetClientRect(FHostWindow, &r);
        FitSettingsToHostWindow(r.right, r.bottom, FSettings);
    }
    ApplyOverrides(SceneRun().Overrides, FSettings);
}

bool TForm1::OpenDisplay() {
    DDmain1->SetWidth(FSettings.ResHor);
    DDmain1->SetHeight(FSettings.ResVert);
    DDmain1->SetColorDepth(FSettings.ColorDepth);
    DDmain1->SetEnabled(true);
    if (FDisplayFailed) return false;
    DDmain1->ClearBackSurface();
    if (FDisplayFailed) return false;
    DDmain1->FlipSurfaces();
    return !FDisplayFailed;
}

void TForm1::ApplyGamma() {
    // The saved brightness, where the display has a gamma ramp; the ramp stays as set after the
    // control is given back.
    DDgamma1->SetEnabled(true);
    if (DDgamma1->GetEnabled()) {
        DDgamma1->SetRGB(FSettings.Gamma);
        DDgamma1->SetEnabled(false);
    }
}

bool TForm1::FollowHostWindow() {
    // The daemon ends a hack by taking its window away (or by a signal): a quiet, normal end.
    if (!IsWindow(FHostWindow)) {
        DDtimer1->SetEnabled(false);
        Application->Terminate();
        return false;
    }
    RECT r{};
    if (!GetClientRect(FHostWindow, &r) || r.right <= 0 || r.bottom <= 0) return true;
    if (r.right == DDmain1->GetWidth() && r.bottom == DDmain1->GetHeight()) return true;
    // A new size is a new mode: the scene is prepared again for it, as at creation.
    CloseScene();
    FitSettingsToHostWindow(r.right, r.bottom, FSettings);
    if (!OpenDisplay()) return false;
    DXClock1->SetXcenter(FSettings.clockX);
    DXClock1->SetYcenter(FSettings.clockY);
    DXClock1->SetRadius(FSettings.clockRad);
    BuildSprites();
    ApplyGamma();
    DDtimer1->SetEnabled(true);
    return true;
}

void TForm1::FormCreate(TObject*) {
    // Frames are drawn whenever the application has nothing else to do.
    Application->OnIdle = [this](TObject* s, bool& done) { ApplicationIdle(s, done); };
    // No frame drawn yet (the flips are counted in pairs), and the water from its first frame.
    FrameParity = false;
    WaterFrame.store(0, std::memory_order_relaxed);
    // A value that cannot be read ends the scene with the registry's error, shown by the
    // application: nothing has been opened, so there is no frame to draw and no second box.
    try {
        LoadSettings();
    } catch (...) {
        StopCreation();
        throw;
    }
    // The display in the saved mode (or the desktop's, which the loader put in its place), black
    // on the screen at once.
    if (!OpenDisplay()) return StopCreation();
    DDmain1->SetshowFPS(FSettings.flag_fps);
    // The animation's tick: slow, normal or fast.
    switch (FSettings.SetSpeed) {
    case 0:
        DDtimer1->SetInterval(60);
        break;
    case 2:
        DDtimer1->SetInterval(40);
        break;
    default:
        DDtimer1->SetInterval(50);
        break;
    }
    DXClock1->SetXcenter(FSettings.clockX);
    DXClock1->SetYcenter(FSettings.clockY);
    DXClock1->SetRadius(FSettings.clockRad);
    BuildSprites();
    ApplyGamma();
    DXClock1->SetColor(FSettings.ColorClock);
    // The system is told a screen saver runs, so the keys that would switch away reach the scene.
    // A hack marks nothing: the daemon that runs it is the screen saver, and it holds the
    // keyboard and the pointer itself.
    UINT previous = 0;
    if (!FHostWindow) SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 1, &previous, 0);
    DDtimer1->SetEnabled(true);
    if (FSettings.flag_PlaySound) ShockwaveFlash1->Play();
    // No pointer over the scene; the daemon's window shows the cursor it chooses.
    if (!FHostWindow) ShowCursor(FALSE);
}

void TForm1::StopCreation() {
    // A display error's box has been shown and the display closed, or a settings error is about
    // to be shown with the display never opened. Nothing of the system (running mark, cursor,
    // timer, sound) has been touched, and no frame is to be drawn: the application ends before
    // its message loop would show the window again.
    Application->OnIdle = nullptr;
    Application->Terminate();
}

void TForm1::CloseScene() {
    DDtimer1->SetEnabled(false);
    // The sprites' surfaces belong to the display's DirectDraw object: they go before it.
    DDbmp1ground->CloseSurface();
    DDani1lowwater->CloseSurface();
    DDani1hileft->CloseSurface();
    DDani1hiright->CloseSurface();
    DDbmp1ship->CloseSurface();
    DDbmp1mask1->CloseSurface();
    DDbmp1rockleft->CloseSurface();
    DDani1searight->CloseSurface();
    DDbmp1skytop->CloseSurface();
    DDani1seabelow->CloseSurface();
    const int count = StarCount.load(std::memory_order_relaxed);
    for (int i = 0; i < count; ++i)
        Stars[i]->CloseSurface();
    DDmain1->SetEnabled(false);
}

void TForm1::DDmain1Error(TObject*) {
    // One failure can be reported more than once on its way out of the device (a restore that
    // fails, then the clear that needed it): the first report is the one the user sees, and
    // everything is closed already.
    if (FDisplayFailed) return;
    FDisplayFailed = true;
    CloseScene();
    SetBorderStyle(bsSizeable);
    MessageBoxA(GetHandle(), DDmain1->GetErrorResult().c_str(), "ERROR", MB_OK);
    Close();
}
