// TSetReg: single typed values under one registry key of the current user,
// HKEY_CURRENT_USER\SOFTWARE\<CompanyName>\<ProductName>. Every call opens the key, reads or writes
// one value and closes it again; nothing is cached, so a value written by one form or process is
// seen at once by the next read anywhere.
#pragma once

#include "platform/vcl/vcl_core.h"

class TSetReg : public TComponent {
  public:
    explicit TSetReg(TComponent* Owner = nullptr) : TComponent(Owner) {}

    // Both names must be set before the first Read or Write.
    const AnsiString& GetCompanyName() const { return FCompanyName; }
    void SetCompanyName(const AnsiString& Value) { FCompanyName = Value; }
    const AnsiString& GetProductName() const { return FProductName; }
    void SetProductName(const AnsiString& Value) { FProductName = Value; }

    // True when the key was opened or created and the value stored; false, nothing stored, when
    // the key cannot be created. A value the store refuses raises ERegistryException.
    bool Write(const AnsiString& Name, int Value);
    bool Write(const AnsiString& Name, bool Value);
    bool Write(const AnsiString& Name, const AnsiString& Value);
    bool Write(const AnsiString& Name, float Value);
    // A literal text would otherwise pick the bool overload (pointer to bool beats a conversion to
    // AnsiString): it is a string.
    bool Write(const AnsiString& Name, const char* Value) { return Write(Name, AnsiString(Value)); }

    // True when the key exists and was opened, whether or not the value is there: a missing or
    // mistyped value raises ERegistryException. On false or an exception *Value is untouched.
    bool Read(const AnsiString& Name, int* Value);
    bool Read(const AnsiString& Name, bool* Value);
    bool Read(const AnsiString& Name, AnsiString* Value);
    bool Read(const AnsiString& Name, float* Value);

    // True when the key exists and was opened; *Exists then tells whether it holds the value.
    bool ValueExists(const AnsiString& Name, bool* Exists);

    // Where and why the last failed Write failed ("<file or folder>: <reason>"), so that a
    // caller that cannot show a box can still tell the user what to look at.
    const AnsiString& GetFailureText() const { return FFailureText; }

  private:
    AnsiString FCompanyName;
    AnsiString FProductName;
    AnsiString FFailureText;

    AnsiString KeyPath() const;
    template <typename Access> bool WithKey(bool CanCreate, Access access);
};
