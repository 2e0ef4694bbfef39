/*
 * Shows the settings dialog with native Win32 controls made from TForm2's control tree. Build
 * walks the form's controls once, makes one child window for each, and records each pair in bound
 * and controlOf. User input arrives as window messages: commands, scroll and tab notifications,
 * and subclassed edit and radio procedures. Act turns each one into a model call and then runs
 * Sync, which copies the model's state back onto every bound window. Run centres and shows the
 * window, disables the owner, and pumps messages until the form closes or the application
 * terminates; cached fonts and brushes live until the Impl is destroyed.
 */
#include "DialogView.h"

#include "settings/dialog/Unit2.h"

#include "platform/vcl/vcl_forms.h"
#include "platform/vcl/vcl_graphics.h"

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

// The class of the top-level dialog window; RegisterClasses registers it and kPageClass with the
// same window procedure, so both reach Impl::Handle.
constexpr const char* kDialogClass = "LunamereSetup";
constexpr const char* kPageClass = "LunamereSetupPage";
// The smallest size a memo's font shrinks to where a line would not fit.
constexpr int kMemoSmallestFont = 8;
// Control ids start above the dialog manager's own (IDOK, IDCANCEL, ...).
constexpr int kFirstControlId = 1000;
// Subclass ids passed to SetWindowSubclass and again to RemoveWindowSubclass; the pair must match
// for the removal to find the subclass.
constexpr UINT_PTR kEditSubclass = 1;
constexpr UINT_PTR kRadioSubclass = 2;

// A plain cast: the model's colour value is used unchanged as the GDI colour.
COLORREF ColorOf(TColor c) {
    return static_cast<COLORREF>(c);
}

// The static flag limits registration to the first successful call. Both classes share windowProc,
// the arrow cursor and a null background brush; only the dialog class gets an icon.
bool RegisterClasses(WNDPROC windowProc) {
    static bool registered = false;
    if (registered) return true;
    const HINSTANCE module = GetModuleHandleA(nullptr);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = module;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // Backgrounds are painted by the window procedure, in the form's colour.
    wc.hbrBackground = nullptr;
    // Icon resource 1 of the executable; it is cleared again before the page class is registered.
    wc.hIcon = LoadIconA(module, MAKEINTRESOURCEA(1));
    wc.lpszClassName = kDialogClass;
    if (!RegisterClassExA(&wc)) return false;
    wc.hIcon = nullptr;
    wc.lpszClassName = kPageClass;
    if (!RegisterClassExA(&wc)) return false;
    registered = true;
    return true;
}

} // namespace

// The view's state: the window handles, the map from each window back to its model control, and
// the GDI objects the windows use. bound keeps build order for Sync, and controlOf answers which
// control a message came from.
struct DialogView::Impl {
    // An owner that is null or no longer a window is dropped. The dialog is then an application
    // window (WS_EX_APPWINDOW in Build), and Run disables nothing.
    Impl(TForm2& f, HWND o) : form(f), owner(o && IsWindow(o) ? o : nullptr) {}
    ~Impl();

    TForm2& form;
    HWND owner;
    HWND dialog = nullptr;
    HWND tabs = nullptr;
    std::vector<HWND> pages;
    struct Bound {
        TDialogControl* control;
        HWND window;
    };
    std::vector<Bound> bound;
    std::unordered_map<HWND, TDialogControl*> controlOf;
    // Keyed by height, bold and underline; FontOf creates each entry on first use.
    std::map<std::tuple<int, bool, bool>, HFONT> fonts;
    HBRUSH faceBrush = nullptr;
    std::unordered_map<TColor, HBRUSH> brushes; // panel colours
    // The sixteen custom-colour slots of the system colour dialog, kept across pickers for as long
    // as the view lives.
    COLORREF customColors[16] = {};
    // Each Make takes the next id, so ids start at 1000 and are unique within the view.
    int nextId = kFirstControlId;
    // Set once the form has closed or the application is terminating; Run's loop ends and Act
    // ignores any later action.
    bool closed = false;

    void Build();
    void BuildControl(TDialogControl& c, HWND parent, int originX, int originY);
    HWND Make(const char* cls, const char* text, DWORD style, DWORD exStyle, TDialogControl& c,
              HWND parent, int x, int y, int w, int h);
    HFONT FontOf(const TFont& font);
    HBRUSH BrushOf(TColor color);
    void Sync();
    template <class Action> void Act(Action&& action);

    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Command(HWND control, int code);
    LRESULT ControlColour(HWND control, HDC dc);
    void DrawMemo(const DRAWITEMSTRUCT& item);
    void PaintPicture(HDC dc);

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR data);
    static LRESULT CALLBACK RadioProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR data);
};

namespace {

// Reads a window's text into a buffer one byte longer for the terminator, then trims it to the
// count actually copied, so an empty window gives an empty string.
std::string TextOf(HWND window) {
    const int length = GetWindowTextLengthA(window);
    std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    const int got = GetWindowTextA(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(got, 0)));
    return text;
}

} // namespace

// CreateWindowExA's last argument (this, for the dialog and for every page) arrives with
// WM_NCCREATE and is stored in GWLP_USERDATA. Every later message goes to that Impl's Handle.
// Messages before WM_NCCREATE, or after the destructor clears the slot, go to DefWindowProcA.
LRESULT CALLBACK DialogView::Impl::WindowProc(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* impl = reinterpret_cast<Impl*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (impl) return impl->Handle(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Clears the picker first, so the form keeps no lambda that captures this. User data is cleared on
// the dialog and its pages before DestroyWindow, so messages sent during destruction never reach a
// half-destroyed Impl. Fonts and brushes are deleted only after the windows that use them are
// gone.
DialogView::Impl::~Impl() {
    form.ColorDialog1.Picker = nullptr;
    if (dialog) {
        // The owner comes back before our window goes, so that it is the one activated.
        if (owner) EnableWindow(owner, TRUE);
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        for (HWND page : pages)
            SetWindowLongPtrA(page, GWLP_USERDATA, 0);
        DestroyWindow(dialog);
    }
    for (auto& [key, font] : fonts)
        DeleteObject(font);
    for (auto& [color, brush] : brushes)
        DeleteObject(brush);
    if (faceBrush) DeleteObject(faceBrush);
}

// The first request for a key creates the font; later ones get the same handle. The Impl keeps
// ownership: WM_SETFONT does not hand the font to the control.
HFONT DialogView::Impl::FontOf(const TFont& font) {
    const auto key = std::make_tuple(font.Height, font.Bold, font.Underline);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    // The height goes to CreateFontA as it is: a negative value asks for a character height in
    // pixels, a positive one for a cell height.
    HFONT made = CreateFontA(font.Height, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE,
                             font.Underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_SWISS, font.Name.c_str());
    fonts[key] = made;
    return made;
}

// One solid brush per colour, made on first use and deleted by the destructor.
HBRUSH DialogView::Impl::BrushOf(TColor color) {
    if (auto it = brushes.find(color); it != brushes.end()) return it->second;
    HBRUSH made = CreateSolidBrush(ColorOf(color));
    brushes[color] = made;
    return made;
}

// Creates a visible child with the next id and the cached font of the control (FALSE: no redraw
// yet), then records it in both maps. If creation fails it returns nullptr and records nothing, so
// Sync never touches that control.
HWND DialogView::Impl::Make(const char* cls, const char* text, DWORD style, DWORD exStyle,
                            TDialogControl& c, HWND parent, int x, int y, int w, int h) {
    HWND window = CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h,
                                  parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId++)),
                                  GetModuleHandleA(nullptr), nullptr);
    if (!window) return nullptr;
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(c.Font)), FALSE);
    controlOf[window] = &c;
    bound.push_back({&c, window});
    return window;
}

// Makes the face brush and the dialog (passing this for WindowProc), builds every top-level
// control, installs the colour picker, then runs Sync once so the first display shows the model's
// state.
void DialogView::Impl::Build() {
    faceBrush = CreateSolidBrush(ColorOf(form.Color));
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT | (owner ? 0 : WS_EX_APPWINDOW);
    // A fixed dialog border around a client area of the form's size.
    RECT outer{0, 0, TForm2::ClientWidth, TForm2::ClientHeight};
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    dialog =
        CreateWindowExA(exStyle, kDialogClass, AnsiString(form.Caption).c_str(), style,
                        CW_USEDEFAULT, CW_USEDEFAULT, outer.right - outer.left,
                        outer.bottom - outer.top, owner, nullptr, GetModuleHandleA(nullptr), this);
    // Without the dialog window nothing else is built and no picker is installed; Run reports the
    // failure.
    if (!dialog) return;
    for (TDialogControl* c : form.TopControls())
        BuildControl(*c, dialog, 0, 0);

    // The colour dialog is the system's, started from its own last colour.
    form.ColorDialog1.Picker = [this](TColor& color) {
        // Returns false on Cancel and leaves color untouched. CC_RGBINIT starts the dialog at the
        // colour passed in, and OK writes the choice back.
        CHOOSECOLORA choose{};
        choose.lStructSize = sizeof choose;
        choose.hwndOwner = dialog;
        choose.rgbResult = ColorOf(color);
        choose.lpCustColors = customColors;
        choose.Flags = CC_RGBINIT;
        if (!ChooseColorA(&choose)) return false;
        color = static_cast<TColor>(choose.rgbResult);
        return true;
    };
    Sync();
}

// Positions are the control's own offsets plus an origin. Group contents use the frame's corner as
// their origin on the frame's parent, and page contents use 0,0 because the page window itself is
// already placed.
void DialogView::Impl::BuildControl(TDialogControl& c, HWND parent, int originX, int originY) {
    const int x = originX + c.GetLeft(), y = originY + c.GetTop();
    int w = c.GetWidth(), h = c.GetHeight();
    const char* caption = c.Caption.c_str();

    switch (c.Kind) {
    case TControlKind::Label: {
        // A label with no width or height is measured in its own font. For example, a caption 52
        // pixels wide with tmHeight 13 gives a 53 by 15 label.
        if (w == 0 || h == 0) {
            // Sized to the caption.
            HDC dc = GetDC(parent);
            HGDIOBJ old = SelectObject(dc, FontOf(c.Font));
            SIZE size{};
            GetTextExtentPoint32A(dc, caption, static_cast<int>(c.Caption.size()), &size);
            TEXTMETRICA metrics{};
            GetTextMetricsA(dc, &metrics);
            SelectObject(dc, old);
            ReleaseDC(parent, dc);
            w = size.cx + 1;
            h = metrics.tmHeight + 2;
        }
        // SS_NOTIFY only when the label has a click handler, so only those labels send STN_CLICKED
        // to Command; SS_NOPREFIX keeps an ampersand literal.
        Make("STATIC", caption, SS_LEFT | SS_NOPREFIX | (c.OnClick ? SS_NOTIFY : 0), 0, c, parent,
             x, y, w, h);
        return;
    }
    case TControlKind::Button:
        Make("BUTTON", caption, BS_PUSHBUTTON | WS_TABSTOP, 0, c, parent, x, y, w, h);
        return;
    case TControlKind::Panel:
        // An empty static whose background ControlColour paints in the panel's colour; SS_NOTIFY
        // passes clicks on to the model.
        Make("STATIC", "", SS_NOTIFY, WS_EX_STATICEDGE, c, parent, x, y, w, h);
        return;
    case TControlKind::CheckBox:
        // The model decides the state: the control only reports the click.
        Make("BUTTON", caption, BS_CHECKBOX | WS_TABSTOP, 0, c, parent, x, y, w, h);
        return;
    case TControlKind::RadioButton: {
        // BS_RADIOBUTTON, not the automatic kind, so only Sync changes the check. The subclass
        // that reports mouse releases is added only when the model has a handler for them.
        HWND radio = Make("BUTTON", caption, BS_RADIOBUTTON | WS_TABSTOP, 0, c, parent, x, y, w, h);
        if (radio && static_cast<TRadioButton&>(c).OnMouseUp)
            SetWindowSubclass(radio, RadioProc, kRadioSubclass, reinterpret_cast<DWORD_PTR>(this));
        return;
    }
    case TControlKind::TrackBar: {
        auto& model = static_cast<TTrackBar&>(c);
        HWND bar = Make(TRACKBAR_CLASSA, "",
                        TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS | TBS_FIXEDLENGTH | WS_TABSTOP, 0, c,
                        parent, x, y, w, h);
        if (!bar) return;
        // FALSE defers the redraw; the final TBM_SETPOS with TRUE draws the bar once in its full
        // state.
        SendMessageA(bar, TBM_SETRANGEMIN, FALSE, model.GetMin());
        SendMessageA(bar, TBM_SETRANGEMAX, FALSE, model.GetMax());
        SendMessageA(bar, TBM_SETTICFREQ, static_cast<WPARAM>(model.Frequency), 0);
        SendMessageA(bar, TBM_SETTHUMBLENGTH, static_cast<WPARAM>(model.ThumbLength), 0);
        // The page size equals the tick frequency, so Page Up, Page Down or a click on the track
        // moves one tick step.
        SendMessageA(bar, TBM_SETPAGESIZE, 0, model.Frequency);
        SendMessageA(bar, TBM_SETPOS, TRUE, model.GetPosition());
        return;
    }
    case TControlKind::Edit: {
        HWND edit = Make("EDIT", "", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, c,
                         parent, x, y, w, h);
        // The subclass sends typed characters through the model's filter and reports the focus
        // leaving.
        if (edit)
            SetWindowSubclass(edit, EditProc, kEditSubclass, reinterpret_cast<DWORD_PTR>(this));
        return;
    }
    case TControlKind::Memo:
        // Owner-drawn: the parent receives WM_DRAWITEM and DrawMemo paints the lines.
        Make("STATIC", "", SS_OWNERDRAW, 0, c, parent, x, y, w, h);
        return;
    case TControlKind::GroupBox:
    case TControlKind::RadioGroup:
        // The frame alone: what sits in it is made on the same parent, placed from the frame's
        // top-left corner, so that its notifications reach the dialog and not the frame.
        Make("BUTTON", caption, BS_GROUPBOX, 0, c, parent, x, y, w, h);
        for (TDialogControl* child : c.Controls())
            BuildControl(*child, parent, x, y);
        return;
    case TControlKind::PageControl: {
        // The pages are siblings of the tab control on the same parent, not its children, so their
        // controls notify the dialog or page procedure directly.
        tabs = Make(WC_TABCONTROLA, "", WS_CLIPSIBLINGS | WS_TABSTOP, 0, c, parent, x, y, w, h);
        if (!tabs) return;
        auto& model = static_cast<TPageControl&>(c);
        int index = 0;
        for (TTabSheet* sheet : model.Pages()) {
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            std::string text = sheet->Caption;
            item.pszText = text.data();
            SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(index++),
                         reinterpret_cast<LPARAM>(&item));
            // Each page is a window of its own over the tab control's client area; only the
            // chosen one is shown. It paints under its controls: the group boxes draw only
            // their frames.
            HWND page = CreateWindowExA(WS_EX_CONTROLPARENT, kPageClass, "",
                                        WS_CHILD | WS_CLIPSIBLINGS, x + sheet->GetLeft(),
                                        y + sheet->GetTop(), sheet->GetWidth(), sheet->GetHeight(),
                                        parent, nullptr, GetModuleHandleA(nullptr), this);
            if (!page) continue;
            // Raised above the tab control in z-order; with WS_CLIPSIBLINGS on both, the tab
            // control does not paint over the page.
            SetWindowPos(page, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            pages.push_back(page);
            for (TDialogControl* child : sheet->Controls())
                BuildControl(*child, page, 0, 0);
        }
        return;
    }
    case TControlKind::TabSheet:
        return; // made with its page control
    }
}

// Runs one user action on the model, shows an error the way the application shows one, and
// brings the window up to date. Closing the form ends the dialog.
template <class Action> void DialogView::Impl::Act(Action&& action) {
    // Any action that arrives after the dialog has closed is dropped.
    if (closed) return;
    try {
        action();
    } catch (Exception& e) {
        // Model exceptions are shown through the application; a std::exception is wrapped with its
        // message first. Exceptions of any other type leave Act.
        Application->ShowException(&e);
    } catch (const std::exception& e) {
        Exception wrapped(e.what());
        Application->ShowException(&wrapped);
    }
    // The application has been asked to end, so the view stops and skips Sync, since the model may
    // already be shutting down.
    if (Application->Terminated) {
        closed = true;
        return;
    }
    Sync();
}

// Walks bound in build order and enables each window as Reachable says. Trackbar positions and
// edit texts are written only where they differ, so a matching edit keeps its caret and selection
// while the user types.
void DialogView::Impl::Sync() {
    for (const Bound& b : bound) {
        TDialogControl& c = *b.control;
        HWND w = b.window;
        EnableWindow(w, c.Reachable() ? TRUE : FALSE);
        switch (c.Kind) {
        case TControlKind::CheckBox:
            SendMessageA(w, BM_SETCHECK,
                         static_cast<TCheckBox&>(c).GetChecked() ? BST_CHECKED : BST_UNCHECKED, 0);
            break;
        case TControlKind::RadioButton:
            SendMessageA(w, BM_SETCHECK,
                         static_cast<TRadioButton&>(c).GetChecked() ? BST_CHECKED : BST_UNCHECKED,
                         0);
            break;
        case TControlKind::TrackBar: {
            const int position = static_cast<TTrackBar&>(c).GetPosition();
            if (SendMessageA(w, TBM_GETPOS, 0, 0) != position)
                SendMessageA(w, TBM_SETPOS, TRUE, position);
            break;
        }
        case TControlKind::Edit: {
            const AnsiString& text = static_cast<TEdit&>(c).Text;
            if (TextOf(w) != text) SetWindowTextA(w, text.c_str());
            break;
        }
        case TControlKind::Label:
        case TControlKind::Panel:
        case TControlKind::Memo:
            // Colours may have changed (the clock's colour, greyed gamma texts).
            InvalidateRect(w, nullptr, TRUE);
            break;
        case TControlKind::PageControl: {
            const int index = form.PageControl1.GetActivePageIndex();
            if (SendMessageA(w, TCM_GETCURSEL, 0, 0) != index)
                SendMessageA(w, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
            // Only the page at the model's index is shown, without activating it; an index of -1
            // hides every page.
            for (size_t i = 0; i < pages.size(); ++i)
                ShowWindow(pages[i], static_cast<int>(i) == index ? SW_SHOWNA : SW_HIDE);
            break;
        }
        default:
            break;
        }
    }
}

LRESULT DialogView::Impl::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Fills the dialog and the page backgrounds with the form colour; returning 1 marks the
    // background as erased.
    case WM_ERASEBKGND: {
        RECT r{};
        GetClientRect(window, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, faceBrush);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        // Only the dialog draws the picture; a page paints nothing beyond its erased background.
        if (window == dialog) PaintPicture(dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_COMMAND:
        // lParam is the sending control and the high word of wParam is its notification code.
        if (lParam) Command(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        // Commands without a control (the dialog manager's Enter and Esc) do nothing: the
        // dialog has no default or cancel key.
        return 0;
    case WM_HSCROLL: {
        HWND bar = reinterpret_cast<HWND>(lParam);
        auto it = controlOf.find(bar);
        if (it != controlOf.end() && it->second->Kind == TControlKind::TrackBar) {
            auto* model = static_cast<TTrackBar*>(it->second);
            const int value = static_cast<int>(SendMessageA(bar, TBM_GETPOS, 0, 0));
            // The position is read when the message arrives, so each scroll notification,
            // including every step of a drag, reaches UserMove.
            Act([model, value] { model->UserMove(value); });
        }
        return 0;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->hwndFrom == tabs && header->code == TCN_SELCHANGE) {
            const int index = static_cast<int>(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
            // The tab control has already changed its selection. Sync then shows whatever page the
            // model chose and puts the tab selection back if the model kept another page.
            Act([this, index] { form.PageControl1.UserSelectPage(index); });
        }
        return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // Statics (labels, panels, memos, group boxes) and buttons take their text and background
        // colours from ControlColour.
        return ControlColour(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam));
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // The only owner-drawn statics made are memos, and DrawMemo checks the kind again.
        if (item && item->CtlType == ODT_STATIC) {
            DrawMemo(*item);
            return TRUE;
        }
        break;
    }
    case WM_SETCURSOR: {
        HWND under = reinterpret_cast<HWND>(wParam);
        auto it = controlOf.find(under);
        // The hand appears only over an enabled control whose model cursor is crHandPoint;
        // anything else falls to DefWindowProcA and the class cursor.
        if (it != controlOf.end() && it->second->Cursor == crHandPoint && IsWindowEnabled(under)) {
            SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND)));
            return TRUE;
        }
        break;
    }
    case WM_CLOSE:
        // A page's WM_CLOSE takes the default path; only the dialog's close box reaches the form.
        if (window != dialog) break;
        Act([this] { form.Close(); });
        // A form that stays open after Close is not the application's main form: it is hidden.
        closed = true;
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Maps a control notification to a model call; controls not made by this view are ignored.
void DialogView::Impl::Command(HWND control, int code) {
    auto it = controlOf.find(control);
    if (it == controlOf.end()) return;
    TDialogControl* c = it->second;
    switch (c->Kind) {
    case TControlKind::Button:
    case TControlKind::CheckBox:
    case TControlKind::RadioButton:
        // Check boxes and radio buttons report the click only; the model sets their state, and
        // Sync shows it.
        if (code == BN_CLICKED) Act([c] { c->UserClick(); });
        break;
    case TControlKind::Label:
    case TControlKind::Panel:
        if (code == STN_CLICKED) Act([c] { c->UserClick(); });
        break;
    case TControlKind::Edit:
        // The text as typed; the model reads it when the focus leaves.
        if (code == EN_CHANGE) static_cast<TEdit*>(c)->Text = TextOf(control);
        break;
    default:
        break;
    }
}

// The background is the form colour, except for panels, which use their own colour and brush; the
// text takes the control's font colour. A window unknown to the view gets the face brush with the
// default text colour. Returned brushes stay owned by the Impl.
LRESULT DialogView::Impl::ControlColour(HWND control, HDC dc) {
    auto it = controlOf.find(control);
    TDialogControl* c = it == controlOf.end() ? nullptr : it->second;
    SetBkColor(dc, ColorOf(form.Color));
    if (!c) return reinterpret_cast<LRESULT>(faceBrush);
    SetTextColor(dc, ColorOf(c->Font.Color));
    if (c->Kind == TControlKind::Panel) {
        SetBkColor(dc, ColorOf(c->Color));
        return reinterpret_cast<LRESULT>(BrushOf(c->Color));
    }
    return reinterpret_cast<LRESULT>(faceBrush);
}

// Fills the memo with its colour, picks the largest size at or below the font's height at which
// every line fits, then draws the lines at the fixed TMemo::LineHeight spacing.
void DialogView::Impl::DrawMemo(const DRAWITEMSTRUCT& item) {
    auto it = controlOf.find(item.hwndItem);
    if (it == controlOf.end() || it->second->Kind != TControlKind::Memo) return;
    const auto& memo = static_cast<const TMemo&>(*it->second);
    HDC dc = item.hDC;
    const RECT& r = item.rcItem;
    HBRUSH background = BrushOf(memo.Color);
    FillRect(dc, &r, background);
    // The lines were written for the classic face: where one would not fit, the whole memo
    // takes a smaller size rather than lose the end of a line.
    const int inner = (r.right - r.left) - 4;
    TFont font = memo.Font;
    // The size starts at the height's magnitude. For example, Height -11 starts at 11; if a line
    // is too wide it tries 10, then 9, then stops at 8 whether or not the lines fit.
    int size = font.Height < 0 ? -font.Height : font.Height;
    HGDIOBJ old = nullptr;
    for (;; --size) {
        font.Height = -size;
        HGDIOBJ previous = SelectObject(dc, FontOf(font));
        // old keeps the font the DC had before the first selection, so it can be put back when
        // drawing ends.
        if (!old) old = previous;
        bool fits = true;
        for (const AnsiString& line : memo.Lines) {
            // Trailing spaces are left out of the measurement, so a line padded with spaces does
            // not shrink the memo.
            const size_t end = line.find_last_not_of(' ');
            const int length = end == AnsiString::npos ? 0 : static_cast<int>(end + 1);
            SIZE extent{};
            GetTextExtentPoint32A(dc, line.c_str(), length, &extent);
            if (extent.cx > inner) fits = false;
        }
        if (fits || size <= kMemoSmallestFont) break;
    }
    SetBkMode(dc, TRANSPARENT);
    // A memo that cannot be reached is drawn in the system's grey text colour.
    SetTextColor(dc, memo.Reachable() ? ColorOf(memo.Font.Color) : GetSysColor(COLOR_GRAYTEXT));
    for (size_t i = 0; i < memo.Lines.size(); ++i) {
        const AnsiString& line = memo.Lines[i];
        TextOutA(dc, r.left + 2, r.top + static_cast<int>(i) * TMemo::LineHeight, line.c_str(),
                 static_cast<int>(line.size()));
    }
    if (old) SelectObject(dc, old);
}

// Draws Image1's bitmap at its own position on the dialog's client area; nothing is drawn when
// there is no bitmap or it is empty.
void DialogView::Impl::PaintPicture(HDC dc) {
    TBitmap* picture = form.Image1.GetPicture()->GetBitmap();
    if (!picture || picture->GetEmpty()) return;
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.Draw(form.Image1.GetLeft(), form.Image1.GetTop(), picture);
}

LRESULT CALLBACK DialogView::Impl::EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR, DWORD_PTR data) {
    // data is the Impl passed to SetWindowSubclass; windows the view does not know go straight to
    // the default handling.
    auto* self = reinterpret_cast<Impl*>(data);
    auto it = self->controlOf.find(window);
    if (it == self->controlOf.end()) return DefSubclassProc(window, message, wParam, lParam);
    auto* model = static_cast<TEdit*>(it->second);
    switch (message) {
    case WM_CHAR: {
        // Every character goes through the model's key filter first (Backspace too); keys that
        // make no character (Delete, the arrows) never come here.
        const char typed = static_cast<char>(wParam);
        // A zero from the filter swallows the key; any other result is passed on in place of the
        // typed character. The cast through unsigned char keeps characters above 127 from being
        // sign-extended in the WPARAM.
        const char passed = model->UserKeyPress(typed);
        if (passed == 0) return 0;
        return DefSubclassProc(window, message,
                               static_cast<WPARAM>(static_cast<unsigned char>(passed)), lParam);
    }
    case WM_KILLFOCUS: {
        // The edit first finishes losing the focus with its default handling; the model runs
        // afterwards.
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        // Leaving for another control of the dialog is leaving the edit; another window coming
        // to the front (a box, another program) is not.
        HWND next = reinterpret_cast<HWND>(wParam);
        if (next && self->dialog && IsChild(self->dialog, next))
            self->Act([model, window] {
                // The text is read again from the window so that the model checks exactly what is
                // shown.
                model->Text = TextOf(window);
                model->UserExit();
            });
        return result;
    }
    case WM_NCDESTROY:
        // The subclass is removed as the window is destroyed.
        RemoveWindowSubclass(window, EditProc, kEditSubclass);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK DialogView::Impl::RadioProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<Impl*>(data);
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, RadioProc, kRadioSubclass);
        return DefSubclassProc(window, message, wParam, lParam);
    }
    if (message != WM_LBUTTONUP && message != WM_RBUTTONUP && message != WM_MBUTTONUP)
        return DefSubclassProc(window, message, wParam, lParam);
    // The button's own handling comes first: a left release over it is its click, and the
    // model hears of the release after the click of the same press.
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    auto it = self->controlOf.find(window);
    if (it == self->controlOf.end()) return result;
    auto* model = static_cast<TRadioButton*>(it->second);
    // Coordinates are read as signed shorts, because a release after a drag can fall left of or
    // above the button and give negative values; PtInRect then rejects it.
    const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    RECT r{};
    GetClientRect(window, &r);
    const POINT p{x, y};
    if (!PtInRect(&r, p)) return result;
    const TMouseButton which = message == WM_RBUTTONUP   ? mbRight
                               : message == WM_MBUTTONUP ? mbMiddle
                                                         : mbLeft;
    // The model receives the button and the client coordinates within the radio button.
    self->Act([model, which, x, y] { model->UserMouseUp(which, x, y); });
    return result;
}

// Builds at once; if the dialog window cannot be made, dialog stays null and Run reports it.
DialogView::DialogView(TForm2& form, HWND owner) : impl_(std::make_unique<Impl>(form, owner)) {
    impl_->Build();
}

DialogView::~DialogView() = default;

// Initialises the tab, trackbar and standard common-control classes and registers the view's own
// classes; either failure is reported in a message box and gives false.
bool DialogView::Connect() {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES;
    if (!InitCommonControlsEx(&controls) || !RegisterClasses(Impl::WindowProc)) {
        MessageBoxA(nullptr, "The settings dialog cannot be shown: its window cannot be made.",
                    "Screen saver", MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

// Reports a dialog window that could not be made instead of showing it.
void DialogView::Run() {
    Impl& impl = *impl_;
    if (!impl.dialog) {
        MessageBoxA(impl.owner, "The settings dialog cannot be shown: its window cannot be made.",
                    "Screen saver", MB_OK | MB_ICONERROR);
        return;
    }
    // Centred on the screen's work area.
    RECT area{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    RECT bounds{};
    GetWindowRect(impl.dialog, &bounds);
    const int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    // Example: a 500-pixel-wide window in a work area from 0 to 1920 gets left 0 + (1920 - 500) /
    // 2 = 710.
    SetWindowPos(impl.dialog, nullptr, area.left + (area.right - area.left - w) / 2,
                 area.top + (area.bottom - area.top - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The form gets the dialog as its owner window while the dialog runs; it is cleared when Run
    // returns.
    impl.form.OwnerWindow = impl.dialog;
    // Modal to the window that started us, as the system's own dialogs are.
    if (impl.owner) EnableWindow(impl.owner, FALSE);
    ShowWindow(impl.dialog, SW_SHOW);
    SetForegroundWindow(impl.dialog);
    UpdateWindow(impl.dialog);

    MSG msg;
    while (!impl.closed) {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        // A GetMessageA error ends the loop.
        if (got == -1) break;
        if (got == 0) { // WM_QUIT: pass it on to whatever loop is outside
            // The quit is posted again so that an enclosing loop also sees it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!msg.hwnd) {
            // A message to the thread: the application's queue has a request (a stop).
            impl.Act([] { Application->ProcessMessages(); });
            continue;
        }
        // IsDialogMessageA moves the focus between WS_TABSTOP controls, including those on pages
        // (WS_EX_CONTROLPARENT); other messages are dispatched normally.
        if (!IsDialogMessageA(impl.dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // The owner is enabled again before the dialog is hidden, so the system activates it.
    if (impl.owner) EnableWindow(impl.owner, TRUE);
    ShowWindow(impl.dialog, SW_HIDE);
    impl.form.OwnerWindow = nullptr;
}
