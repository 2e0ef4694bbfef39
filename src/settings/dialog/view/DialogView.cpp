#include "DialogView.h"

#include "DialogWidgets.h"
#include "settings/dialog/Unit2.h"

#include "platform/backend/x11/x11_lost_display.h"
#include "platform/pixels/pixel_format.h"
#include "platform/vcl/vcl_forms.h"
#include "platform/vcl/vcl_graphics.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Color_Chooser.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Tabs.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

#include <unistd.h>

using namespace dialogview;

namespace {

// The classic dialog font is narrow; DejaVu Sans Condensed keeps the texts inside the boxes laid
// out for it. Fontconfig falls back to another sans face where it is missing.
constexpr const char* kFace = " DejaVu Sans Condensed";
constexpr const char* kBoldFace = "BDejaVu Sans Condensed";
// Height of the tab row above each page.
constexpr int kTabHeight = 21;
// Seconds between looks at the application's event queue.
constexpr double kApplicationPoll = 0.1;

Fl_Color ToFl(TColor c) {
    const COLORREF ref = static_cast<COLORREF>(c);
    return fl_rgb_color(GetRValue(ref), GetGValue(ref), GetBValue(ref));
}

Fl_Font FaceOf(const TFont& font) {
    return font.Bold ? FL_HELVETICA_BOLD : FL_HELVETICA;
}
int SizeOf(const TFont& font) {
    return font.Height < 0 ? -font.Height : font.Height;
}

void ApplyFont(Fl_Widget* w, const TFont& font) {
    w->labelfont(FaceOf(font));
    w->labelsize(SizeOf(font));
    w->labelcolor(ToFl(font.Color));
}

// The product picture as FLTK draws it: 8-bit bitmaps through their palette, the rest as 32 bits.
std::unique_ptr<Fl_RGB_Image> PictureOf(TImage& image) {
    TBitmap* source = image.GetPicture()->GetBitmap();
    if (!source || source->GetEmpty()) return nullptr;
    TBitmap copy;
    copy.Assign(source);
    const int w = copy.GetWidth(), h = copy.GetHeight();
    std::vector<uchar> rgb(static_cast<size_t>(w) * h * 3);
    if (copy.GetPixelFormat() == pf8bit) {
        const std::vector<COLORREF>& palette = copy.GetPalette();
        for (int y = 0; y < h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(copy.GetScanLine(y));
            for (int x = 0; x < w; ++x) {
                const COLORREF c = row[x] < palette.size() ? palette[row[x]] : 0;
                uchar* out = &rgb[(static_cast<size_t>(y) * w + x) * 3];
                out[0] = GetRValue(c);
                out[1] = GetGValue(c);
                out[2] = GetBValue(c);
            }
        }
    } else {
        copy.SetPixelFormat(pf32bit);
        for (int y = 0; y < h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(copy.GetScanLine(y));
            for (int x = 0; x < w; ++x) {
                const COLORREF c = pixfmt::ToColorRef(pixfmt::Read(row + x * 4, 32), 32);
                uchar* out = &rgb[(static_cast<size_t>(y) * w + x) * 3];
                out[0] = GetRValue(c);
                out[1] = GetGValue(c);
                out[2] = GetBValue(c);
            }
        }
    }
    // The image keeps its own copy of the pixels, so the buffer can go.
    Fl_RGB_Image shared(rgb.data(), w, h, 3);
    return std::unique_ptr<Fl_RGB_Image>(static_cast<Fl_RGB_Image*>(shared.copy()));
}

// FLTK ends the process when it cannot reach the display; while opening, that becomes an error.
// Once the dialog is up, FLTK's fatal errors (no usable font on the machine, the display gone)
// end the program as every mode ends, with one line saying why, and without running the forms'
// destructors over a toolkit that cannot go on.
[[noreturn]] void EndOnFatal(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fprintf(stderr, "lunamere: cannot show the settings dialog: %s\n", text);
    std::fflush(stderr);
    _exit(0);
}

[[noreturn]] void ThrowFatal(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    throw std::runtime_error(text);
}

} // namespace

struct DialogView::Impl {
    explicit Impl(TForm2& f) : form(f) {}

    TForm2& form;
    std::unique_ptr<Fl_Double_Window> window;
    Fl_Tabs* tabs = nullptr;
    std::vector<Fl_Group*> pages;
    struct Bound {
        TDialogControl* control;
        Fl_Widget* widget;
    };
    std::vector<Bound> bound;
    std::unique_ptr<Fl_RGB_Image> picture;
    std::vector<std::unique_ptr<std::function<void()>>> hooks; // what the widgets' callbacks run
    bool closed = false;

    void Build();
    void BuildControl(TDialogControl& c, int originX, int originY);
    void Sync();
    template <class Action> void Act(Action&& action);
    // Makes `widget`'s callback run `hook`.
    void OnCallback(Fl_Widget* widget, std::function<void()> hook);
};

void DialogView::Impl::OnCallback(Fl_Widget* widget, std::function<void()> hook) {
    hooks.push_back(std::make_unique<std::function<void()>>(std::move(hook)));
    widget->callback([](Fl_Widget*, void* data) { (*static_cast<std::function<void()>*>(data))(); },
                     hooks.back().get());
}

// Runs one user action on the model, shows an error the way the application shows one, and
// brings the window up to date. Closing the form ends the dialog.
template <class Action> void DialogView::Impl::Act(Action&& action) {
    if (closed) return;
    try {
        action();
    } catch (Exception& e) {
        Application->ShowException(&e);
    }
    Sync();
    if (Application->Terminated) {
        closed = true;
        // Every window of ours: a colour chooser open over the dialog (a stop signal came) ends
        // as cancelled, and its loop with it.
        while (Fl_Window* open = Fl::first_window())
            open->hide();
    }
}

void DialogView::Impl::Build() {
    Fl::scheme("gtk+");
    Fl::set_font(FL_HELVETICA, kFace);
    Fl::set_font(FL_HELVETICA_BOLD, kBoldFace);
    const COLORREF face = static_cast<COLORREF>(form.Color);
    Fl::background(GetRValue(face), GetGValue(face), GetBValue(face));
    FL_NORMAL_SIZE = SizeOf(form.Font);

    window = std::make_unique<Fl_Double_Window>(TForm2::ClientWidth, TForm2::ClientHeight);
    window->copy_label(AnsiString(form.Caption).c_str());
    window->xclass("Lunamere");
    // A fixed dialog border: the client area keeps its size.
    window->size_range(TForm2::ClientWidth, TForm2::ClientHeight, TForm2::ClientWidth,
                       TForm2::ClientHeight);
    window->callback(
        [](Fl_Widget*, void* data) {
            auto* self = static_cast<Impl*>(data);
            // Esc does not close the dialog: it has no cancel key.
            if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
            self->Act([self] { self->form.Close(); });
            // A form that stays open after Close is not the application's main form: hide it.
            if (!self->closed) {
                self->closed = true;
                self->window->hide();
            }
        },
        this);

    picture = PictureOf(form.Image1);
    auto* image = new Fl_Box(form.Image1.GetLeft(), form.Image1.GetTop(), form.Image1.GetWidth(),
                             form.Image1.GetHeight());
    image->box(FL_NO_BOX);
    image->align(FL_ALIGN_INSIDE | FL_ALIGN_TOP_LEFT);
    if (picture) image->image(picture.get());

    for (TDialogControl* c : form.TopControls())
        BuildControl(*c, 0, 0);
    window->end();

    // The colour dialog is FLTK's chooser, started from the dialog's last colour.
    form.ColorDialog1.Picker = [](TColor& color) {
        const COLORREF c = static_cast<COLORREF>(color);
        uchar r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
        if (!fl_color_chooser("Color", r, g, b, 2)) return false;
        color = static_cast<TColor>(RGB(r, g, b));
        return true;
    };
    Sync();
}

void DialogView::Impl::BuildControl(TDialogControl& c, int originX, int originY) {
    const int x = originX + c.GetLeft(), y = originY + c.GetTop();
    int w = c.GetWidth(), h = c.GetHeight();
    Fl_Widget* widget = nullptr;

    switch (c.Kind) {
    case TControlKind::Label: {
        if (w == 0 || h == 0) {
            // Sized to the caption.
            fl_font(FaceOf(c.Font), SizeOf(c.Font));
            w = static_cast<int>(fl_width(c.Caption.c_str())) + 1;
            h = fl_height() + 2;
        }
        auto* label = new TextLabel(x, y, w, h, c.Caption.c_str());
        label->underline = c.Font.Underline;
        label->hand = c.Cursor == crHandPoint;
        if (c.OnClick) label->onClick = [this, &c] { Act([&c] { c.UserClick(); }); };
        widget = label;
        break;
    }
    case TControlKind::Button: {
        auto* button = new PushButton(x, y, w, h, c.Caption.c_str());
        button->hand = c.Cursor == crHandPoint;
        widget = button;
        break;
    }
    case TControlKind::Panel: {
        auto* panel = new PushButton(x, y, w, h, "");
        panel->box(FL_THIN_DOWN_BOX);
        panel->down_box(FL_THIN_DOWN_BOX);
        panel->hand = c.Cursor == crHandPoint;
        panel->clear_visible_focus();
        widget = panel;
        break;
    }
    case TControlKind::CheckBox:
        widget = new CheckButton(x, y, w, h, c.Caption.c_str());
        widget->box(FL_FLAT_BOX); // opaque: redrawn text stays as light as it was
        break;
    case TControlKind::RadioButton: {
        auto& model = static_cast<TRadioButton&>(c);
        auto* radio = new RadioButton(x, y, w, h, c.Caption.c_str());
        radio->box(FL_FLAT_BOX);
        if (model.OnMouseUp)
            radio->onMouseUp = [this, &model](int button, int mx, int my) {
                const TMouseButton which = button == FL_RIGHT_MOUSE    ? mbRight
                                           : button == FL_MIDDLE_MOUSE ? mbMiddle
                                                                       : mbLeft;
                Act([&model, which, mx, my] { model.UserMouseUp(which, mx, my); });
            };
        widget = radio;
        break;
    }
    case TControlKind::TrackBar: {
        auto& model = static_cast<TTrackBar&>(c);
        auto* slider = new TickSlider(x, y, w, h);
        slider->bounds(model.GetMin(), model.GetMax());
        slider->frequency = model.Frequency;
        slider->thumbLength = model.ThumbLength;
        slider->hand = c.Cursor == crHandPoint;
        slider->when(FL_WHEN_CHANGED);
        OnCallback(slider, [this, &model, slider] {
            const int value = static_cast<int>(slider->value());
            Act([&model, value] { model.UserMove(value); });
        });
        bound.push_back({&c, slider});
        return;
    }
    case TControlKind::Edit: {
        auto& model = static_cast<TEdit&>(c);
        auto* edit = new DigitEdit(x, y, w, h);
        edit->filter = [&model](char key) { return model.UserKeyPress(key); };
        edit->onFocusLost = [this, &model, edit] {
            Act([&model, edit] {
                model.Text = edit->value();
                model.UserExit();
            });
        };
        edit->when(FL_WHEN_CHANGED);
        OnCallback(edit, [&model, edit] { model.Text = edit->value(); });
        ApplyFont(edit, c.Font);
        edit->textfont(FaceOf(c.Font));
        edit->textsize(SizeOf(c.Font));
        bound.push_back({&c, edit});
        return;
    }
    case TControlKind::Memo: {
        auto& model = static_cast<TMemo&>(c);
        auto* memo = new MemoText(x, y, w, h, model.Lines, TMemo::LineHeight);
        memo->color(ToFl(c.Color));
        widget = memo;
        break;
    }
    case TControlKind::GroupBox:
    case TControlKind::RadioGroup: {
        auto* frame = new GroupFrame(x, y, w, h, c.Caption.c_str());
        ApplyFont(frame, c.Font);
        bound.push_back({&c, frame});
        // The controls of a group box are placed from its top-left corner.
        for (TDialogControl* child : c.Controls())
            BuildControl(*child, x, y);
        return;
    }
    case TControlKind::PageControl: {
        tabs = new Fl_Tabs(x, y, w, h);
        auto& model = static_cast<TPageControl&>(c);
        for (TTabSheet* sheet : model.Pages()) {
            auto* page = new Fl_Group(x, y + kTabHeight, w, h - kTabHeight);
            page->copy_label(sheet->Caption.c_str());
            page->box(FL_THIN_UP_BOX);
            ApplyFont(page, sheet->Font);
            // Controls on a page are placed from the page's client area.
            for (TDialogControl* child : sheet->Controls())
                BuildControl(*child, x + sheet->GetLeft(), y + sheet->GetTop());
            page->end();
            pages.push_back(page);
        }
        tabs->end();
        tabs->when(FL_WHEN_CHANGED);
        OnCallback(tabs, [this] {
            for (size_t i = 0; i < pages.size(); ++i)
                if (pages[i] == tabs->value())
                    Act([this, i] { form.PageControl1.UserSelectPage(static_cast<int>(i)); });
        });
        bound.push_back({&c, tabs});
        return;
    }
    case TControlKind::TabSheet:
        return; // built with its page control
    }

    ApplyFont(widget, c.Font);
    if (c.Kind == TControlKind::Button || c.Kind == TControlKind::Panel ||
        c.Kind == TControlKind::CheckBox || c.Kind == TControlKind::RadioButton)
        OnCallback(widget, [this, &c] { Act([&c] { c.UserClick(); }); });
    bound.push_back({&c, widget});
}

void DialogView::Impl::Sync() {
    for (const Bound& b : bound) {
        TDialogControl& c = *b.control;
        Fl_Widget* w = b.widget;
        if (c.Reachable())
            w->activate();
        else
            w->deactivate();
        w->labelcolor(ToFl(c.Font.Color));
        switch (c.Kind) {
        case TControlKind::CheckBox:
            static_cast<Fl_Button*>(w)->value(static_cast<TCheckBox&>(c).GetChecked());
            break;
        case TControlKind::RadioButton:
            static_cast<Fl_Button*>(w)->value(static_cast<TRadioButton&>(c).GetChecked());
            break;
        case TControlKind::TrackBar:
            static_cast<Fl_Slider*>(w)->value(static_cast<TTrackBar&>(c).GetPosition());
            break;
        case TControlKind::Edit: {
            auto* edit = static_cast<Fl_Input*>(w);
            const AnsiString& text = static_cast<TEdit&>(c).Text;
            if (text != edit->value()) edit->value(text.c_str());
            break;
        }
        case TControlKind::Panel:
            w->color(ToFl(c.Color));
            w->selection_color(ToFl(c.Color));
            break;
        case TControlKind::PageControl: {
            const int index = form.PageControl1.GetActivePageIndex();
            if (index >= 0 && index < static_cast<int>(pages.size())) tabs->value(pages[index]);
            break;
        }
        default:
            break;
        }
        w->redraw();
    }
}

DialogView::DialogView(TForm2& form) : impl_(std::make_unique<Impl>(form)) {
    impl_->Build();
}

DialogView::~DialogView() {
    if (impl_->window) impl_->window->hide();
}

bool DialogView::Connect() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr, "lunamere: no X display could be opened to show the settings dialog "
                             "on: DISPLAY must name one\n");
        return false;
    }
    auto* const previous = Fl::fatal;
    Fl::fatal = ThrowFatal;
    try {
        fl_open_display();
    } catch (const std::exception& e) {
        Fl::fatal = previous;
        std::fprintf(stderr, "lunamere: cannot show the settings dialog: %s\n", e.what());
        return false;
    }
    Fl::fatal = EndOnFatal;
    // A lost display ends the dialog as it ends every mode (FLTK's own handler would exit 0
    // through the fatal error above).
    x11lost::EndProcessOnLostDisplay();
    return true;
}

void DialogView::Run() {
    Fl_Double_Window& window = *impl_->window;
    // Centred on the screen.
    int sx = 0, sy = 0, sw = 0, sh = 0;
    Fl::screen_work_area(sx, sy, sw, sh);
    window.position(sx + (sw - window.w()) / 2, sy + (sh - window.h()) / 2);
    window.show();
    impl_->form.OwnerWindow = reinterpret_cast<HWND>(fl_xid(&window));
    // The application's own event queue still gets the termination requests (an interrupt, a
    // session ending): look at it now and then, so they end the dialog as they end any mode.
    Fl::add_timeout(kApplicationPoll, PollApplication, impl_.get());
    while (window.shown())
        Fl::wait();
    Fl::remove_timeout(PollApplication, impl_.get());
    impl_->form.OwnerWindow = nullptr;
}

void DialogView::PollApplication(void* data) {
    auto* impl = static_cast<Impl*>(data);
    impl->Act([] { Application->ProcessMessages(); });
    if (!impl->closed) Fl::repeat_timeout(kApplicationPoll, PollApplication, data);
}
