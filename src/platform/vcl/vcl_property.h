// Published properties of the class library's objects: reading one calls its getter, assigning
// to it calls its setter, so `Form->Visible = false` hides the window as it does in the library.
#pragma once

#include <type_traits>

template <class C, class T, auto Getter, auto Setter> class TProperty {
  public:
    explicit TProperty(C* self) : self_(self) {}
    TProperty(const TProperty&) = delete;
    TProperty& operator=(const TProperty& other) { return *this = static_cast<T>(other); }
    operator T() const { return (self_->*Getter)(); }
    TProperty& operator=(T value) {
        (self_->*Setter)(value);
        return *this;
    }

  private:
    C* self_;
};

// A property that can only be read; its getter may do work (a handle made on demand).
template <class C, class T, auto Getter> class TReadProperty {
  public:
    explicit TReadProperty(C* self) : self_(self) {}
    TReadProperty(const TReadProperty&) = delete;
    TReadProperty& operator=(const TReadProperty&) = delete;
    operator T() const { return (self_->*Getter)(); }
    T operator->() const requires std::is_pointer_v<T> { return (self_->*Getter)(); }

  private:
    C* self_;
};
