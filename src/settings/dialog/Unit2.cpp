/*
 * Runs the configuration dialog's model. The constructor styles the window-less controls and binds
 * each control event to a member handler. FormCreate then probes DirectDraw for the twelve fixed
 * video modes and for primary gamma support, loads the stored settings into FSettings and shows
 * them. After that, every handler edits FSettings only and keeps it in step with the controls. The
 * clock edits are clamped on leaving them, against ranges built from the current copy. Nothing is
 * written until OK, which stores the whole copy through SetReg1 and closes; Cancel just closes.
 */
#include "Unit2.h"

#include "settings/DesktopMode.h"
#include "settings/SaverSettingsTable.h"
#include "platform/vcl/registry.h"

#include "gdi.h"
#include "winsys.h"

#include <algorithm>
#include <climits>

// Set by the constructor and cleared by the destructor. DirectDraw hands EnumModesCallback no form
// pointer, so the callback finds the dialog through this.
TForm2* Form2 = nullptr;

namespace {

// Index r of kResWidth and kResHeight together names one fixed mode, and kDepth lists the depths
// tried with each. ProbeDisplayModes stores the pair at FModes[r * 3 + d], so 1024 x 768 at 32
// bits (r 1, d 2) lands at entry 5.
constexpr int kResWidth[4] = {800, 1024, 1152, 1280};
constexpr int kResHeight[4] = {600, 768, 864, 1024};
constexpr int kDepth[3] = {16, 24, 32};

// An edit's text as a number: its leading decimal digits, 0 when it has none. Pasted text can be
// any length: the value saturates at the largest int instead of overflowing, and the callers clamp
// it into a few thousand pixels anyway.
int LeadingNumber(const AnsiString& text) {
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // Examples: "12ab" gives 12 and "ab12" gives 0. Capping at INT_MAX on every step keeps
        // value below INT_MAX before each multiplication, so value * 10 always fits in long long.
        value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
    }
    return static_cast<int>(value);
}

} // namespace

TForm2::TForm2(TComponent* Owner) : TForm(Owner) {
    // Handlers reach the dialog through the application's reference while it is being created.
    Form2 = this;
    Caption = "Lunamere Seaside Screensaver Setup";
    BorderStyle = bsDialog;
    // The outer size is set equal to the client size; the view builds its window from ClientWidth
    // and ClientHeight directly.
    Width = ClientWidth;
    Height = ClientHeight;
    Color = clBtnFace;

    // The product picture is part of the form, as its controls are.
    Image1.SetBounds(6, 7, 156, 117);
    Image1.GetPicture()->GetBitmap()->LoadFromResourceName(HInstance, "Image1");

    // Label1 is the title; the view uses the magnitude of this negative height, 16, as the label
    // size.
    Label1.Font.Bold = true;
    Label1.Font.Height = -16;
    // The three labels that open an address on click get the look of a link, and the view draws
    // the underline and hand cursor from these properties.
    for (TLabel* link : {&Label3, &Label5, &Label12}) {
        link->Font.Color = clNavy;
        link->Font.Underline = true;
        link->Cursor = crHandPoint;
    }
    for (TDialogControl* c : std::initializer_list<TDialogControl*>{
             &Button1Default, &Button1OK, &Button1Cancel, &TrackBar1, &PanelColor, &Button1})
        c->Cursor = crHandPoint;
    // The view copies tick spacing and thumb length into its slider when it builds it.
    TrackBar1.Frequency = 5;
    TrackBar1.ThumbLength = 15;
    PanelColor.Color = clBtnFace;
    // SetReg1 gets the company and product names here, before FormCreate loads through it or OK
    // writes through it.
    SetReg1.SetCompanyName(SaverCompanyName);
    SetReg1.SetProductName(SaverProductName);

    // click adapts a pointer to a TObject* member handler into the callable an event holds, bound
    // to this form; mouseUp does the same for the five-argument mouse handlers. Every handler
    // therefore works on this dialog's own FSettings.
    auto click = [this](void (TForm2::*handler)(TObject*)) {
        return [this, handler](TObject* Sender) { (this->*handler)(Sender); };
    };
    auto mouseUp = [this](void (TForm2::*handler)(TObject*, TMouseButton, TShiftState, int, int)) {
        return [this, handler](TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                               int Y) { (this->*handler)(Sender, Button, Shift, X, Y); };
    };
    // Assigning OnCreate does not run FormCreate; the probes and the load wait until the event
    // fires.
    OnCreate = click(&TForm2::FormCreate);
    Label3.OnClick = click(&TForm2::Label3Click);
    Label5.OnClick = click(&TForm2::Label5Click);
    Label12.OnClick = click(&TForm2::Label12Click);
    Button1Default.OnClick = click(&TForm2::Button1DefaultClick);
    Button1OK.OnClick = click(&TForm2::Button1OKClick);
    Button1Cancel.OnClick = click(&TForm2::Button1CancelClick);
    CheckBox1PlaySound.OnClick = click(&TForm2::CheckBox1PlaySoundClick);
    CheckBox2ShowFPS.OnClick = click(&TForm2::CheckBox2ShowFPSClick);
    RadioButton3KeyMouse.OnClick = click(&TForm2::RadioButton3KeyMouseClick);
    RadioButton4Key.OnClick = click(&TForm2::RadioButton4KeyClick);
    RadioButton1Slow.OnClick = click(&TForm2::RadioButton1SlowClick);
    RadioButton2Normal.OnClick = click(&TForm2::RadioButton2NormalClick);
    RadioButton5Fast.OnClick = click(&TForm2::RadioButton5FastClick);
    RadioButton6800x600.OnClick = click(&TForm2::RadioButton6800x600Click);
    RadioButton71024x768.OnClick = click(&TForm2::RadioButton71024x768Click);
    RadioButton81152x864.OnClick = click(&TForm2::RadioButton81152x864Click);
    RadioButton91280x1024.OnClick = click(&TForm2::RadioButton91280x1024Click);
    RadioButton13desktop.OnClick = click(&TForm2::RadioButton13desktopClick);
    // Only the five video-mode buttons also get a mouse-up handler. It resets the clock place
    // after the click handler of the same press has set the new width; the depth buttons have
    // none.
    RadioButton6800x600.OnMouseUp = mouseUp(&TForm2::RadioButton6800x600MouseUp);
    RadioButton71024x768.OnMouseUp = mouseUp(&TForm2::RadioButton71024x768MouseUp);
    RadioButton81152x864.OnMouseUp = mouseUp(&TForm2::RadioButton81152x864MouseUp);
    RadioButton91280x1024.OnMouseUp = mouseUp(&TForm2::RadioButton91280x1024MouseUp);
    RadioButton13desktop.OnMouseUp = mouseUp(&TForm2::RadioButton13desktopMouseUp);
    RadioButton10_16.OnClick = click(&TForm2::RadioButton10_16Click);
    RadioButton11_24.OnClick = click(&TForm2::RadioButton11_24Click);
    RadioButton12_32.OnClick = click(&TForm2::RadioButton12_32Click);
    TrackBar1.OnChange = click(&TForm2::TrackBar1Change);
    CheckBox4Smooth.OnClick = click(&TForm2::CheckBox4SmoothClick);
    CheckBox3Showclock.OnClick = click(&TForm2::CheckBox3ShowclockClick);
    // The colour swatch and the Set color button share one handler, so clicking the swatch opens
    // the picker too.
    PanelColor.OnClick = click(&TForm2::Button1Click);
    Button1.OnClick = click(&TForm2::Button1Click);
    // One key filter serves all three edits; it looks only at the character, so the sender does
    // not matter.
    const TKeyPressEvent digitsOnly = [this](TObject* Sender, char& Key) {
        Edit1XKeyPress(Sender, Key);
    };
    Edit1X.OnKeyPress = digitsOnly;
    EditY.OnKeyPress = digitsOnly;
    Edit3R.OnKeyPress = digitsOnly;
    // X and Y are clamped on their own when their edits are left; leaving the radius edit also
    // clamps both centre coordinates again.
    Edit1X.OnExit = click(&TForm2::Edit1XExit);
    EditY.OnExit = click(&TForm2::EditYExit);
    Edit3R.OnExit = click(&TForm2::Edit3RExit);
}

TForm2::~TForm2() {
    // The global is cleared only while it still points here, so destroying an older dialog cannot
    // unset a newer one's reference.
    if (Form2 == this) Form2 = nullptr;
}

std::vector<TDialogControl*> TForm2::TopControls() {
    // PageControl1 comes last; its pages bring in every control of the three tabs. Image1 is not
    // listed, because the view draws the picture on its own.
    return {&Label1, &Label2, &Label3version,  &Label3,    &Label4,        &Label5,
            &Label6, &Label7, &Button1Default, &Button1OK, &Button1Cancel, &PageControl1};
}

// ---- creation and the probes ----------------------------------------------------------------

void TForm2::FormCreate(TObject*) {
    // Modes are probed before ShowSettings, which enables and disables buttons from FModes. The
    // gamma result decides whether ShowSettings copies the stored gamma onto the slider.
    ProbeDisplayModes();
    FGammaSupported = ProbeGammaSupport();
    if (!FGammaSupported) {
        // Without primary gamma the slider and its texts are greyed, and FSettings.Gamma keeps
        // whatever was loaded.
        TrackBar1.Enabled = false;
        Label8.Font.Color = clInactiveCaption;
        Label9.Font.Color = clInactiveCaption;
        Memo2.Font.Color = clInactiveCaption;
    }
    // A value that cannot be read is reported as the registry reports it, and the dialog opens
    // all the same, on its default and the stored values for the rest, so that OK saves a
    // complete, valid set.
    try {
        LoadSettingsForEditing(SetReg1, FSettings);
    } catch (const ERegistryException&) {
        ShowSettings();
        // Rethrowing lets the caller report the error while the controls already show the copy.
        throw;
    }
    ShowSettings();
}

void TForm2::ProbeDisplayModes() {
    for (int r = 0; r < 4; ++r)
        for (int d = 0; d < 3; ++d)
            FModes[r * 3 + d] = {kResWidth[r], kResHeight[r], kDepth[d], false};

    // If DirectDraw cannot start, every FModes entry stays unavailable, so UpdateModeButtons greys
    // every resolution and depth button.
    LPDIRECTDRAW dd = nullptr;
    if (FAILED(DirectDrawCreate(nullptr, &dd, nullptr)) || !dd) {
        MessageBoxA(OwnerWindow, "DirectDraw Init FAILED", "Screen saver", MB_OK);
        return;
    }
    // With no flags and no surface filter, every mode is listed; the callback marks the matches in
    // Form2->FModes.
    dd->EnumDisplayModes(0, nullptr, nullptr, EnumModesCallback);
    dd->Release();
}

HRESULT CALLBACK TForm2::EnumModesCallback(LPDDSURFACEDESC Desc, LPVOID) {
    // Returns DDENUMRET_OK in every case, so the enumeration runs through all modes. A listed mode
    // outside the table, such as 640 x 480, changes nothing.
    if (!Form2 || !Desc) return DDENUMRET_OK;
    for (TDisplayModeEntry& mode : Form2->FModes) {
        if (static_cast<DWORD>(mode.Width) == Desc->dwWidth &&
            static_cast<DWORD>(mode.Height) == Desc->dwHeight &&
            static_cast<DWORD>(mode.BitCount) == Desc->ddpfPixelFormat.dwRGBBitCount) {
            mode.Available = true;
            // Width, height and depth together match at most one table entry, so the search stops
            // at the first.
            break;
        }
    }
    return DDENUMRET_OK;
}

bool TForm2::ProbeGammaSupport() {
    LPDIRECTDRAW dd = nullptr;
    // A failed DirectDraw start counts as no gamma support, after the message.
    if (FAILED(DirectDrawCreate(nullptr, &dd, nullptr)) || !dd) {
        MessageBoxA(OwnerWindow, "DirectDraw Init FAILED", "Screen saver", MB_OK);
        return false;
    }
    DDCAPS caps{};
    static_assert(sizeof caps == 380);
    // GetCaps needs dwSize set to the structure's size before it fills it; the rest is zeroed, so
    // an unfilled field reads 0.
    caps.dwSize = sizeof caps;
    bool supported = false;
    // Support means the DDCAPS2_PRIMARYGAMMA bit is set; a failed GetCaps counts as none.
    if (SUCCEEDED(dd->GetCaps(&caps, nullptr)))
        supported = (caps.dwCaps2 & DDCAPS2_PRIMARYGAMMA) != 0;
    dd->Release();
    return supported;
}

// A combination outside the twelve table entries, such as 640 x 480 x 16, returns false, the same
// as an unavailable mode.
bool TForm2::FindMode(int Width, int Height, int Depth) const {
    for (const TDisplayModeEntry& mode : FModes)
        if (mode.Width == Width && mode.Height == Height && mode.BitCount == Depth)
            return mode.Available;
    return false;
}

// ---- the video-mode buttons -----------------------------------------------------------------

void TForm2::UpdateModeButtons() {
    // Availability of a resolution is judged at 16 bits; a button once disabled stays so.
    TRadioButton* resolutions[4] = {&RadioButton6800x600, &RadioButton71024x768,
                                    &RadioButton81152x864, &RadioButton91280x1024};
    // The 1280 x 1024 button stays enabled only if 1280 x 1024 at 16 bits was listed; a mode
    // offered only at 32 bits still disables it.
    for (int r = 0; r < 4; ++r)
        if (!FindMode(kResWidth[r], kResHeight[r], 16)) resolutions[r]->Enabled = false;
    // Depths are judged at 800 x 600, whatever the chosen resolution.
    RadioButton10_16.Enabled = FindMode(800, 600, 16);
    RadioButton11_24.Enabled = FindMode(800, 600, 24);
    RadioButton12_32.Enabled = FindMode(800, 600, 32);
}

void TForm2::SelectDesktopMode() {
    // Desktop mode leaves the depth to the desktop, so all three depth buttons are disabled while
    // the resolution buttons keep their state.
    FSettings.flag_defres = true;
    RadioButton10_16.Enabled = false;
    RadioButton11_24.Enabled = false;
    RadioButton12_32.Enabled = false;
}

void TForm2::SelectFixedMode() {
    // UpdateModeButtons re-enables the depth buttons that the probe found at 800 x 600, undoing
    // SelectDesktopMode.
    FSettings.flag_defres = false;
    UpdateModeButtons();
}

// ---- showing the settings -------------------------------------------------------------------

void TForm2::ShowSettings() {
    CheckBox1PlaySound.SetChecked(FSettings.flag_PlaySound);
    CheckBox2ShowFPS.SetChecked(FSettings.flag_fps);

    if (FSettings.TermMouse)
        RadioButton3KeyMouse.SetChecked(true);
    else
        RadioButton4Key.SetChecked(true);

    // SetSpeed 0 shows as Slow and 2 as Fast; any other stored value, 1 or out of range, shows as
    // Normal.
    if (FSettings.SetSpeed == 0)
        RadioButton1Slow.SetChecked(true);
    else if (FSettings.SetSpeed == 2)
        RadioButton5Fast.SetChecked(true);
    else
        RadioButton2Normal.SetChecked(true);

    // Runs before any mode button is checked, so their enabled state is settled first.
    UpdateModeButtons();

    if (FSettings.flag_defres) {
        RadioButton13desktop.SetChecked(true);
    } else {
        // Only the width picks the button; its handler then sets the height that goes with it.
        switch (FSettings.ResHor) {
        case 800:
            RadioButton6800x600.SetChecked(true);
            break;
        case 1024:
            RadioButton71024x768.SetChecked(true);
            break;
        case 1152:
            RadioButton81152x864.SetChecked(true);
            break;
        case 1280:
            RadioButton91280x1024.SetChecked(true);
            break;
        default:
            // A stored width outside the four, say 1600, falls to the desktop button; the check
            // below then sets flag_defres so the copy agrees with what is shown.
            RadioButton13desktop.SetChecked(true);
            break;
        }
        // A depth other than these (an 8-bit desktop, say) has no button: none is checked.
        switch (FSettings.ColorDepth) {
        case 16:
            RadioButton10_16.SetChecked(true);
            break;
        case 24:
            RadioButton11_24.SetChecked(true);
            break;
        case 32:
            RadioButton12_32.SetChecked(true);
            break;
        default:
            break;
        }
    }
    // Runs after both branches, so the depth buttons are disabled whether the desktop case came
    // from flag_defres or from an unknown width.
    if (RadioButton13desktop.GetChecked()) SelectDesktopMode();

    // Without gamma support the slider keeps its own position and is not given the stored value.
    if (FGammaSupported) TrackBar1.SetPosition(FSettings.Gamma);
    CheckBox4Smooth.SetChecked(FSettings.SmoothScale);

    CheckBox3Showclock.SetChecked(FSettings.flag_clock);
    ShowClockEdits();
    // Set last, so the swatch shows the stored colour whatever the check-box handling did before.
    PanelColor.Color = FSettings.ColorClock;
}

void TForm2::ShowClockEdits() {
    // Writes all three values as decimal text over whatever was typed; used after any change that
    // moves or resizes the clock.
    Edit1X.Text = std::to_string(FSettings.clockX);
    EditY.Text = std::to_string(FSettings.clockY);
    Edit3R.Text = std::to_string(FSettings.clockRad);
}

// ---- handlers -------------------------------------------------------------------------------

void TForm2::CheckBox1PlaySoundClick(TObject*) {
    FSettings.flag_PlaySound = CheckBox1PlaySound.GetChecked();
}

void TForm2::CheckBox2ShowFPSClick(TObject*) {
    FSettings.flag_fps = CheckBox2ShowFPS.GetChecked();
}

void TForm2::CheckBox4SmoothClick(TObject*) {
    FSettings.SmoothScale = CheckBox4Smooth.GetChecked();
}

void TForm2::RadioButton3KeyMouseClick(TObject*) {
    FSettings.TermMouse = RadioButton3KeyMouse.GetChecked();
}

// Both termination handlers read the key-and-mouse button, so a click on either leaves TermMouse
// true only when that button is the checked one.
void TForm2::RadioButton4KeyClick(TObject*) {
    FSettings.TermMouse = RadioButton3KeyMouse.GetChecked();
}

void TForm2::RadioButton1SlowClick(TObject*) {
    // The test keeps a click that leaves this button unchecked from changing SetSpeed.
    if (RadioButton1Slow.GetChecked()) FSettings.SetSpeed = 0;
}

void TForm2::RadioButton2NormalClick(TObject*) {
    if (RadioButton2Normal.GetChecked()) FSettings.SetSpeed = 1;
}

void TForm2::RadioButton5FastClick(TObject*) {
    if (RadioButton5Fast.GetChecked()) FSettings.SetSpeed = 2;
}

void TForm2::SetResolution(int Width, int Height) {
    // The depth stays as it is: the depth buttons choose it.
    FSettings.ResHor = Width;
    FSettings.ResVert = Height;
    // Choosing a fixed resolution leaves desktop mode and restores the depth buttons from the
    // probe results.
    SelectFixedMode();
}

void TForm2::RadioButton6800x600Click(TObject*) {
    SetResolution(800, 600);
}
void TForm2::RadioButton71024x768Click(TObject*) {
    SetResolution(1024, 768);
}
void TForm2::RadioButton81152x864Click(TObject*) {
    SetResolution(1152, 864);
}
void TForm2::RadioButton91280x1024Click(TObject*) {
    SetResolution(1280, 1024);
}

void TForm2::RadioButton13desktopClick(TObject*) {
    // Desktop mode stores the desktop's current width, height and depth, so the clock reset and
    // the clamps work from the real desktop width.
    const DesktopMode desktop = CurrentDesktopMode();
    FSettings.ResHor = desktop.Width;
    FSettings.ResVert = desktop.Height;
    FSettings.ColorDepth = desktop.BitsPerPixel;
    SelectDesktopMode();
}

void TForm2::ResetClockPlace(TRadioButton& Button) {
    // A new video mode puts the clock back in the top right corner of that mode; this runs after
    // the click of the same press, so ResHor is already the new width.
    if (!Button.Enabled) return;
    // Example: choosing 1024 x 768 gives clockX = 1024 - SaverClockMinRadius - SaverClockMargin
    // and clockY = SaverClockMinRadius + SaverClockMargin, with the smallest radius, so the clock
    // sits just inside the top right corner.
    FSettings.clockRad = SaverClockMinRadius;
    FSettings.clockX = FSettings.ResHor - SaverClockMinRadius - SaverClockMargin;
    FSettings.clockY = SaverClockMinRadius + SaverClockMargin;
    ShowClockEdits();
}

void TForm2::RadioButton6800x600MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    // Each release over an enabled mode button resets the clock, even when that mode was already
    // chosen.
    ResetClockPlace(RadioButton6800x600);
}
void TForm2::RadioButton71024x768MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    ResetClockPlace(RadioButton71024x768);
}
void TForm2::RadioButton81152x864MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    ResetClockPlace(RadioButton81152x864);
}
void TForm2::RadioButton91280x1024MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    ResetClockPlace(RadioButton91280x1024);
}
void TForm2::RadioButton13desktopMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    ResetClockPlace(RadioButton13desktop);
}

void TForm2::RadioButton10_16Click(TObject*) {
    // The depth buttons change only ColorDepth; resolution and clock place stay as they are.
    FSettings.ColorDepth = 16;
}
void TForm2::RadioButton11_24Click(TObject*) {
    FSettings.ColorDepth = 24;
}
void TForm2::RadioButton12_32Click(TObject*) {
    FSettings.ColorDepth = 32;
}

void TForm2::TrackBar1Change(TObject*) {
    // Fires as the slider moves, so Gamma follows each step.
    FSettings.Gamma = TrackBar1.GetPosition();
}

void TForm2::CheckBox3ShowclockClick(TObject*) {
    // Turning the clock off greys its position, colour and size controls and paints the swatch
    // clMenu. Turning it on brings back ColorClock, which is kept unchanged while the clock is
    // off.
    const bool on = CheckBox3Showclock.GetChecked();
    FSettings.flag_clock = on;
    for (TDialogControl* c : std::initializer_list<TDialogControl*>{
             &Label10, &Edit1X, &Label11, &EditY, &PanelColor, &Button1, &Label13, &Edit3R})
        c->Enabled = on;
    PanelColor.Color = on ? FSettings.ColorClock : clMenu;
}

void TForm2::Button1Click(TObject*) {
    // The picker starts from its own last colour, not from the clock's.
    if (!ColorDialog1.Execute()) return;
    FSettings.ColorClock = ColorDialog1.Color;
    PanelColor.Color = FSettings.ColorClock;
}

// Setting Key to 0 drops the character before it reaches the edit.
void TForm2::Edit1XKeyPress(TObject*, char& Key) {
    // Digits only; Backspace goes too. Delete is a key, not a character, and still works.
    if (Key < '0' || Key > '9') Key = 0;
}

void TForm2::ClampClockX() {
    // The range is built from the current copy each time, because its limits depend on other
    // fields such as the radius.
    FSettings.clockX =
        SaverSetting(&TSaverSettings::clockX).Range(FSettings).Clamp(FSettings.clockX);
}

void TForm2::ClampClockY() {
    FSettings.clockY =
        SaverSetting(&TSaverSettings::clockY).Range(FSettings).Clamp(FSettings.clockY);
}

void TForm2::Edit1XExit(TObject*) {
    // An empty or non-digit edit gives 0, which the clamp raises to the range's lower end. The
    // edit then shows the clamped value, so the text matches what OK would save.
    FSettings.clockX = LeadingNumber(Edit1X.Text);
    ClampClockX();
    Edit1X.Text = std::to_string(FSettings.clockX);
}

void TForm2::EditYExit(TObject*) {
    FSettings.clockY = LeadingNumber(EditY.Text);
    ClampClockY();
    EditY.Text = std::to_string(FSettings.clockY);
}

void TForm2::Edit3RExit(TObject*) {
    // The radius is clamped by its own range before X and Y, since their limits are computed from
    // it.
    FSettings.clockRad =
        SaverSetting(&TSaverSettings::clockRad).Range(FSettings).Clamp(LeadingNumber(Edit3R.Text));
    // A new radius moves the limits of the centre.
    ClampClockX();
    ClampClockY();
    // All three edits are rewritten, because the centre may have moved as well.
    ShowClockEdits();
}

void TForm2::Button1DefaultClick(TObject*) {
    // The dialog's copy only: nothing reaches the registry until OK.
    SetDefaultSettings(FSettings);
    // ShowSettings refreshes every control from the reset copy, including the clock edits and the
    // enabled state of the mode buttons.
    ShowSettings();
}

void TForm2::Button1OKClick(TObject*) {
    // A key that cannot be created stores nothing: say so and stay open rather than close as if
    // saved.
    if (!WriteSettings(SetReg1, FSettings)) {
        MessageBoxA(OwnerWindow, "The settings could not be saved.", "Screen saver",
                    MB_OK | MB_ICONERROR);
        return;
    }
    Close();
}

void TForm2::Button1CancelClick(TObject*) {
    // Cancel drops FSettings; nothing was written while editing.
    Close();
}

void TForm2::Label3Click(TObject*) {
    // OwnerWindow stays null until the view shows the window; the shell opens the address with the
    // handler for its scheme.
    ShellExecuteA(OwnerWindow, "open", MakerWebAddress, "", "", SW_SHOW);
}

void TForm2::Label5Click(TObject*) {
    ShellExecuteA(OwnerWindow, "open", MakerMailAddress, "", "", SW_SHOW);
}

void TForm2::Label12Click(TObject*) {
    ShellExecuteA(OwnerWindow, "open", SoundHelpAddress, "", "", SW_SHOW);
}
