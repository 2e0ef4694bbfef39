#include "SaverSettings.h"

#include "SaverSettingsTable.h"
#include "platform/vcl/registry.h"

#include <optional>

namespace {

enum class TUnreadable {
    Stops,        // the error leaves the record as far as it was read
    TakesDefault, // the value takes its default, the others are read all the same
};

// The clock's centre has its range from the radius, which comes after it in write order, so the
// values are brought into range from the last to the first.
void KeepInRange(TSaverSettings& Settings) {
    const DesktopMode desktop = CurrentDesktopMode();
    const std::span<const TSettingRow> table = SaverSettingsTable();
    for (auto row = table.rbegin(); row != table.rend(); ++row)
        row->KeepInRange(Settings, desktop);
}

// Only the first result decides: the key is there, or this is the first run. False on a first
// run, with the defaults in `Settings`. A value that cannot be read raises the registry's error,
// at once or, when it takes its default, once every value has been read.
bool ReadStored(TSetReg& SetReg, TSaverSettings& Settings, TUnreadable Unreadable) {
    std::optional<ERegistryException> first;
    bool firstRow = true;
    for (const TSettingRow& row : SaverSettingsTable()) {
        try {
            if (!row.Read(SetReg, Settings) && firstRow) {
                SetDefaultSettings(Settings);
                return false;
            }
        } catch (const ERegistryException& e) {
            if (Unreadable == TUnreadable::Stops) throw;
            if (!first) first = e;
            row.Set(Settings, row.Default(Settings, CurrentDesktopMode()));
        }
        firstRow = false;
        if (row.AfterRead) row.AfterRead(Settings);
    }
    KeepInRange(Settings);
    if (first) throw *first;
    return true;
}

} // namespace

void SetDefaultSettings(TSaverSettings& Settings) {
    const DesktopMode desktop = CurrentDesktopMode();
    for (const TSettingRow& row : SaverSettingsTable())
        row.Set(Settings, row.Default(Settings, desktop));
}

bool WriteSettings(TSetReg& SetReg, const TSaverSettings& Settings) {
    // Every value is written even after one fails, so that as much as can be stored is.
    bool stored = true;
    for (const TSettingRow& row : SaverSettingsTable())
        stored &= row.Write(SetReg, Settings);
    return stored;
}

void LoadSettings(TSetReg& SetReg, TSaverSettings& Settings) {
    // First use: the first write creates the key; if it cannot be created the form runs on the
    // defaults all the same, so the results are not looked at.
    if (!ReadStored(SetReg, Settings, TUnreadable::Stops)) WriteSettings(SetReg, Settings);
}

void LoadSettingsWithoutWriting(TSetReg& SetReg, TSaverSettings& Settings) {
    ReadStored(SetReg, Settings, TUnreadable::Stops);
}

void LoadSettingsForEditing(TSetReg& SetReg, TSaverSettings& Settings) {
    if (!ReadStored(SetReg, Settings, TUnreadable::TakesDefault)) WriteSettings(SetReg, Settings);
}
