/*
 * Builds and drives the dialog's windowless controls. Each constructor hangs its control on the
 * parent's child list, and each User* entry point first checks Reachable before doing what the
 * user's action would; the Set* methods called from code skip that check. Handlers fire only on
 * real changes: a check box on any change, a radio button only on becoming checked after clearing
 * its siblings, a track bar after clamping. Tab sheets also register with their page control and
 * take its page area as bounds.
 */
#include "DialogControls.h"

#include <algorithm>
#include <utility>

TDialogControl::TDialogControl(TComponent* Owner, TDialogControl* Parent, AnsiString Name,
                               TControlKind Kind, TBounds Bounds)
    : TControl(Owner), Name(std::move(Name)), Kind(Kind), ParentControl(Parent) {
    SetParent(Parent);
    SetBounds(Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height);
    // Registration keeps creation order, which Controls() returns; the radio-button exclusivity in
    // SetChecked walks this list, so a radio button is grouped only with buttons built on the same
    // parent.
    if (Parent) Parent->FControls.push_back(this);
}

bool TDialogControl::Reachable() const {
    // Walks up the parent chain, so a disabled panel, group box or tab sheet makes everything on
    // it unreachable even where the control's own Enabled is true.
    for (const TDialogControl* c = this; c; c = c->ParentControl)
        if (!c->Enabled) return false;
    return true;
}

void TDialogControl::FireClick() {
    if (OnClick) OnClick(this);
}

void TDialogControl::UserClick() {
    if (Reachable()) FireClick();
}

TLabel::TLabel(TComponent* Owner, TDialogControl* Parent, AnsiString Name, TBounds Bounds,
               AnsiString Caption)
    : TDialogControl(Owner, Parent, std::move(Name), TControlKind::Label, Bounds) {
    this->Caption = std::move(Caption);
}

TButton::TButton(TComponent* Owner, TDialogControl* Parent, AnsiString Name, TBounds Bounds,
                 AnsiString Caption)
    : TDialogControl(Owner, Parent, std::move(Name), TControlKind::Button, Bounds) {
    this->Caption = std::move(Caption);
}

TCheckBox::TCheckBox(TComponent* Owner, TDialogControl* Parent, AnsiString Name, TBounds Bounds,
                     AnsiString Caption)
    : TDialogControl(Owner, Parent, std::move(Name), TControlKind::CheckBox, Bounds) {
    this->Caption = std::move(Caption);
}

void TCheckBox::SetChecked(bool Value) {
    // An unchanged state returns before firing, so setting a box to what it already holds raises
    // no OnClick.
    if (FChecked == Value) return;
    FChecked = Value;
    FireClick();
}

void TCheckBox::UserClick() {
    if (Reachable()) SetChecked(!FChecked);
}

TRadioButton::TRadioButton(TComponent* Owner, TDialogControl* Parent, AnsiString Name,
                           TBounds Bounds, AnsiString Caption)
    : TDialogControl(Owner, Parent, std::move(Name), TControlKind::RadioButton, Bounds) {
    this->Caption = std::move(Caption);
}

void TRadioButton::SetChecked(bool Value) {
    if (FChecked == Value) return;
    FChecked = Value;
    // Unchecking touches only this button and fires nothing, so a group can be left with no button
    // checked.
    if (!Value) return;
    // Radio buttons are exclusive per parent control; the ones turned off say nothing.
    if (ParentControl) {
        // FChecked is written directly instead of through SetChecked, so no sibling fires; a
        // button with no parent control clears nothing.
        for (TDialogControl* sibling : ParentControl->Controls())
            if (sibling != this && sibling->Kind == TControlKind::RadioButton)
                static_cast<TRadioButton*>(sibling)->FChecked = false;
    }
    FireClick();
}

void TRadioButton::UserClick() {
    if (Reachable()) SetChecked(true);
}

void TRadioButton::UserMouseUp(TMouseButton Button, int X, int Y) {
    if (Reachable() && OnMouseUp) OnMouseUp(this, Button, TShiftState(), X, Y);
}

// The starting position is clamped into Min..Max without firing OnChange.
TTrackBar::TTrackBar(TComponent* Owner, TDialogControl* Parent, AnsiString Name, TBounds Bounds,
                     int Min, int Max, int Position)
    : TDialogControl(Owner, Parent, std::move(Name), TControlKind::TrackBar, Bounds), FMin(Min),
      FMax(Max), FPosition(std::clamp(Position, Min, Max)) {}

void TTrackBar::SetPosition(int Value) {
    // Clamping comes before the comparison: with Min 0, Max 10 and position 10, SetPosition(15)
    // clamps to 10, equals the position, and fires nothing.
    Value = std::clamp(Value, FMin, FMax);
    if (Value == FPosition) return;
    FPosition = Value;
    if (OnChange) OnChange(this);
}

void TTrackBar::UserMove(int Value) {
    if (Reachable()) SetPosition(Value);
}

TEdit::TEdit(TComponent* Owner, TDialogControl* Parent, AnsiString Name, TBounds Bounds)
    : TDialogControl(Owner, Parent, std::move(Name), TControlKind::Edit, Bounds) {
    Color = clWindow;
}

char TEdit::UserKeyPress(char Key) {
    // An unreachable edit returns 0 for every key without calling OnKeyPress, so UserType appends
    // nothing.
    if (!Reachable()) return 0;
    if (OnKeyPress) OnKeyPress(this, Key);
    return Key;
}

void TEdit::UserType(const AnsiString& Keys) {
    for (char typed : Keys) {
        const char key = UserKeyPress(typed);
        // The Backspace test runs on what OnKeyPress left: typing "3\b" into "12" gives "123" then
        // "12"; a Backspace on empty text changes nothing.
        if (key == '\b') {
            if (!Text.empty()) Text.pop_back();
        } else if (key != 0) {
            Text.push_back(key);
        }
    }
}

void TEdit::UserExit() {
    if (Reachable() && OnExit) OnExit(this);
}

TMemo::TMemo(TComponent* Owner, TDialogControl* Parent, AnsiString Name, TBounds Bounds,
             std::vector<AnsiString> Lines)
    : TDialogControl(Owner, Parent, std::move(Name), TControlKind::Memo, Bounds),
      Lines(std::move(Lines)) {
    Color = clMenu;
}

TPanel::TPanel(TComponent* Owner, TDialogControl* Parent, AnsiString Name, TBounds Bounds)
    : TDialogControl(Owner, Parent, std::move(Name), TControlKind::Panel, Bounds) {}

TGroupBox::TGroupBox(TComponent* Owner, TDialogControl* Parent, AnsiString Name, TBounds Bounds,
                     AnsiString Caption)
    : TDialogControl(Owner, Parent, std::move(Name), TControlKind::GroupBox, Bounds) {
    this->Caption = std::move(Caption);
}

TRadioGroup::TRadioGroup(TComponent* Owner, TDialogControl* Parent, AnsiString Name, TBounds Bounds,
                         AnsiString Caption)
    : TDialogControl(Owner, Parent, std::move(Name), TControlKind::RadioGroup, Bounds) {
    this->Caption = std::move(Caption);
}

TPageControl::TPageControl(TComponent* Owner, TDialogControl* Parent, AnsiString Name,
                           TBounds Bounds)
    : TDialogControl(Owner, Parent, std::move(Name), TControlKind::PageControl, Bounds) {}

void TPageControl::SetActivePageIndex(int Index) {
    // An index outside the pages, including -1 or any index with no pages yet, is ignored without
    // notice.
    if (Index >= 0 && Index < static_cast<int>(FPages.size())) FActivePageIndex = Index;
}

void TPageControl::UserSelectPage(int Index) {
    if (Reachable()) SetActivePageIndex(Index);
}

// A 300 by 200 page control gives each sheet bounds of 4, 24, 292 by 172.
TTabSheet::TTabSheet(TComponent* Owner, TPageControl* PageControl, AnsiString Name,
                     AnsiString Caption)
    : TDialogControl(Owner, PageControl, std::move(Name), TControlKind::TabSheet,
                     TPageControl::PageArea(PageControl->GetWidth(), PageControl->GetHeight())) {
    this->Caption = std::move(Caption);
    // The sheet is listed both here and, through the base constructor, in the control's
    // Controls().
    PageControl->FPages.push_back(this);
}

bool TColorDialog::Execute() {
    if (!Picker) return false;
    TColor chosen = Color;
    // The picker works on a copy, so on a cancel Color keeps its earlier value whatever the picker
    // did to it.
    if (!Picker(chosen)) return false;
    Color = chosen;
    return true;
}
