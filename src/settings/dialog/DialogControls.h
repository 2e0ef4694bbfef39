// The standard controls of the settings dialog as state without a window: what each control
// shows, where it sits, whether it is enabled, and which handler it raises. The dialog's logic
// (Unit2) works on these alone, so it runs and is tested without a display; the dialog's view
// draws them and turns what the user does into the User* calls below.
//
// Handlers fired from code follow the class library's rules, on which the dialog's display
// procedure relies: a check box fires OnClick whenever its state changes; a radio button fires
// OnClick only when it goes from unchecked to checked, and the siblings it unchecks fire nothing;
// a track bar fires OnChange only when its position, clamped into its range, changes.
#pragma once

#include "platform/vcl/vcl_core.h"
#include "platform/vcl/vcl_controls.h"
#include "platform/vcl/vcl_forms.h"

#include <functional>
#include <vector>

// Colours of the system scheme the dialog is drawn in. The button face comes with the forms.
constexpr TColor clMenu = clBtnFace;
constexpr TColor clInactiveCaption = 0x808080;
constexpr TColor clWindowText = 0x000000;
constexpr TColor clWindow = 0xFFFFFF;
constexpr TColor clNavy = 0x800000;

enum TCursor { crDefault, crHandPoint };
enum TMouseButton { mbLeft, mbRight, mbMiddle };
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

struct TFont {
    // "MS Sans Serif" at height -11: 8 points at 96 pixels per inch.
    AnsiString Name = "MS Sans Serif";
    int Height = -11;
    TColor Color = clWindowText;
    bool Bold = false;
    bool Underline = false;
};

enum class TControlKind {
    Label,
    Button,
    CheckBox,
    RadioButton,
    TrackBar,
    Edit,
    Memo,
    Panel,
    GroupBox,
    RadioGroup,
    PageControl,
    TabSheet
};

// Bounds in pixels: left and top within the parent's client area (the form's for top-level
// controls). A width and height of 0 means sized to the caption (labels).
struct TBounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

// A standard control of the dialog: a place on a parent control (or on the form), a caption in a
// font, an enabled state and a click.
class TDialogControl : public TControl {
  public:
    TDialogControl(TComponent* Owner, TDialogControl* Parent, AnsiString Name, TControlKind Kind,
                   TBounds Bounds);
    ~TDialogControl() override = default;
    TDialogControl(const TDialogControl&) = delete;
    TDialogControl& operator=(const TDialogControl&) = delete;

    const AnsiString Name;
    const TControlKind Kind;
    TDialogControl* const ParentControl; // null: on the form itself
    AnsiString Caption;
    TFont Font;
    TColor Color = clBtnFace;
    TCursor Cursor = crDefault;
    bool Enabled = true;

    TNotifyEvent OnClick;

    // The controls placed on this one, in creation order.
    const std::vector<TDialogControl*>& Controls() const { return FControls; }
    // Whether the user can reach the control: it and every control it sits on are enabled.
    bool Reachable() const;

    // The user clicks the control (a button, a link label, a panel): OnClick, when reachable.
    virtual void UserClick();

  protected:
    void FireClick();

  private:
    std::vector<TDialogControl*> FControls;
};

class TLabel : public TDialogControl {
  public:
    TLabel(TComponent* Owner, TDialogControl* Parent, AnsiString Name, TBounds Bounds,
           AnsiString Caption);
};

class TButton : public TDialogControl {
  public:
    TButton(TComponent* Owner, TDialogControl* Parent, AnsiString Name, TBounds Bounds,
            AnsiString Caption);
};

class TCheckBox : public TDialogControl {
  public:
    TCheckBox(TComponent* Owner, TDialogControl* Parent, AnsiString Name, TBounds Bounds,
              AnsiString Caption);
    bool GetChecked() const { return FChecked; }
    // Fires OnClick when the state changes, either way.
    void SetChecked(bool Value);
    // A click toggles the state.
    void UserClick() override;

  private:
    bool FChecked = false;
};

class TRadioButton : public TDialogControl {
  public:
    TRadioButton(TComponent* Owner, TDialogControl* Parent, AnsiString Name, TBounds Bounds,
                 AnsiString Caption);
    bool GetChecked() const { return FChecked; }
    // Checking unchecks the other radio buttons on the same parent, silently, and fires OnClick
    // if this one was unchecked. Unchecking fires nothing.
    void SetChecked(bool Value);
    // A click checks the button (firing OnClick only if it was unchecked).
    void UserClick() override;
    // A mouse button released over the button, after the click of the same press.
    void UserMouseUp(TMouseButton Button, int X, int Y);

    TMouseEvent OnMouseUp;

  private:
    bool FChecked = false;
};

class TTrackBar : public TDialogControl {
  public:
    TTrackBar(TComponent* Owner, TDialogControl* Parent, AnsiString Name, TBounds Bounds, int Min,
              int Max, int Position);
    int GetMin() const { return FMin; }
    int GetMax() const { return FMax; }
    int GetPosition() const { return FPosition; }
    // Clamps into Min..Max; fires OnChange only when the clamped position differs.
    void SetPosition(int Value);
    // The user drags the thumb or uses the keys.
    void UserMove(int Value);

    int Frequency = 1;    // a tick every so many positions
    int ThumbLength = 20; // pixels
    TNotifyEvent OnChange;

  private:
    int FMin, FMax, FPosition;
};

class TEdit : public TDialogControl {
  public:
    TEdit(TComponent* Owner, TDialogControl* Parent, AnsiString Name, TBounds Bounds);
    // Setting the text from code raises nothing.
    AnsiString Text;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnExit;

    // A character typed into the edit: OnKeyPress may change or discard it (0). Returns what
    // reaches the edit, 0 for nothing. Keys that make no character (Delete, the arrows) never
    // come here.
    char UserKeyPress(char Key);
    // Types each character of `Keys` as UserKeyPress does, appending what gets through at the end
    // of the text (a Backspace that gets through removes the last character).
    void UserType(const AnsiString& Keys);
    // The focus leaves the edit.
    void UserExit();
};

class TMemo : public TDialogControl {
  public:
    TMemo(TComponent* Owner, TDialogControl* Parent, AnsiString Name, TBounds Bounds,
          std::vector<AnsiString> Lines);
    std::vector<AnsiString> Lines;
    bool Borderless = true;
    // Pixels from one line to the next, as the classic 8-point font spaces them.
    static constexpr int LineHeight = 13;
};

class TPanel : public TDialogControl {
  public:
    TPanel(TComponent* Owner, TDialogControl* Parent, AnsiString Name, TBounds Bounds);
};

class TGroupBox : public TDialogControl {
  public:
    TGroupBox(TComponent* Owner, TDialogControl* Parent, AnsiString Name, TBounds Bounds,
              AnsiString Caption);
};

// A titled frame drawn behind buttons that sit on its parent, not on the frame.
class TRadioGroup : public TDialogControl {
  public:
    TRadioGroup(TComponent* Owner, TDialogControl* Parent, AnsiString Name, TBounds Bounds,
                AnsiString Caption);
};

class TTabSheet;

class TPageControl : public TDialogControl {
  public:
    TPageControl(TComponent* Owner, TDialogControl* Parent, AnsiString Name, TBounds Bounds);
    const std::vector<TTabSheet*>& Pages() const { return FPages; }
    int GetActivePageIndex() const { return FActivePageIndex; }
    void SetActivePageIndex(int Index);
    // The user picks a tab.
    void UserSelectPage(int Index);

    // The client area of every page within the control: below the tabs, inside the border.
    static constexpr TBounds PageArea(int Width, int Height) {
        return {4, 24, Width - 8, Height - 28};
    }

  private:
    friend class TTabSheet;
    std::vector<TTabSheet*> FPages;
    int FActivePageIndex = 0;
};

class TTabSheet : public TDialogControl {
  public:
    TTabSheet(TComponent* Owner, TPageControl* PageControl, AnsiString Name, AnsiString Caption);
};

// The system's colour picker. Execute shows it through the picker the dialog's view installs;
// with none installed (no display) it cannot be shown and answers false.
class TColorDialog : public TComponent {
  public:
    using TPicker = std::function<bool(TColor& Color)>;
    explicit TColorDialog(TComponent* Owner) : TComponent(Owner) {}
    // True, with Color set to the choice, when the user accepts.
    bool Execute();
    TColor Color = clBlack;
    TPicker Picker;
};
