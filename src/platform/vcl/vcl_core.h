// The class library's basics that every component and form builds on: objects, components with an
// owner, notify events, colours and the exception type the library throws.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>

class TObject {
  public:
    virtual ~TObject() = default;
};

// A component knows its owner (a form, usually). Ownership of its memory stays with whoever
// created it: forms hold their components as members.
class TComponent : public TObject {
  public:
    explicit TComponent(TComponent* owner = nullptr) : FOwner(owner) {}
    TComponent* GetOwner() const { return FOwner; }

  private:
    TComponent* FOwner;
};

// Event handlers take the object that raised the event. An empty handler means "not assigned".
using TNotifyEvent = std::function<void(TObject* Sender)>;

using AnsiString = std::string;

// Colours are 0x00BBGGRR.
using TColor = std::int32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clYellow = 0x00FFFF;

// What the class library throws: picture, registry and stream errors. `Message` is what the
// application's exception box shows.
class Exception : public std::exception {
  public:
    explicit Exception(AnsiString message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }
    AnsiString Message;
};
