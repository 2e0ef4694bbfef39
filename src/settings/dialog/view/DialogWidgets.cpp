#include "DialogWidgets.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <cstring>
#include <utility>

namespace dialogview {

bool TrackHandCursor(Fl_Widget* widget, int event, bool hand) {
    if (event != FL_ENTER && event != FL_LEAVE) return false;
    if (hand && widget->window())
        widget->window()->cursor(event == FL_ENTER ? FL_CURSOR_HAND : FL_CURSOR_DEFAULT);
    return true;
}

// ---- GroupFrame -----------------------------------------------------------------------------

GroupFrame::GroupFrame(int x, int y, int w, int h, const char* caption) : Fl_Widget(x, y, w, h) {
    copy_label(caption);
}

void GroupFrame::draw() {
    fl_font(labelfont(), labelsize());
    // The frame's top edge runs through the middle of the caption's first line.
    const int half = fl_height() / 2;
    fl_draw_box(FL_ENGRAVED_FRAME, x(), y() + half, w(), h() - half, color());
    if (!label() || !*label()) return;
    const int textW = static_cast<int>(fl_width(label()));
    fl_color(parent() ? parent()->color() : color());
    fl_rectf(x() + 6, y(), textW + 4, fl_height());
    fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
    fl_draw(label(), x() + 8, y() + fl_height() - fl_descent());
}

// ---- TextLabel ------------------------------------------------------------------------------

TextLabel::TextLabel(int x, int y, int w, int h, const char* text) : Fl_Widget(x, y, w, h) {
    copy_label(text);
    // Opaque, so that drawing the text again does not darken its anti-aliased edges.
    box(FL_FLAT_BOX);
}

void TextLabel::draw() {
    draw_box();
    if (!label()) return;
    fl_font(labelfont(), labelsize());
    fl_push_clip(x(), y(), w(), h());
    fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
    const int baseline = y() + fl_height() - fl_descent();
    fl_draw(label(), x(), baseline);
    if (underline) {
        const int textW = static_cast<int>(fl_width(label()));
        fl_line(x(), baseline + 1, x() + textW - 1, baseline + 1);
    }
    fl_pop_clip();
}

int TextLabel::handle(int event) {
    if (!onClick) return Fl_Widget::handle(event);
    if (TrackHandCursor(this, event, hand)) return 1;
    switch (event) {
    case FL_PUSH:
        return Fl::event_button() == FL_LEFT_MOUSE ? 1 : 0;
    case FL_RELEASE:
        if (Fl::event_inside(this)) onClick();
        return 1;
    default:
        return Fl_Widget::handle(event);
    }
}

// ---- MemoText -------------------------------------------------------------------------------

MemoText::MemoText(int x, int y, int w, int h, std::vector<std::string> lines, int lineHeight)
    : Fl_Widget(x, y, w, h), lines_(std::move(lines)), lineHeight_(lineHeight) {
    box(FL_FLAT_BOX);
}

void MemoText::draw() {
    draw_box();
    fl_push_clip(x(), y(), w(), h());
    // The lines were written for a narrower face: where one would not fit, the whole memo takes
    // a smaller size rather than lose the end of a line.
    const int inner = w() - 4;
    int size = labelsize();
    for (; size > 8; --size) {
        fl_font(labelfont(), size);
        bool fits = true;
        for (const std::string& line : lines_) {
            const size_t end = line.find_last_not_of(' ');
            const int length = end == std::string::npos ? 0 : static_cast<int>(end + 1);
            if (fl_width(line.c_str(), length) > inner) fits = false;
        }
        if (fits) break;
    }
    fl_font(labelfont(), size);
    fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
    // The text sits two pixels in from the left, as in an edit without a border.
    const int ascent = fl_height() - fl_descent();
    for (size_t i = 0; i < lines_.size(); ++i)
        fl_draw(lines_[i].c_str(), x() + 2, y() + static_cast<int>(i) * lineHeight_ + ascent);
    fl_pop_clip();
}

// ---- TickSlider -----------------------------------------------------------------------------

TickSlider::TickSlider(int x, int y, int w, int h) : Fl_Slider(x, y, w, h) {
    type(FL_HOR_NICE_SLIDER);
    box(FL_FLAT_BOX);
    step(1);
}

void TickSlider::draw() {
    const int trackH = TrackHeight();
    slider_size(static_cast<double>(thumbLength) / w());
    if (damage() & FL_DAMAGE_ALL) draw_box();
    Fl_Slider::draw(x(), y(), w(), trackH);
    // Ticks at the centre the thumb has for each multiple of the frequency, and at both ends.
    const double lo = minimum(), hi = maximum();
    if (hi <= lo || frequency <= 0) return;
    const int thumb = thumbLength;
    const int span = w() - thumb;
    fl_color(active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
    const int top = y() + trackH + 1;
    auto tick = [&](double v) {
        const int tx = x() + thumb / 2 + static_cast<int>((v - lo) * span / (hi - lo));
        fl_yxline(tx, top, top + 3);
    };
    for (double v = lo; v < hi; v += frequency)
        tick(v);
    tick(hi);
}

int TickSlider::handle(int event) {
    if (TrackHandCursor(this, event, hand)) {
        Fl_Slider::handle(event, x(), y(), w(), TrackHeight());
        return 1;
    }
    if (event == FL_PUSH && Fl::visible_focus()) {
        Fl::focus(this);
        redraw();
    }
    return Fl_Slider::handle(event, x(), y(), w(), TrackHeight());
}

// ---- DigitEdit ------------------------------------------------------------------------------

DigitEdit::DigitEdit(int x, int y, int w, int h) : Fl_Input(x, y, w, h) {}

int DigitEdit::handle(int event) {
    if (event == FL_KEYBOARD && filter) {
        const int key = Fl::event_key();
        const char* text = Fl::event_text();
        // Only keys that make a character go through the filter, as on the classic control;
        // Tab moves the focus before any character is made, and Delete makes none.
        if (key != FL_Tab && key != FL_Delete && text && *text) {
            // A character outside plain ASCII arrives as several bytes: it cannot be a digit.
            const char typed = std::strlen(text) == 1 ? text[0] : '\x7f';
            const char passed = filter(typed);
            if (passed == 0) return 1;
            if (passed != typed) {
                replace(position(), mark(), &passed, 1);
                return 1;
            }
        }
    }
    const int handled = Fl_Input::handle(event);
    if (event == FL_UNFOCUS && onFocusLost) onFocusLost();
    return handled;
}

} // namespace dialogview
