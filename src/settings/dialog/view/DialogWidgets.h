// The FLTK widgets the settings dialog is drawn with, where FLTK's own differ from the classic
// dialog controls: titled frames, labels that can be links, borderless memo text, a slider with
// tick marks, digit edits with a key filter and a focus-loss hook, and buttons that act on the left
// mouse button only and report any button released over them. Each reports user actions through
// std::function hooks, so the view can hand them to the dialog's model.
#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Widget.H>

#include <functional>
#include <string>
#include <vector>

namespace dialogview {

// Shows the hand cursor while the pointer is over `widget`; call from its handle() with every
// event. Returns whether the event was an enter or leave (which the widget must then accept).
bool TrackHandCursor(Fl_Widget* widget, int event, bool hand);

// A group box's or radio group's frame: an etched rectangle with its caption set into the top edge.
class GroupFrame : public Fl_Widget {
  public:
    GroupFrame(int x, int y, int w, int h, const char* caption);
    void draw() override;
};

// A label: its text drawn from the top-left corner, optionally underlined; with a click hook it
// acts as a link (click = press and release over it).
class TextLabel : public Fl_Widget {
  public:
    TextLabel(int x, int y, int w, int h, const char* text);
    void draw() override;
    int handle(int event) override;

    bool underline = false;
    bool hand = false;
    std::function<void()> onClick;
};

// Borderless multi-line text at the classic dialog's line spacing.
class MemoText : public Fl_Widget {
  public:
    MemoText(int x, int y, int w, int h, std::vector<std::string> lines, int lineHeight);
    void draw() override;

  private:
    std::vector<std::string> lines_;
    int lineHeight_;
};

// A horizontal slider with a tick every `frequency` positions below the track.
class TickSlider : public Fl_Slider {
  public:
    TickSlider(int x, int y, int w, int h);
    void draw() override;
    int handle(int event) override;

    int frequency = 1;
    int thumbLength = 15;
    bool hand = false;

  private:
    int TrackHeight() const { return h() - 8; }
};

// A one-line edit whose typed characters pass a filter first (0 discards one), and that reports
// losing the focus.
class DigitEdit : public Fl_Input {
  public:
    DigitEdit(int x, int y, int w, int h);
    int handle(int event) override;

    std::function<char(char)> filter;
    std::function<void()> onFocusLost;
};

// A button of the classic kind: it acts on the left mouse button only (FLTK's take any), may show
// a hand cursor, and can report any mouse button released over it, after the click of the same
// press.
template <class Base> class ClassicButton : public Base {
  public:
    ClassicButton(int x, int y, int w, int h, const char* label) : Base(x, y, w, h, nullptr) {
        this->copy_label(label);
    }

    int handle(int event) override {
        if (TrackHandCursor(this, event, hand)) {
            Base::handle(event);
            return 1;
        }
        switch (event) {
        case FL_PUSH:
            pressed_ = Fl::event_button();
            // Another button's press is still followed, for its release.
            return pressed_ == FL_LEFT_MOUSE ? Base::handle(event) : 1;
        case FL_DRAG:
            return pressed_ == FL_LEFT_MOUSE ? Base::handle(event) : 1;
        case FL_RELEASE: {
            const int button = pressed_;
            pressed_ = 0;
            const int handled = button == FL_LEFT_MOUSE ? Base::handle(event) : 1;
            if (button && onMouseUp && Fl::event_inside(this))
                onMouseUp(button, Fl::event_x() - this->x(), Fl::event_y() - this->y());
            return handled;
        }
        default:
            return Base::handle(event);
        }
    }

    bool hand = false;
    std::function<void(int button, int x, int y)> onMouseUp;

  private:
    int pressed_ = 0; // the mouse button of the press being followed, 0 for none
};

using PushButton = ClassicButton<Fl_Button>;
using CheckButton = ClassicButton<Fl_Check_Button>;
using RadioButton = ClassicButton<Fl_Round_Button>;

} // namespace dialogview
