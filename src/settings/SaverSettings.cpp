#include "SaverSettings.h"

#include "SaverSettingsTable.h"

namespace {

// Only the first result decides: the key is there, or this is the first run. False on a first
// run, with the defaults in `Settings`.
bool ReadStored(TSetReg& SetReg, TSaverSettings& Settings) {
    const std::span<const TSettingRow> table = SaverSettingsTable();
    if (!table.front().Read(SetReg, Settings)) {
        SetDefaultSettings(Settings);
        return false;
    }
    if (table.front().AfterRead) table.front().AfterRead(Settings);
    for (const TSettingRow& row : table.subspan(1)) {
        row.Read(SetReg, Settings);
        if (row.AfterRead) row.AfterRead(Settings);
    }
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
    if (!ReadStored(SetReg, Settings)) WriteSettings(SetReg, Settings);
}

void LoadSettingsWithoutWriting(TSetReg& SetReg, TSaverSettings& Settings) {
    ReadStored(SetReg, Settings);
}
