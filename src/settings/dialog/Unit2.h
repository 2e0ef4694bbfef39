// TForm2: the settings dialog of configuration mode. It probes the display for the modes and the
// gamma ramp it offers, loads the saved settings into its own copy, shows that copy on three tabs,
// and writes all the values back on OK. Everything here is state and handlers over the
// window-less controls of DialogControls.h; DialogView draws it and feeds it the user's actions.
#pragma once

#include "DialogControls.h"
#include "settings/SaverSettings.h"
#include "settings/SetReg.h"

#include "ddraw.h"
#include "platform/vcl/vcl_controls.h"
#include "platform/vcl/vcl_forms.h"

// Addresses of the header's and the sound group's links.
constexpr const char* MakerWebAddress = "https://orvane.example/";
// The mailto scheme makes ShellExecuteA in Label5Click start the mail handler rather than a
// browser.
constexpr const char* MakerMailAddress = "mailto:lunamere@orvane.example";
// Also Label12's caption, so that link shows the same address it opens.
constexpr const char* SoundHelpAddress = "https://orvane.example/lunamere/sound";

// The controls are plain members built in declaration order. The handlers keep FSettings in step
// with them, and only Button1OKClick writes that copy out.
class TForm2 : public TForm {
  public:
    // Sets the global Form2, styles the controls and binds their events; the probes and the
    // settings load wait for FormCreate.
    explicit TForm2(TComponent* Owner);
    // Clears Form2 only when it still refers to this dialog.
    ~TForm2() override;

    // The dialog's client area, in pixels.
    static constexpr int ClientWidth = 457;
    // The constructor copies these into Width and Height, and the view builds its window at this
    // size and fixes it there.
    static constexpr int ClientHeight = 405;
    // The view takes the absolute value of this font's height as the toolkit's normal text size.
    TFont Font;

    // Header and buttons. Members are declared parents first: each control registers with the
    // control it sits on.
    TImage Image1{this}; // the product picture, 154 x 116 in 256 colours
    // Arguments: the owning form, the parent control (nullptr for the form itself), the name, the
    // bounds (left, top, width, height, relative to the parent) and the caption.
    TLabel Label1{this, nullptr, "Label1", {176, 16, 277, 20}, "Lunamere Seaside Screensaver"};
    // Bounds given with only left and top leave width and height zero, and the view then sizes the
    // label to its caption.
    TLabel Label2{this, nullptr, "Label2", {176, 40}, "version"};
    TLabel Label3version{this, nullptr, "Label3version", {216, 40}, "1.0"};
    // A link: its click opens MakerWebAddress.
    TLabel Label3{this, nullptr, "Label3", {176, 56}, "orvane.example"};
    // The e-mail label and address sit further left than the classic layout had them, so that the
    // whole address fits inside the dialog.
    TLabel Label4{this, nullptr, "Label4", {268, 56}, "e-mail:"};
    // A link: its click opens MakerMailAddress.
    TLabel Label5{this, nullptr, "Label5", {308, 56}, "lunamere@orvane.example"};
    TLabel Label6{this, nullptr, "Label6", {176, 80}, "Copyright (C) Orvane SoftWare."};
    TLabel Label7{this, nullptr, "Label7", {176, 96}, "All rights reserved."};
    // Resets only the dialog's copy to the defaults; the registry is untouched until OK.
    TButton Button1Default{this, nullptr, "Button1Default", {8, 376, 89, 25}, "Default Setting"};
    // Writes the whole copy and closes; if the write fails, it reports this and stays open.
    TButton Button1OK{this, nullptr, "Button1OK", {296, 376, 75, 25}, "OK"};
    TButton Button1Cancel{this, nullptr, "Button1Cancel", {376, 376, 75, 25}, "Cancel"};
    // Holds the three tab sheets below; the view places each page kTabHeight pixels below this
    // control's top.
    TPageControl PageControl1{this, nullptr, "PageControl1", {8, 128, 441, 241}};

    // Tab "Settings".
    TTabSheet TabSheet1{this, &PageControl1, "TabSheet1", "Settings"};
    // Controls parented to a group box take their coordinates from its top-left corner.
    TGroupBox GroupBox1{this, &TabSheet1, "GroupBox1", {8, 8, 225, 113}, "Sound"};
    TCheckBox CheckBox1PlaySound{
        this, &GroupBox1, "CheckBox1PlaySound", {8, 20, 97, 17}, "Play Sound"};
    // The help link Label12 is placed right below this text, at top 88 inside the same group box.
    TMemo Memo1{this,
                &GroupBox1,
                "Memo1",
                {4, 44, 209, 45},
                {"If you don't hear the sound, check that an ",
                 "audio output device is present and that it ", "is not muted. More help at:", ""}};
    TLabel Label12{this, &GroupBox1, "Label12", {5, 88}, SoundHelpAddress};
    TGroupBox GroupBox2{this, &TabSheet1, "GroupBox2", {8, 120, 225, 57}, "Frame rate"};
    TCheckBox CheckBox2ShowFPS{this, &GroupBox2, "CheckBox2ShowFPS", {8, 24, 97, 17}, "Show FPS"};
    // Its two radio buttons are children of the tab sheet, not of this frame. Their positions are
    // sheet coordinates laid over the frame: 240 + 16 gives their left of 256.
    TRadioGroup RadioGroup1{this, &TabSheet1, "RadioGroup1", {240, 8, 185, 73}, "Terminate"};
    TRadioButton RadioButton3KeyMouse{
        this, &TabSheet1, "RadioButton3KeyMouse", {256, 32, 113, 17}, "Keybord and Mouse"};
    TRadioButton RadioButton4Key{
        this, &TabSheet1, "RadioButton4Key", {256, 48, 145, 17}, "Keybord only (ESC key)"};
    // Unlike the termination pair, the speed buttons are children of this box and use box
    // coordinates.
    TGroupBox GroupBox9{this, &TabSheet1, "GroupBox9", {240, 80, 185, 97}, "Speed setting"};
    TRadioButton RadioButton1Slow{this, &GroupBox9, "RadioButton1Slow", {16, 24, 113, 17}, "Slow"};
    TRadioButton RadioButton2Normal{
        this, &GroupBox9, "RadioButton2Normal", {16, 40, 113, 17}, "Normal"};
    TRadioButton RadioButton5Fast{this, &GroupBox9, "RadioButton5Fast", {16, 56, 113, 17}, "Fast"};

    // Tab "Display".
    TTabSheet TabSheet2{this, &PageControl1, "TabSheet2", "Display"};
    // As with RadioGroup1, the five mode buttons are children of the sheet, placed over this frame
    // at 8 + 16 = 24.
    TRadioGroup RadioGroup3{this, &TabSheet2, "RadioGroup3", {8, 8, 145, 105}, "Video mode"};
    // A click sets the resolution; releasing the mouse also moves the clock to this mode's top
    // right corner.
    TRadioButton RadioButton6800x600{
        this, &TabSheet2, "RadioButton6800x600", {24, 24, 113, 17}, "800x600"};
    TRadioButton RadioButton71024x768{
        this, &TabSheet2, "RadioButton71024x768", {24, 40, 113, 17}, "1024x768"};
    TRadioButton RadioButton81152x864{
        this, &TabSheet2, "RadioButton81152x864", {24, 56, 113, 17}, "1152x864"};
    TRadioButton RadioButton91280x1024{
        this, &TabSheet2, "RadioButton91280x1024", {24, 72, 113, 17}, "1280x1024"};
    // Stores the desktop's current mode and disables the depth buttons.
    TRadioButton RadioButton13desktop{
        this, &TabSheet2, "RadioButton13desktop", {24, 88, 121, 17}, "Use desktop settings"};
    // The depth buttons are enabled from the 800 x 600 probe results, and all of them are disabled
    // in desktop mode.
    TGroupBox GroupBox10{this, &TabSheet2, "GroupBox10", {8, 112, 145, 73}, "Color depth"};
    TRadioButton RadioButton10_16{
        this, &GroupBox10, "RadioButton10_16", {16, 16, 113, 17}, "16-bit color"};
    TRadioButton RadioButton11_24{
        this, &GroupBox10, "RadioButton11_24", {16, 32, 113, 17}, "24-bit color"};
    TRadioButton RadioButton12_32{
        this, &GroupBox10, "RadioButton12_32", {16, 48, 113, 17}, "32-bit color"};
    TGroupBox GroupBox3{this, &TabSheet2, "GroupBox3", {160, 8, 265, 177}, "Gamma settings"};
    // FormCreate disables it when the primary surface has no gamma support; the constructor sets
    // tick spacing 5 and thumb length 15.
    TTrackBar TrackBar1{this, &GroupBox3, "TrackBar1", {8, 16, 249, 25}, 0, 256, 256};
    TLabel Label8{this, &GroupBox3, "Label8", {16, 40}, "Darken"};
    TLabel Label9{this, &GroupBox3, "Label9", {216, 40}, "Lighten"};
    // Greyed together with Label8 and Label9 when gamma is not supported.
    TMemo Memo2{this,
                &GroupBox3,
                "Memo2",
                {16, 64, 233, 105},
                {"You may setting Gamma level when screensaver ", "is running. ",
                 "\"+\" key - make lighten", "\"-\" key - make darken", "",
                 "note: this option available only if you choose ",
                 "\"Keyboard only (ESC key)\"  terminate ", "screensaver mode (see Setting tab)."}};
    // Below the classic controls: the tab grew by a row for it.
    TCheckBox CheckBox4Smooth{
        this, &TabSheet2, "CheckBox4Smooth", {16, 190, 145, 17}, "Smooth scaling"};

    // Tab "Clock".
    TTabSheet TabSheet3{this, &PageControl1, "TabSheet3", "Clock"};
    TGroupBox GroupBox4{this, &TabSheet3, "GroupBox4", {8, 8, 185, 57}, "Clock settings"};
    // Turns the clock's position, colour and size controls on this tab on or off.
    TCheckBox CheckBox3Showclock{
        this, &GroupBox4, "CheckBox3Showclock", {56, 24, 97, 17}, "Show clock"};
    TGroupBox GroupBox6{this, &TabSheet3, "GroupBox6", {8, 64, 185, 57}, "Screen position"};
    TLabel Label10{this, &GroupBox6, "Label10", {8, 32}, "X center"};
    // Accepts digits only; when the edit is left, the text is parsed, clamped and written back.
    TEdit Edit1X{this, &GroupBox6, "Edit1X", {56, 24, 33, 21}};
    TLabel Label11{this, &GroupBox6, "Label11", {96, 32}, "Ycenter"};
    // Same filter and clamp as Edit1X, for the vertical centre.
    TEdit EditY{this, &GroupBox6, "EditY", {144, 24, 33, 21}};
    TGroupBox GroupBox7{this, &TabSheet3, "GroupBox7", {200, 8, 225, 57}, "Color clock"};
    // Shows the clock colour, or clMenu while the clock is off; clicking it opens the colour
    // picker, as Button1 does.
    TPanel PanelColor{this, &GroupBox7, "PanelColor", {40, 24, 33, 25}};
    TButton Button1{this, &GroupBox7, "Button1", {88, 24, 75, 25}, "Set color"};
    TGroupBox GroupBox8{this, &TabSheet3, "GroupBox8", {200, 64, 225, 57}, "Size"};
    TLabel Label13{this, &GroupBox8, "Label13", {8, 32}, "Radius of clock:"};
    // When this edit is left, the radius is clamped first and both centre coordinates are then
    // clamped again against it.
    TEdit Edit3R{this, &GroupBox8, "Edit3R", {96, 24, 65, 21}};
    TMemo Memo3{this,
                &TabSheet3,
                "Memo3",
                {8, 128, 417, 57},
                {"Use cursor key to set position clock when screensaver is running. ",
                 "note: this option available only if you choose \"Keyboard only (ESC key)\"  "
                 "terminate ",
                 "screensaver mode (see Setting tab).", ""}};

    // Source of the settings loaded in FormCreate and target of the write on OK.
    TSetReg SetReg1{this};
    // Execute runs the Picker that the view installs; the chosen colour stays as its Color for the
    // next opening.
    TColorDialog ColorDialog1{this};

    // The controls that sit on the form itself, in creation order (the view starts here).
    std::vector<TDialogControl*> TopControls();

    // The copy of the settings being edited, and what the probes found.
    const TSaverSettings& GetSettings() const { return FSettings; }
    // False until FormCreate's probe finds primary gamma support.
    bool GetGammaSupported() const { return FGammaSupported; }

    // The window the dialog's boxes and links belong to, once the view shows the dialog.
    HWND OwnerWindow = nullptr;

    // Event handlers.
    void FormCreate(TObject* Sender);
    void CheckBox1PlaySoundClick(TObject* Sender);
    void CheckBox2ShowFPSClick(TObject* Sender);
    void RadioButton3KeyMouseClick(TObject* Sender);
    void RadioButton4KeyClick(TObject* Sender);
    void RadioButton1SlowClick(TObject* Sender);
    void RadioButton2NormalClick(TObject* Sender);
    void RadioButton5FastClick(TObject* Sender);
    void RadioButton6800x600Click(TObject* Sender);
    void RadioButton71024x768Click(TObject* Sender);
    void RadioButton81152x864Click(TObject* Sender);
    void RadioButton91280x1024Click(TObject* Sender);
    void RadioButton13desktopClick(TObject* Sender);
    void RadioButton6800x600MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                    int Y);
    void RadioButton71024x768MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                     int Y);
    void RadioButton81152x864MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                     int Y);
    void RadioButton91280x1024MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift,
                                      int X, int Y);
    void RadioButton13desktopMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                     int Y);
    void RadioButton10_16Click(TObject* Sender);
    void RadioButton11_24Click(TObject* Sender);
    void RadioButton12_32Click(TObject* Sender);
    void TrackBar1Change(TObject* Sender);
    void CheckBox4SmoothClick(TObject* Sender);
    void CheckBox3ShowclockClick(TObject* Sender);
    void Button1Click(TObject* Sender);
    // Shared by all three edits as their key filter.
    void Edit1XKeyPress(TObject* Sender, char& Key);
    void Edit1XExit(TObject* Sender);
    void EditYExit(TObject* Sender);
    void Edit3RExit(TObject* Sender);
    void Button1DefaultClick(TObject* Sender);
    void Button1OKClick(TObject* Sender);
    void Button1CancelClick(TObject* Sender);
    void Label3Click(TObject* Sender);
    void Label5Click(TObject* Sender);
    void Label12Click(TObject* Sender);

  private:
    // One fixed video mode, and whether DirectDraw listed it.
    struct TDisplayModeEntry {
        int Width;
        int Height;
        int BitCount;
        bool Available;
    };

    // The settings being edited: filled by LoadSettingsForEditing in FormCreate, changed by the
    // handlers, written only by OK.
    TSaverSettings FSettings;
    bool FGammaSupported = false;
    // Four resolutions times three depths, at index resolution * 3 + depth; every entry stays
    // unavailable until the enumeration marks it.
    TDisplayModeEntry FModes[12] = {};

    // Needs Form2 to point at this dialog, since the enumeration callback reaches FModes through
    // it.
    void ProbeDisplayModes();
    bool ProbeGammaSupport();
    // Static because DirectDraw calls a plain function; the context argument arrives as nullptr
    // and is not used.
    static HRESULT CALLBACK EnumModesCallback(LPDDSURFACEDESC Desc, LPVOID Context);
    bool FindMode(int Width, int Height, int Depth) const;
    // Only ever disables resolution buttons, while it both enables and disables the depth buttons.
    void UpdateModeButtons();
    void SelectDesktopMode();
    void SelectFixedMode();
    void ShowSettings();

    void SetResolution(int Width, int Height);
    // Must run after the click handler of the same press, so that ResHor already holds the new
    // width.
    void ResetClockPlace(TRadioButton& Button);
    void ClampClockX();
    void ClampClockY();
    void ShowClockEdits();
};

// The application's reference to the dialog, set before its construction runs.
extern TForm2* Form2;
