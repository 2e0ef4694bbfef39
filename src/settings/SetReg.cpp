#include "SetReg.h"

#include "platform/vcl/registry.h"

#include <cfloat>
#include <cmath>

AnsiString TSetReg::KeyPath() const {
    return "SOFTWARE\\" + FCompanyName + "\\" + FProductName;
}

// The frame around every value access: a fresh accessor with full access on the current user's
// root, the key opened (or created), the one access, the key closed. An exception from the access
// passes to the caller; the accessor closes the key on the way out.
template <typename Access> bool TSetReg::WithKey(bool CanCreate, Access access) {
    TRegistry Reg;
    Reg.Access = KEY_ALL_ACCESS;
    Reg.RootKey = HKEY_CURRENT_USER;
    if (!Reg.OpenKey(KeyPath(), CanCreate)) {
        FFailureText = Reg.GetFailureText();
        return false;
    }
    try {
        access(Reg);
    } catch (...) {
        FFailureText = Reg.GetFailureText();
        throw;
    }
    Reg.CloseKey();
    return true;
}

bool TSetReg::Write(const AnsiString& Name, int Value) {
    return WithKey(true, [&](TRegistry& Reg) { Reg.WriteInteger(Name, Value); });
}

bool TSetReg::Write(const AnsiString& Name, bool Value) {
    return WithKey(true, [&](TRegistry& Reg) { Reg.WriteBool(Name, Value); });
}

bool TSetReg::Write(const AnsiString& Name, const AnsiString& Value) {
    return WithKey(true, [&](TRegistry& Reg) { Reg.WriteString(Name, Value); });
}

bool TSetReg::Write(const AnsiString& Name, float Value) {
    return WithKey(true, [&](TRegistry& Reg) { Reg.WriteFloat(Name, static_cast<double>(Value)); });
}

bool TSetReg::Read(const AnsiString& Name, int* Value) {
    return WithKey(false, [&](TRegistry& Reg) { *Value = Reg.ReadInteger(Name); });
}

bool TSetReg::Read(const AnsiString& Name, bool* Value) {
    return WithKey(false, [&](TRegistry& Reg) { *Value = Reg.ReadBool(Name); });
}

bool TSetReg::Read(const AnsiString& Name, AnsiString* Value) {
    return WithKey(false, [&](TRegistry& Reg) { *Value = Reg.ReadString(Name); });
}

bool TSetReg::Read(const AnsiString& Name, float* Value) {
    return WithKey(false, [&](TRegistry& Reg) {
        const double stored = Reg.ReadFloat(Name);
        // A double beyond the float range (edited by hand) becomes infinity, as the hardware's
        // narrowing would make it, rather than an undefined conversion.
        if (std::isfinite(stored) && std::fabs(stored) > FLT_MAX)
            *Value = stored > 0 ? HUGE_VALF : -HUGE_VALF;
        else
            *Value = static_cast<float>(stored);
    });
}

bool TSetReg::ValueExists(const AnsiString& Name, bool* Exists) {
    return WithKey(false, [&](TRegistry& Reg) { *Exists = Reg.ValueExists(Name); });
}
