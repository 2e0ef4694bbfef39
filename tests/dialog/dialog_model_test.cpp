// The settings dialog without a window: what its controls show for stored settings and hardware,
// what the user's actions change, and what OK and Cancel leave in the settings file.
#include "settings/private_config.h"

#include "platform/ddraw/ddraw_testing.h"
#include "platform/display/display.h"
#include "platform/backend/memory/memory_display.h"
#include "platform/vcl/vcl_forms.h"
#include "winsys.h"
#include "settings/dialog/Unit2.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Lines writes and Saved reads the values in this order, not the map's alphabetical one. So every
// expected file text lists the names in this order, with SmoothScale last.
const char* const kNames[] = {"flag_clock", "flag_PlaySound", "flag_fps",   "TermMouse",
                              "Gamma",      "flag_defres",    "ResHor",     "ResVert",
                              "ColorDepth", "clockX",         "clockY",     "clockRad",
                              "ColorClock", "SetSpeed",       "SmoothScale"};

// A stored key: every value, a fixed 800 x 600 x 16 mode unless a case says otherwise; a value
// erased from the map is missing from the file.
using Values = std::map<std::string, long long>;
// The changes only add or overwrite entries. A case that needs a value missing from the file
// erases it from the returned map instead. For example, Stored({{"Gamma", 100}}) is the full key
// with only Gamma changed.
Values Stored(Values changes = {}) {
    Values v = {{"flag_clock", 1},        {"flag_PlaySound", 1}, {"flag_fps", 1},
                {"TermMouse", 1},         {"Gamma", 200},        {"flag_defres", 0},
                {"ResHor", 800},          {"ResVert", 600},      {"ColorDepth", 16},
                {"clockX", 700},          {"clockY", 100},       {"clockRad", 80},
                {"ColorClock", 0x123456}, {"SetSpeed", 1},       {"SmoothScale", 1}};
    // A name that kNames lacks is kept in the map, but Lines never writes it.
    for (const auto& [name, value] : changes)
        v[name] = value;
    return v;
}

// Builds the key's value lines in the format of the exported file, skipping names the map lacks.
// Each value is cast to unsigned and printed as eight hex digits, so 200 becomes 000000c8 and -1
// becomes ffffffff.
std::string Lines(const Values& v) {
    std::string lines;
    for (const char* name : kNames) {
        if (!v.count(name)) continue;
        char line[96];
        std::snprintf(line, sizeof line, "\"%s\"=dword:%08x\n", name,
                      static_cast<unsigned>(v.at(name)));
        lines += line;
    }
    return lines;
}

// One message box as the handler caught it: its text, its caption and its button and icon flags.
struct Box {
    std::string text, caption;
    UINT type;
};

// Each test gets a private settings folder from PrivateConfigTest. On top of that come an
// in-memory display and a handler that records message boxes, so no box blocks and no real screen
// is needed.
class DialogModelTest : public PrivateConfigTest {
  protected:
    // The base class goes first so that the private settings location exists before the form reads
    // the key. The fake DirectDraw state is reset so that a lack or failure injected by an earlier
    // test does not carry over.
    void SetUp() override {
        PrivateConfigTest::SetUp();
        ddtest::Reset();
        // The desktop: 1280 x 1024 at 32 bits, which offers all four resolutions at every depth.
        display.displays[0].width = 1280;
        display.displays[0].height = 1024;
        display.displays[0].bitsPerPixel = 32;
        SetDisplayBackend(&display);
        // Every box is answered with IDOK at once, so the form never waits on a modal box. The
        // tests check the recorded boxes instead.
        winsys_testing::SetMessageBoxHandler(
            [this](HWND, const std::string& text, const std::string& caption, UINT type) {
                boxes.push_back({text, caption, type});
                return IDOK;
            });
        // The registry's error box takes this as its caption, as the registry error test expects.
        Application->Title = "Wavelorn Sunset Screensaver ";
    }
    // Undoes SetUp in reverse order. The forms are destroyed while the display backend and box
    // handler are still in place.
    void TearDown() override {
        Application->DestroyForms();
        winsys_testing::SetMessageBoxHandler({});
        SetDisplayBackend(nullptr);
        ddtest::Reset();
        PrivateConfigTest::TearDown();
    }

    // Creates the dialog as configuration mode does: the application's main form.
    TForm2& Create() {
        // CreateForm sets the global Form2, which is then handed back by reference. A test that
        // creates twice must destroy the forms in between.
        Application->CreateForm(Form2);
        return *Form2;
    }
    // The key must be written before creation, because the form shows the stored values as soon as
    // it exists.
    TForm2& CreateWith(const Values& v) {
        WriteKey(Lines(v));
        return Create();
    }
    // Reads the file back through the same company and product as the key's path. Each value
    // starts at -12345, so a name whose read does not write the int shows up as that number.
    Values Saved() {
        TSetReg reg;
        reg.SetCompanyName("Orvane");
        reg.SetProductName("Lunamere");
        Values v;
        for (const char* name : kNames) {
            int value = -12345;
            reg.Read(name, &value);
            v[name] = value;
        }
        return v;
    }
    // OK and Cancel end the dialog by terminating the application. A failed save leaves Terminated
    // false.
    bool Closed() const { return Application->Terminated; }

    // Tests change displays[0] and gammaSupported before CreateWith, so the form probes the
    // changed desktop.
    MemoryDisplayBackend display;
    std::vector<Box> boxes;
};

// ---- the controls' rules for handlers fired from code ---------------------------------------

TEST(DialogControlsTest, HandlersFireOnlyOnTheChangesTheClassLibraryReports) {
    TGroupBox group(nullptr, nullptr, "group", {0, 0, 100, 100}, "");
    TRadioButton a(nullptr, &group, "a", {}, "a"), b(nullptr, &group, "b", {}, "b");
    TCheckBox check(nullptr, &group, "check", {}, "check");
    TTrackBar track(nullptr, &group, "track", {}, 0, 256, 256);
    // Records each handler call in order, so the test checks both which calls happened and their
    // sequence.
    std::vector<std::string> fired;
    // Each handler captures its own control, so the recorded name is the one that fired.
    for (TDialogControl* c : std::initializer_list<TDialogControl*>{&a, &b, &check})
        c->OnClick = [&fired, c](TObject*) { fired.push_back(c->Name); };
    track.OnChange = [&](TObject*) {
        fired.push_back("track " + std::to_string(track.GetPosition()));
    };

    a.SetChecked(true); // unchecked -> checked
    a.SetChecked(true); // already checked: nothing
    b.SetChecked(true); // b fires; a is unchecked silently
    EXPECT_FALSE(a.GetChecked());
    b.SetChecked(false); // unchecking fires nothing
    check.SetChecked(true);
    check.SetChecked(true);
    check.SetChecked(false); // either way
    track.SetPosition(300);  // clamped to 256: no change
    track.SetPosition(-1);   // clamped to 0
    track.SetPosition(0);
    // a fires once, b once, check twice (on, then off), and the track once, for its move to 0. The
    // clamped 300 leaves it at 256 and the second 0 is no change.
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "b", "check", "check", "track 0"}));

    // Radio buttons on another parent are another group.
    TGroupBox other(nullptr, nullptr, "other", {0, 0, 100, 100}, "");
    TRadioButton c(nullptr, &other, "c", {}, "c");
    // b was unchecked above. Checking c in the other group must leave b checked.
    b.SetChecked(true);
    c.SetChecked(true);
    EXPECT_TRUE(b.GetChecked());
    // A control on a disabled parent takes no user action.
    group.Enabled = false;
    fired.clear();
    // With its group box disabled, neither click fires or changes the check box.
    check.UserClick();
    a.UserClick();
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(check.GetChecked());
}

// ---- what the hardware offers ---------------------------------------------------------------

TEST_F(DialogModelTest, AResolutionIsOfferedOnlyWhereTheDisplayHasItAtSixteenBits) {
    // 1024 x 768 exists only at 32 bits: its button is disabled all the same.
    ddtest::LackMode(1024, 768, 16);
    // Only 32 bits is left for 1024 x 768. Resolutions are judged at 16 bits, so this one counts
    // as absent.
    ddtest::LackMode(1024, 768, 24);
    TForm2& f = CreateWith(Stored());
    EXPECT_TRUE(f.RadioButton6800x600.Enabled);
    EXPECT_FALSE(f.RadioButton71024x768.Enabled);
    EXPECT_TRUE(f.RadioButton81152x864.Enabled);
    EXPECT_TRUE(f.RadioButton91280x1024.Enabled);
    EXPECT_TRUE(f.RadioButton13desktop.Enabled);
    // Picking another resolution never brings a disabled one back.
    f.PageControl1.UserSelectPage(1);
    // Like the other tests, this one selects the page holding a control before acting on it, as a
    // user must.
    f.RadioButton91280x1024.UserClick();
    EXPECT_FALSE(f.RadioButton71024x768.Enabled);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DialogModelTest, DepthsAreJudgedAtEightHundredBySixHundred) {
    // Depth buttons are probed at 800 x 600 only, so lacking 24 bits there disables 24 for every
    // resolution.
    ddtest::LackMode(800, 600, 24);
    TForm2& f = CreateWith(Stored({{"ResHor", 1280}, {"ResVert", 1024}, {"ColorDepth", 32}}));
    EXPECT_TRUE(f.RadioButton91280x1024.GetChecked());
    EXPECT_TRUE(f.RadioButton10_16.Enabled);
    EXPECT_FALSE(f.RadioButton11_24.Enabled); // though 1280 x 1024 has 24 bits
    EXPECT_TRUE(f.RadioButton12_32.Enabled);
    EXPECT_TRUE(f.RadioButton12_32.GetChecked());
}

TEST_F(DialogModelTest, ASmallDesktopOffersOnlyTheResolutionsThatFit) {
    display.displays[0].width = 1024;
    display.displays[0].height = 768;
    TForm2& f = CreateWith(Stored());
    EXPECT_TRUE(f.RadioButton6800x600.Enabled);
    EXPECT_TRUE(f.RadioButton71024x768.Enabled);
    EXPECT_FALSE(f.RadioButton81152x864.Enabled);
    EXPECT_FALSE(f.RadioButton91280x1024.Enabled);
}

TEST_F(DialogModelTest, WithoutDirectDrawOnlyTheDesktopModeIsLeft) {
    // Creating DirectDraw is made to fail. The form's probes then each show the failure box
    // instead of finding modes.
    ddtest::Inject(ddtest::Op::DirectDrawCreate, DDERR_NODIRECTDRAWHW, 2);
    TForm2& f = CreateWith(Stored({{"Gamma", 100}}));
    // One box from each probe.
    ASSERT_EQ(boxes.size(), 2u);
    for (const Box& b : boxes) {
        EXPECT_EQ(b.text, "DirectDraw Init FAILED");
        EXPECT_EQ(b.caption, "Screen saver");
        EXPECT_EQ(b.type, MB_OK);
    }
    for (TRadioButton* b :
         {&f.RadioButton6800x600, &f.RadioButton71024x768, &f.RadioButton81152x864,
          &f.RadioButton91280x1024, &f.RadioButton10_16, &f.RadioButton11_24, &f.RadioButton12_32})
        EXPECT_FALSE(b->Enabled) << b->Name;
    EXPECT_TRUE(f.RadioButton13desktop.Enabled);
    EXPECT_FALSE(f.TrackBar1.Enabled);
    // Greyed-out labels are shown by their font colour, not by disabling them.
    EXPECT_EQ(f.Label8.Font.Color, clInactiveCaption);
    EXPECT_EQ(f.Label9.Font.Color, clInactiveCaption);
    EXPECT_EQ(f.Memo2.Font.Color, clInactiveCaption);
    // The slider was never set: it shows its start, and the stored level goes back unchanged.
    EXPECT_EQ(f.TrackBar1.GetPosition(), 256);
    f.Button1OK.UserClick();
    EXPECT_EQ(Saved()["Gamma"], 100);
}

TEST_F(DialogModelTest, WithoutAGammaRampTheSliderIsGreyedAndNotSet) {
    // Only the gamma controls are affected: the modes are still probed, and no box appears.
    display.gammaSupported = false;
    TForm2& f = CreateWith(Stored({{"Gamma", 100}}));
    EXPECT_FALSE(f.GetGammaSupported());
    EXPECT_FALSE(f.TrackBar1.Enabled);
    EXPECT_EQ(f.TrackBar1.GetPosition(), 256);
    EXPECT_EQ(f.Label8.Font.Color, clInactiveCaption);
    EXPECT_TRUE(f.RadioButton6800x600.Enabled);
    EXPECT_TRUE(boxes.empty());
}

// ---- what the display procedure makes of stored values ---------------------------------------

TEST_F(DialogModelTest, OnlyTheStoredWidthPicksTheResolution) {
    // A stored width of 1024 picks 1024 x 768 whatever the stored height is. The height is
    // corrected to 768 at once and saved that way.
    TForm2& f = CreateWith(Stored({{"ResHor", 1024}, {"ResVert", 600}}));
    EXPECT_TRUE(f.RadioButton71024x768.GetChecked());
    EXPECT_FALSE(f.RadioButton13desktop.GetChecked());
    EXPECT_EQ(f.GetSettings().ResVert, 768);
    EXPECT_FALSE(f.GetSettings().flag_defres);
    EXPECT_TRUE(f.RadioButton10_16.GetChecked());
    EXPECT_TRUE(f.RadioButton10_16.Enabled);
    f.Button1OK.UserClick();
    EXPECT_EQ(Saved()["ResVert"], 768);
}

TEST_F(DialogModelTest, AnUnknownStoredWidthFallsBackToTheDesktop) {
    // 640 has no button, so the desktop mode takes over. Its 1280 x 1024 x 32 replace the stored
    // size and depth.
    TForm2& f = CreateWith(Stored({{"ResHor", 640}, {"ResVert", 480}, {"ColorDepth", 16}}));
    EXPECT_TRUE(f.RadioButton13desktop.GetChecked());
    EXPECT_TRUE(f.GetSettings().flag_defres);
    EXPECT_EQ(f.GetSettings().ResHor, 1280);
    EXPECT_EQ(f.GetSettings().ResVert, 1024);
    // The desktop's depth then picks the depth button, and the desktop mode disables all three.
    EXPECT_EQ(f.GetSettings().ColorDepth, 32);
    EXPECT_TRUE(f.RadioButton12_32.GetChecked());
    for (TRadioButton* b : {&f.RadioButton10_16, &f.RadioButton11_24, &f.RadioButton12_32})
        EXPECT_FALSE(b->Enabled) << b->Name;
}

TEST_F(DialogModelTest, TheDesktopModeIsShownWithTheDepthButtonsDisabled) {
    // In desktop mode the depth buttons are both disabled and unchecked.
    TForm2& f = CreateWith(Stored({{"flag_defres", 1}}));
    EXPECT_TRUE(f.RadioButton13desktop.GetChecked());
    for (TRadioButton* b : {&f.RadioButton10_16, &f.RadioButton11_24, &f.RadioButton12_32}) {
        EXPECT_FALSE(b->Enabled) << b->Name;
        EXPECT_FALSE(b->GetChecked()) << b->Name;
    }
}

TEST_F(DialogModelTest, ADepthWithoutAButtonChecksNoneAndLeavesTheSpeedAlone) {
    // An 8-bit desktop: a stored depth no mode has is the desktop's, which has no button.
    display.displays[0].bitsPerPixel = 8;
    // The stored 12 bits has no mode, so the depth falls back to the desktop's 8, which has no
    // button. Speed is read separately and stays Fast.
    TForm2& f = CreateWith(Stored({{"ColorDepth", 12}, {"SetSpeed", 2}}));
    EXPECT_TRUE(f.RadioButton6800x600.GetChecked());
    for (TRadioButton* b : {&f.RadioButton10_16, &f.RadioButton11_24, &f.RadioButton12_32})
        EXPECT_FALSE(b->GetChecked()) << b->Name;
    EXPECT_TRUE(f.RadioButton5Fast.GetChecked());
    EXPECT_EQ(f.GetSettings().SetSpeed, 2);
    EXPECT_EQ(f.GetSettings().ColorDepth, 8);
}

TEST_F(DialogModelTest, TheSpeedButtonsNormaliseTheStoredSpeed) {
    // Each case gives a stored speed, the button it must check and the value kept. Out-of-range
    // speeds such as 7 and -1 become Normal, which is 1.
    const struct {
        int stored;
        TRadioButton TForm2::*button;
        int shown;
    } cases[] = {{0, &TForm2::RadioButton1Slow, 0},
                 {1, &TForm2::RadioButton2Normal, 1},
                 {2, &TForm2::RadioButton5Fast, 2},
                 {7, &TForm2::RadioButton2Normal, 1},
                 {-1, &TForm2::RadioButton2Normal, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        TForm2& f = CreateWith(Stored({{"SetSpeed", c.stored}}));
        EXPECT_TRUE((f.*c.button).GetChecked());
        EXPECT_EQ(f.GetSettings().SetSpeed, c.shown);
        f.Button1OK.UserClick();
        EXPECT_EQ(Saved()["SetSpeed"], c.shown);
        // Destroying the form between cases makes the next CreateWith build a new one from the
        // newly written key.
        Application->DestroyForms();
    }
}

// Values outside their ranges are shown as loading brings them into range, and OK writes them so.
TEST_F(DialogModelTest, OutOfRangeValuesAreShownAndSavedInRange) {
    // At 800 x 600, Gamma 300 becomes 256 and speed 7 becomes 1. The 8 bits becomes the desktop's
    // 32. The radius 900 becomes 600 / 2 - 40 = 260, which keeps the centre 280 from each edge, so
    // clockX 5000 becomes 800 - 280 = 520.
    TForm2& f = CreateWith(Stored(
        {{"Gamma", 300}, {"SetSpeed", 7}, {"ColorDepth", 8}, {"clockRad", 900}, {"clockX", 5000}}));
    EXPECT_EQ(f.TrackBar1.GetPosition(), 256);
    EXPECT_TRUE(f.RadioButton2Normal.GetChecked());
    EXPECT_TRUE(f.RadioButton12_32.GetChecked()); // the desktop's depth
    EXPECT_EQ(f.Edit3R.Text, "260");
    EXPECT_EQ(f.Edit1X.Text, "520");
    f.Button1OK.UserClick();
    Values saved = Saved();
    EXPECT_EQ(saved["Gamma"], 256);
    EXPECT_EQ(saved["SetSpeed"], 1);
    EXPECT_EQ(saved["ColorDepth"], 32);
    EXPECT_EQ(saved["clockRad"], 260);
    EXPECT_EQ(saved["clockX"], 520);
}

TEST_F(DialogModelTest, AStoredGammaMovesTheSlider) {
    TForm2& f = CreateWith(Stored({{"Gamma", 100}}));
    EXPECT_EQ(f.TrackBar1.GetPosition(), 100);
    // A user move writes the gamma into the settings at once, clamped to 0 as the lowest.
    f.TrackBar1.UserMove(40);
    EXPECT_EQ(f.GetSettings().Gamma, 40);
    f.TrackBar1.UserMove(-3); // clamped
    EXPECT_EQ(f.GetSettings().Gamma, 0);
}

TEST_F(DialogModelTest, AStoredClockOffLeavesTheClockControlsEnabled) {
    // Loading with the clock off does not grey the clock controls or the panel; only the check
    // box's own click does.
    TForm2& f = CreateWith(Stored({{"flag_clock", 0}}));
    EXPECT_FALSE(f.CheckBox3Showclock.GetChecked());
    for (TDialogControl* c :
         std::initializer_list<TDialogControl*>{&f.Label10, &f.Edit1X, &f.Label11, &f.EditY,
                                                &f.PanelColor, &f.Button1, &f.Label13, &f.Edit3R})
        EXPECT_TRUE(c->Enabled) << c->Name;
    EXPECT_EQ(f.PanelColor.Color, 0x123456);

    // The user's clicks do switch them.
    f.PageControl1.UserSelectPage(2);
    f.CheckBox3Showclock.UserClick();
    EXPECT_TRUE(f.GetSettings().flag_clock);
    f.CheckBox3Showclock.UserClick();
    EXPECT_FALSE(f.GetSettings().flag_clock);
    EXPECT_FALSE(f.Edit1X.Enabled);
    EXPECT_FALSE(f.Label13.Enabled);
    EXPECT_EQ(f.PanelColor.Color, clMenu);
    // A disabled control takes no user action.
    f.Button1.UserClick();
    // A disabled edit takes no typing, so the stored 700 stays.
    f.Edit1X.UserType("5");
    EXPECT_EQ(f.Edit1X.Text, "700");
}

TEST_F(DialogModelTest, TheRestOfTheStoredValuesAreShown) {
    // TermMouse 0 checks the keyboard-only button. The page control opens on its first page.
    TForm2& f = CreateWith(Stored({{"flag_PlaySound", 0}, {"TermMouse", 0}, {"SmoothScale", 0}}));
    EXPECT_FALSE(f.CheckBox1PlaySound.GetChecked());
    EXPECT_FALSE(f.CheckBox4Smooth.GetChecked());
    EXPECT_FALSE(f.GetSettings().SmoothScale);
    EXPECT_TRUE(f.CheckBox2ShowFPS.GetChecked());
    EXPECT_TRUE(f.RadioButton4Key.GetChecked());
    EXPECT_FALSE(f.RadioButton3KeyMouse.GetChecked());
    EXPECT_FALSE(f.GetSettings().TermMouse);
    EXPECT_TRUE(f.CheckBox3Showclock.GetChecked());
    EXPECT_EQ(f.Edit1X.Text, "700");
    EXPECT_EQ(f.EditY.Text, "100");
    EXPECT_EQ(f.Edit3R.Text, "80");
    EXPECT_EQ(f.PanelColor.Color, 0x123456);
    EXPECT_EQ(f.PageControl1.GetActivePageIndex(), 0);
}

// A value that cannot be read is reported as the registry reports it; the dialog then shows its
// default and the stored values for the rest, so that OK writes a complete, valid key.
TEST_F(DialogModelTest, ARegistryErrorShowsTheMessageAndTheDefaultForWhatCouldNotBeRead) {
    std::string lines = Lines(Stored());
    // erase removes everything from SetSpeed to the end, so both SetSpeed and SmoothScale are
    // missing.
    lines.erase(lines.find("\"SetSpeed\""));
    // The 22 characters are the whole Gamma line without its newline, where 200 appears as
    // 000000c8. The value is replaced with a string, which has the wrong type.
    lines.replace(lines.find("\"Gamma\"=dword:000000c8"), 22, "\"Gamma\"=\"200\"");
    WriteKey(lines);
    const std::string before = ReadKeyFile();
    TForm2& f = Create();
    ASSERT_EQ(boxes.size(), 1u);
    // The message ends in a quote, so the application adds no full stop.
    EXPECT_EQ(boxes[0].text, "Invalid data type for 'Gamma'");
    EXPECT_EQ(boxes[0].caption, "Wavelorn Sunset Screensaver ");
    EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONERROR);
    EXPECT_FALSE(Closed());
    // Loading reports the error but does not touch the file.
    EXPECT_EQ(ReadKeyFile(), before);
    // The stored values are shown, the two unreadable ones at their defaults.
    EXPECT_TRUE(f.CheckBox1PlaySound.GetChecked());
    EXPECT_TRUE(f.RadioButton6800x600.GetChecked());
    EXPECT_EQ(f.Edit1X.Text, "700");
    EXPECT_EQ(f.TrackBar1.GetPosition(), 256);
    EXPECT_TRUE(f.RadioButton2Normal.GetChecked());
    f.Button1OK.UserClick();
    EXPECT_TRUE(Closed());
    // OK writes the full key in kNames order. Gamma and speed are at their defaults, 256 and 1,
    // and SmoothScale comes back on, as Stored has it.
    EXPECT_EQ(ReadKeyFile(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Lunamere]\n" +
                                 Lines(Stored({{"Gamma", 256}, {"SetSpeed", 1}})));
}

TEST_F(DialogModelTest, TheFirstRunShowsAndStoresTheDefaults) {
    // With no key written, the desktop mode is used. The clock sits 90 from the top and right:
    // 1280 - 90 = 1190 and y = 90, with radius 70.
    TForm2& f = Create();
    EXPECT_TRUE(f.RadioButton13desktop.GetChecked());
    EXPECT_TRUE(f.CheckBox1PlaySound.GetChecked());
    EXPECT_EQ(f.Edit1X.Text, "1190");
    EXPECT_EQ(f.EditY.Text, "90");
    EXPECT_EQ(f.Edit3R.Text, "70");
    EXPECT_TRUE(f.CheckBox4Smooth.GetChecked());
    // Saved is read without OK, so the defaults are already in the file after creation.
    EXPECT_EQ(Saved()["ColorClock"], 33023);
    EXPECT_EQ(Saved()["SmoothScale"], 1);
}

// ---- the user's actions ---------------------------------------------------------------------

TEST_F(DialogModelTest, TheClockEditsTakeDigitsOnly) {
    TForm2& f = CreateWith(Stored());
    for (TEdit* e : {&f.Edit1X, &f.EditY, &f.Edit3R}) {
        // A refused key is turned into 0 and an accepted digit is passed on. Backspace, minus and
        // Return count as refused.
        EXPECT_EQ(e->UserKeyPress('a'), 0) << e->Name;
        EXPECT_EQ(e->UserKeyPress('\b'), 0) << e->Name;
        EXPECT_EQ(e->UserKeyPress('-'), 0) << e->Name;
        EXPECT_EQ(e->UserKeyPress('\r'), 0) << e->Name;
        EXPECT_EQ(e->UserKeyPress('7'), '7') << e->Name;
    }
    f.Edit1X.Text = "";
    // UserType passes each character through the same filter: 3, 4 and 5 survive, and the letters
    // and backspace drop out.
    f.Edit1X.UserType("3a\b4x5");
    EXPECT_EQ(f.Edit1X.Text, "345");
}

TEST_F(DialogModelTest, TheClockCentreIsClampedWhenItsEditIsLeft) {
    // 800 x 600, radius 80: the centre stays 100 pixels from every edge.
    const struct {
        TEdit TForm2::*edit;
        const char* typed;
        const char* shown;
    } cases[] = {
        {&TForm2::Edit1X, "50", "100"},
        {&TForm2::Edit1X, "400", "400"},
        {&TForm2::Edit1X, "750", "700"},
        {&TForm2::Edit1X, "", "100"},
        {&TForm2::Edit1X, "12abc", "100"}, // pasted text: its leading digits
        {&TForm2::Edit1X, "99999999999999999999", "700"},
        {&TForm2::Edit1X, "2147483649", "700"},
        {&TForm2::EditY, "0", "100"},
        {&TForm2::EditY, "300", "300"},
        {&TForm2::EditY, "599", "500"},
    };
    TForm2& f = CreateWith(Stored());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TEdit& edit = f.*c.edit;
        edit.Text = c.typed;
        edit.UserExit();
        EXPECT_EQ(edit.Text, c.shown);
    }
    // The settings keep the last value left in each edit: 700 from the overflowing x and 500 from
    // y 599.
    EXPECT_EQ(f.GetSettings().clockX, 700);
    EXPECT_EQ(f.GetSettings().clockY, 500);
}

TEST_F(DialogModelTest, ANewRadiusClampsItselfAndThenTheCentre) {
    TForm2& f = CreateWith(Stored({{"clockX", 700}, {"clockY", 100}}));
    f.Edit3R.Text = "500";
    // Leaving the radius edit clamps the radius first and then moves the centre inside the new
    // limits.
    f.Edit3R.UserExit();
    // 600 / 2 - 40 = 260; the centre then stays 280 from the edges.
    EXPECT_EQ(f.Edit3R.Text, "260");
    EXPECT_EQ(f.Edit1X.Text, "520");
    EXPECT_EQ(f.EditY.Text, "280");
    EXPECT_EQ(f.GetSettings().clockRad, 260);
    EXPECT_EQ(f.GetSettings().clockX, 520);
    EXPECT_EQ(f.GetSettings().clockY, 280);

    // Too small a radius is raised to 70. The centre x of 520 still fits and is kept.
    f.Edit3R.Text = "3";
    f.Edit3R.UserExit();
    EXPECT_EQ(f.Edit3R.Text, "70");
    EXPECT_EQ(f.GetSettings().clockX, 520);
}

TEST_F(DialogModelTest, AVideoModeButtonReleasedPutsTheClockInItsCorner) {
    TForm2& f = CreateWith(Stored({{"clockX", 300}, {"clockY", 300}, {"clockRad", 100}}));
    f.PageControl1.UserSelectPage(1);
    // The click comes first and sets the width the release then uses.
    f.RadioButton71024x768.UserClick();
    // On release, the clock goes to the new mode's corner: x = 1024 - 90 = 934 and y = 90, and the
    // radius is reset to 70.
    f.RadioButton71024x768.UserMouseUp(mbLeft, 5, 5);
    EXPECT_EQ(f.GetSettings().ResHor, 1024);
    EXPECT_EQ(f.GetSettings().ResVert, 768);
    EXPECT_EQ(f.Edit1X.Text, "934");
    EXPECT_EQ(f.EditY.Text, "90");
    EXPECT_EQ(f.Edit3R.Text, "70");
    EXPECT_EQ(f.GetSettings().ColorDepth, 16); // the depth stays

    // Any mouse button released over the button does it, even with nothing checked.
    f.Edit1X.Text = "500";
    f.Edit1X.UserExit();
    // The right button also works, and it moves the 500 typed in back to 934.
    f.RadioButton71024x768.UserMouseUp(mbRight, 5, 5);
    EXPECT_EQ(f.Edit1X.Text, "934");

    // The desktop button: the desktop's width, and the depth buttons are disabled.
    f.RadioButton13desktop.UserClick();
    // For the desktop button the corner comes from the desktop's width: 1280 - 90 = 1190.
    f.RadioButton13desktop.UserMouseUp(mbLeft, 5, 5);
    EXPECT_EQ(f.Edit1X.Text, "1190");
    EXPECT_TRUE(f.GetSettings().flag_defres);
    EXPECT_FALSE(f.RadioButton12_32.Enabled);
    // Back to a fixed mode: the depth buttons come back as the display offers them.
    f.RadioButton6800x600.UserClick();
    EXPECT_FALSE(f.GetSettings().flag_defres);
    EXPECT_TRUE(f.RadioButton12_32.Enabled);
    f.RadioButton12_32.UserClick();
    EXPECT_EQ(f.GetSettings().ColorDepth, 32);
}

TEST_F(DialogModelTest, ADisabledVideoModeButtonIgnoresTheMouse) {
    display.displays[0].width = 1024;
    display.displays[0].height = 768;
    TForm2& f = CreateWith(Stored());
    // The 1280 button is disabled on this 1024 x 768 desktop, so neither the click nor the release
    // changes the mode or the clock.
    f.RadioButton91280x1024.UserClick();
    f.RadioButton91280x1024.UserMouseUp(mbLeft, 5, 5);
    EXPECT_FALSE(f.RadioButton91280x1024.GetChecked());
    EXPECT_EQ(f.GetSettings().ResHor, 800);
    EXPECT_EQ(f.Edit1X.Text, "700");
}

TEST_F(DialogModelTest, ClickingACheckedRadioButtonChangesNothing) {
    TForm2& f = CreateWith(Stored({{"TermMouse", 1}}));
    // Clicking the button that is already checked leaves TermMouse set. Clicking the other one
    // clears it.
    f.RadioButton3KeyMouse.UserClick();
    EXPECT_TRUE(f.RadioButton3KeyMouse.GetChecked());
    EXPECT_TRUE(f.GetSettings().TermMouse);
    f.RadioButton4Key.UserClick();
    EXPECT_FALSE(f.RadioButton3KeyMouse.GetChecked());
    EXPECT_FALSE(f.GetSettings().TermMouse);
    // The groups are separate: the speed stays checked.
    EXPECT_TRUE(f.RadioButton2Normal.GetChecked());
}

TEST_F(DialogModelTest, TheColourComesFromThePickerOnlyWhenAccepted) {
    TForm2& f = CreateWith(Stored());
    int offered = -1;
    bool accept = false;
    // The fake picker records the colour it was offered. When accepting, it returns 0x00FF00.
    f.ColorDialog1.Picker = [&](TColor& c) {
        offered = c;
        if (accept) c = 0x00FF00;
        return accept;
    };
    f.Button1.UserClick();
    EXPECT_EQ(offered, clBlack); // not preset with the clock's colour
    EXPECT_EQ(f.PanelColor.Color, 0x123456);
    accept = true;
    // Clicking the panel opens the picker just as the button does.
    f.PanelColor.UserClick();
    EXPECT_EQ(f.PanelColor.Color, 0x00FF00);
    EXPECT_EQ(f.GetSettings().ColorClock, 0x00FF00);
    // Without a picker (no display) the dialog cannot be shown and nothing changes.
    f.ColorDialog1.Picker = nullptr;
    // With no picker the click changes nothing.
    f.Button1.UserClick();
    EXPECT_EQ(f.GetSettings().ColorClock, 0x00FF00);
}

// ---- Default Setting, OK and Cancel ---------------------------------------------------------

TEST_F(DialogModelTest, DefaultSettingThenCancelLeavesTheFileUnchanged) {
    TForm2& f =
        CreateWith(Stored({{"flag_clock", 0}, {"Gamma", 40}, {"SetSpeed", 0}, {"SmoothScale", 0}}));
    const std::string before = ReadKeyFile();
    EXPECT_FALSE(f.CheckBox4Smooth.GetChecked());
    // Default Setting only changes the controls. The file stays as it was until OK, and Cancel
    // then leaves it untouched.
    f.Button1Default.UserClick();
    EXPECT_TRUE(f.CheckBox4Smooth.GetChecked());
    EXPECT_TRUE(f.RadioButton13desktop.GetChecked());
    EXPECT_TRUE(f.RadioButton2Normal.GetChecked());
    EXPECT_TRUE(f.CheckBox3Showclock.GetChecked());
    EXPECT_TRUE(f.Edit1X.Enabled);
    EXPECT_EQ(f.TrackBar1.GetPosition(), 256);
    EXPECT_EQ(f.Edit1X.Text, "1190");
    EXPECT_EQ(f.PanelColor.Color, 33023);
    EXPECT_EQ(ReadKeyFile(), before);
    f.Button1Cancel.UserClick();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(ReadKeyFile(), before);
}

// A file from before SmoothScale shows it checked (its default) and gets it, last, on OK.
TEST_F(DialogModelTest, OkWritesExactlyEveryValue) {
    // A key with no SmoothScale line, as older files have.
    Values older = Stored();
    older.erase("SmoothScale");
    TForm2& f = CreateWith(older);
    EXPECT_TRUE(f.CheckBox4Smooth.GetChecked());
    f.ColorDialog1.Picker = [](TColor& c) {
        c = 0x0000FF;
        return true;
    };
    f.CheckBox1PlaySound.UserClick();
    f.CheckBox2ShowFPS.UserClick();
    f.RadioButton4Key.UserClick();
    f.RadioButton5Fast.UserClick();
    f.PageControl1.UserSelectPage(1);
    f.RadioButton81152x864.UserClick();
    // The release on 1152 x 864 moves the clock to x = 1152 - 90 = 1062, with radius 70. y is then
    // typed as 400.
    f.RadioButton81152x864.UserMouseUp(mbLeft, 3, 3);
    f.RadioButton11_24.UserClick();
    f.TrackBar1.UserMove(128);
    f.CheckBox4Smooth.UserClick();
    f.PageControl1.UserSelectPage(2);
    f.Button1.UserClick();
    f.EditY.Text = "";
    f.EditY.UserType("400");
    f.EditY.UserExit();
    EXPECT_FALSE(Closed());
    f.Button1OK.UserClick();
    EXPECT_TRUE(Closed());
    // Every change shows up in kNames order. SmoothScale, missing before, is written last.
    EXPECT_EQ(ReadKeyFile(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Lunamere]\n" +
                                 Lines({{"flag_clock", 1},
                                        {"flag_PlaySound", 0},
                                        {"flag_fps", 0},
                                        {"TermMouse", 0},
                                        {"Gamma", 128},
                                        {"flag_defres", 0},
                                        {"ResHor", 1152},
                                        {"ResVert", 864},
                                        {"ColorDepth", 24},
                                        {"clockX", 1062},
                                        {"clockY", 400},
                                        {"clockRad", 70},
                                        {"ColorClock", 0x0000FF},
                                        {"SetSpeed", 2},
                                        {"SmoothScale", 0}}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DialogModelTest, OkThatCannotSaveSaysSoAndStaysOpen) {
    TForm2& f = CreateWith(Stored());
    // The key's folder is taken away and a file put in its place: nothing can be created.
    std::filesystem::remove_all(KeyFilePath().parent_path());
    std::ofstream(KeyFilePath().parent_path()) << "not a folder";
    // The failed save shows a box and keeps the dialog open. Cancel then still closes it.
    f.Button1OK.UserClick();
    EXPECT_FALSE(Closed());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The settings could not be saved.");
    EXPECT_EQ(boxes[0].caption, "Screen saver");
    f.Button1Cancel.UserClick();
    EXPECT_TRUE(Closed());
}

TEST_F(DialogModelTest, TheLinksOpenTheirAddresses) {
    const std::filesystem::path log = home / "opened.txt";
    const std::filesystem::path opener = home / "opener.sh";
    // A shell script stands in for the opener, appending each address it gets to the log.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log.string() << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    winsys_testing::SetShellOpenProgram(opener.string());
    TForm2& f = CreateWith(Stored());
    f.Label3.UserClick();
    // Waiting after each click keeps the log lines in click order.
    winsys_testing::WaitForShellChildren();
    f.Label5.UserClick();
    winsys_testing::WaitForShellChildren();
    f.Label12.UserClick();
    EXPECT_EQ(winsys_testing::WaitForShellChildren(), 1);
    // Clearing the program stops later tests from using this opener.
    winsys_testing::SetShellOpenProgram("");
    std::ifstream in(log);
    std::string opened((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(opened, "https://orvane.example/\nmailto:lunamere@orvane.example\n"
                      "https://orvane.example/lunamere/sound\n");
    EXPECT_FALSE(Closed());
}

} // namespace
