#include "SaverSettingsTable.h"

#include <cassert>
#include <string_view>
#include <type_traits>

namespace {

int DesktopWidth(const TSaverSettings&, const DesktopMode& Desktop) {
    return Desktop.Width;
}
int DesktopHeight(const TSaverSettings&, const DesktopMode& Desktop) {
    return Desktop.Height;
}
int DesktopDepth(const TSaverSettings&, const DesktopMode& Desktop) {
    return Desktop.BitsPerPixel;
}

// The mode's three values are one of the dialog's buttons, unless the desktop's own mode is asked
// for: then they are the desktop's, whatever it is.
TSettingRange ModeWidths(const TSaverSettings& Settings) {
    return Settings.flag_defres ? TSettingRange::Any()
                                : TSettingRange::OneOf({800, 1024, 1152, 1280});
}
TSettingRange ModeHeights(const TSaverSettings& Settings) {
    return Settings.flag_defres ? TSettingRange::Any()
                                : TSettingRange::OneOf({600, 768, 864, 1024});
}
TSettingRange ModeDepths(const TSaverSettings& Settings) {
    return Settings.flag_defres ? TSettingRange::Any() : TSettingRange::OneOf({16, 24, 32});
}

// Once the whole stored mode is read: the stored three give way to the desktop's mode when that is
// the one asked for.
void TakeDesktopModeIfAsked(TSaverSettings& Settings) {
    if (!Settings.flag_defres) return;
    const DesktopMode desktop = CurrentDesktopMode();
    Settings.ResHor = desktop.Width;
    Settings.ResVert = desktop.Height;
    Settings.ColorDepth = desktop.BitsPerPixel;
}

// The clock starts in the top right corner, its edge SaverClockMargin pixels from both screen
// edges.
int ClockXDefault(const TSaverSettings& SoFar, const DesktopMode&) {
    return SoFar.ResHor - (SaverClockMinRadius + SaverClockMargin);
}

TSettingRange ClockXRange(const TSaverSettings& Settings) {
    const int near = Settings.clockRad + SaverClockMargin;
    return TSettingRange::Between(near, Settings.ResHor - near);
}
TSettingRange ClockYRange(const TSaverSettings& Settings) {
    const int near = Settings.clockRad + SaverClockMargin;
    return TSettingRange::Between(near, Settings.ResVert - near);
}
TSettingRange ClockRadiusRange(const TSaverSettings& Settings) {
    return TSettingRange::Between(SaverClockMinRadius, Settings.ResVert / 2 - 40);
}

using S = TSaverSettings;
constexpr TSettingMissing Raises = TSettingMissing::Raises;
constexpr TSettingOutOfRange Clamps = TSettingOutOfRange::Clamps;
constexpr TSettingOutOfRange TakesDefault = TSettingOutOfRange::TakesDefault;
constexpr int kClockY = SaverClockMinRadius + SaverClockMargin;

constexpr TSettingRow kTable[] = {
    {"flag_clock", &S::flag_clock, FixedDefault<1>, FixedRange<0, 1>},
    {"flag_PlaySound", &S::flag_PlaySound, FixedDefault<1>, FixedRange<0, 1>},
    {"flag_fps", &S::flag_fps, FixedDefault<1>, FixedRange<0, 1>},
    {"TermMouse", &S::TermMouse, FixedDefault<1>, FixedRange<0, 1>},
    {"Gamma", &S::Gamma, FixedDefault<256>, FixedRange<0, 256>, Raises, nullptr, Clamps},
    {"flag_defres", &S::flag_defres, FixedDefault<1>, FixedRange<0, 1>},
    {"ResHor", &S::ResHor, DesktopWidth, ModeWidths},
    {"ResVert", &S::ResVert, DesktopHeight, ModeHeights},
    // A depth no mode has is the desktop's.
    {"ColorDepth", &S::ColorDepth, DesktopDepth, ModeDepths, Raises, TakeDesktopModeIfAsked,
     TakesDefault},
    // The clock's centre within the bounds the arrow keys keep, in the mode read above.
    {"clockX", &S::clockX, ClockXDefault, ClockXRange, Raises, nullptr, Clamps},
    {"clockY", &S::clockY, FixedDefault<kClockY>, ClockYRange, Raises, nullptr, Clamps},
    {"clockRad", &S::clockRad, FixedDefault<SaverClockMinRadius>, ClockRadiusRange, Raises, nullptr,
     Clamps},
    // 0x80FF: red 255, green 128, blue 0. Any TColor the colour chooser gives, 0x00BBGGRR.
    {"ColorClock", &S::ColorClock, FixedDefault<33023>, FixedRange<0, 0xFFFFFF>, Raises, nullptr,
     Clamps},
    // 0 slow, 1 normal, 2 fast; anything else runs at the normal speed.
    {"SetSpeed", &S::SetSpeed, FixedDefault<1>, FixedRange<0, 2>, Raises, nullptr, TakesDefault},
    // Added after the first fourteen: a file from before it reads as smooth and stays as it is.
    {"SmoothScale", &S::SmoothScale, FixedDefault<1>, FixedRange<0, 1>,
     TSettingMissing::ReadsAsDefault},
};

// A name twice would have the second row overwrite the first in the store.
constexpr bool NamesAreUnique() {
    for (std::size_t i = 0; i < std::size(kTable); ++i)
        for (std::size_t j = i + 1; j < std::size(kTable); ++j)
            if (std::string_view(kTable[i].Name) == kTable[j].Name) return false;
    return true;
}
static_assert(NamesAreUnique());

template <typename Field> const TSettingRow& RowOf(Field TSaverSettings::*field) {
    for (const TSettingRow& row : kTable) {
        if constexpr (std::is_same_v<Field, bool>) {
            if (row.BoolField == field) return row;
        } else {
            if (row.IntField == field) return row;
        }
    }
    // Every field of TSaverSettings has its row; a field without one is a programming error.
    assert(!"a saved setting without a row");
    return kTable[0];
}

} // namespace

int TSettingRow::Get(const TSaverSettings& Settings) const {
    return Type == TSettingType::Bool ? (Settings.*BoolField ? 1 : 0) : Settings.*IntField;
}

void TSettingRow::Set(TSaverSettings& Settings, int Value) const {
    if (Type == TSettingType::Bool)
        Settings.*BoolField = Value != 0;
    else
        Settings.*IntField = Value;
}

bool TSettingRow::Read(TSetReg& SetReg, TSaverSettings& Settings) const {
    if (Missing == TSettingMissing::ReadsAsDefault) {
        bool exists = false;
        if (!SetReg.ValueExists(Name, &exists)) return false;
        if (!exists) {
            Set(Settings, Default(Settings, CurrentDesktopMode()));
            return true;
        }
    }
    if (Type == TSettingType::Bool) return SetReg.Read(Name, &(Settings.*BoolField));
    return SetReg.Read(Name, &(Settings.*IntField));
}

bool TSettingRow::Write(TSetReg& SetReg, const TSaverSettings& Settings) const {
    if (Type == TSettingType::Bool) return SetReg.Write(Name, Settings.*BoolField);
    return SetReg.Write(Name, Settings.*IntField);
}

bool TSettingRow::KeepInRange(TSaverSettings& Settings, const DesktopMode& Desktop) const {
    const int value = Get(Settings);
    const TSettingRange range = Range(Settings);
    if (OutOfRange == TSettingOutOfRange::Keeps || range.Contains(value)) return false;
    int kept = value;
    if (OutOfRange == TSettingOutOfRange::TakesDefault) {
        kept = Default(Settings, Desktop);
    } else {
        kept = value > range.Max ? range.Max : value;
        kept = kept < range.Min ? range.Min : kept;
    }
    Set(Settings, kept);
    return kept != value;
}

std::span<const TSettingRow> SaverSettingsTable() {
    return kTable;
}

const TSettingRow& SaverSetting(bool TSaverSettings::*Field) {
    return RowOf(Field);
}

const TSettingRow& SaverSetting(int TSaverSettings::*Field) {
    return RowOf(Field);
}
