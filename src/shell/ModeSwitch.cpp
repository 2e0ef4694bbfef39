#include "SaverModes.h"

#include "platform/vcl/vcl_sysutils.h"

TSaverMode SelectSaverMode(const AnsiString& firstArgument) {
    const AnsiString upper = UpperCase(firstArgument);
    if (upper.size() < 2) return TSaverMode::Run;
    // The switch character itself is not looked at; nor is anything after the mode letter
    // (Windows appends ":<handle>" to /c).
    switch (upper[1]) {
    case 'P':
        return TSaverMode::Preview;
    case 'C':
        return TSaverMode::Configure;
    case 'A':
        return TSaverMode::Password;
    default:
        return TSaverMode::Run;
    }
}
