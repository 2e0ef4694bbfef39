// The class library's string helpers that the entry point uses, with their errors.
#pragma once

#include "platform/vcl/vcl_core.h"

// Raised by a conversion that cannot be done, such as StrToInt of a text that is no number.
class EConvertError : public Exception {
  public:
    using Exception::Exception;
};

// The text as a 32-bit integer: optional leading blanks, an optional sign, then decimal digits,
// or hexadecimal ones after '$' or "0x". Anything else, or a value outside the 32-bit range,
// raises EConvertError "'<text>' is not a valid integer value".
int StrToInt(const AnsiString& text);

// The text with a to z in upper case.
AnsiString UpperCase(const AnsiString& text);
