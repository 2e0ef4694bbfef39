// The saved values, one row each, in the order they are written and read: name, registry type,
// field of TSaverSettings, default, the range the writers keep to, and what a key lacking the value
// means. Loading, the first-run defaults, the dialog's Default Setting and its OK all go through
// this table, so a value is added by adding its field to TSaverSettings and its row to the table
// (SaverSettingsTable.cpp).
#pragma once

#include "DesktopMode.h"
#include "SaverSettings.h"
#include "SetReg.h"

#include <array>
#include <climits>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

// Both kinds are stored as REG_DWORD; a bool goes through TSetReg's bool overload as 0 or 1.
enum class TSettingType { Bool, Int };

// What loading does with a key that exists but lacks the value.
enum class TSettingMissing {
    Raises,         // the registry's "Failed to get data for" error, as for the first fourteen
    ReadsAsDefault, // a value added later: older files take its default silently, and stay as they
                    // are
};

// What loading does with a stored value outside the row's range (a file edited by hand, or written
// by another program).
enum class TSettingOutOfRange {
    Keeps,        // left as stored: the reader of the value copes with any (the mode's width
                  // and height, whose users fall back to the desktop's)
    Clamps,       // brought to the nearer end of the range; where the range is empty (a mode too
                  // small for the smallest clock) the lower end wins
    TakesDefault, // replaced by the row's default
};

// The values a setting holds when one of the program's writers made it: one of Choices when there
// are any, else Min to Max inclusive. Max falls below Min when the display mode is too small for
// the clock; then no value is in range.
struct TSettingRange {
    int Min = INT_MIN;
    int Max = INT_MAX;
    std::array<int, 4> ChoiceList{};
    std::size_t ChoiceCount = 0;

    static constexpr TSettingRange Any() { return {}; }
    static constexpr TSettingRange Between(int Lo, int Hi) { return {Lo, Hi}; }
    static constexpr TSettingRange OneOf(std::initializer_list<int> Values) {
        TSettingRange range{INT_MAX, INT_MIN};
        for (int v : Values) {
            range.ChoiceList[range.ChoiceCount++] = v;
            range.Min = v < range.Min ? v : range.Min;
            range.Max = v > range.Max ? v : range.Max;
        }
        return range;
    }

    constexpr std::span<const int> Choices() const { return {ChoiceList.data(), ChoiceCount}; }
    constexpr bool Contains(int Value) const {
        if (ChoiceCount == 0) return Value >= Min && Value <= Max;
        for (int c : Choices())
            if (c == Value) return true;
        return false;
    }
    // Into Min..Max (the choices are not looked at), as the dialog's checks do it: below Min gives
    // Min, otherwise above Max gives Max. So where Max < Min, only a value below Min gets Min.
    constexpr int Clamp(int Value) const {
        if (Value < Min) return Min;
        if (Value > Max) return Max;
        return Value;
    }
};

// A value's default. The rules run in table order, so a rule may use the values of earlier rows.
using TSettingDefault = int (*)(const TSaverSettings& SoFar, const DesktopMode& Desktop);
// A value's range, which may depend on the other values (the clock's on the mode and radius).
using TSettingRangeRule = TSettingRange (*)(const TSaverSettings& Settings);
// A step of loading that runs right after the row's value has been read.
using TSettingAfterRead = void (*)(TSaverSettings& Settings);

template <int Value> int FixedDefault(const TSaverSettings&, const DesktopMode&) {
    return Value;
}
template <int Lo, int Hi> TSettingRange FixedRange(const TSaverSettings&) {
    return TSettingRange::Between(Lo, Hi);
}

struct TSettingRow {
    const char* Name;
    TSettingType Type;
    bool TSaverSettings::*BoolField = nullptr;
    int TSaverSettings::*IntField = nullptr;
    TSettingDefault Default;
    TSettingRangeRule Range;
    TSettingMissing Missing = TSettingMissing::Raises;
    TSettingAfterRead AfterRead = nullptr;
    TSettingOutOfRange OutOfRange = TSettingOutOfRange::Keeps;

    constexpr TSettingRow(const char* name, bool TSaverSettings::*field, TSettingDefault def,
                          TSettingRangeRule range,
                          TSettingMissing missing = TSettingMissing::Raises,
                          TSettingAfterRead afterRead = nullptr)
        : Name(name), Type(TSettingType::Bool), BoolField(field), Default(def), Range(range),
          Missing(missing), AfterRead(afterRead) {}
    constexpr TSettingRow(const char* name, int TSaverSettings::*field, TSettingDefault def,
                          TSettingRangeRule range,
                          TSettingMissing missing = TSettingMissing::Raises,
                          TSettingAfterRead afterRead = nullptr,
                          TSettingOutOfRange outOfRange = TSettingOutOfRange::Keeps)
        : Name(name), Type(TSettingType::Int), IntField(field), Default(def), Range(range),
          Missing(missing), AfterRead(afterRead), OutOfRange(outOfRange) {}

    // The field as a number (a bool as 0 or 1), and set from one (a bool is true for non-zero).
    int Get(const TSaverSettings& Settings) const;
    void Set(TSaverSettings& Settings, int Value) const;

    // One value through TSetReg's overload for the row's type. Read: false when the key is absent
    // (the field untouched); a missing value raises the registry's error, or, for a row marked
    // ReadsAsDefault, takes the default. Write: false when the key cannot be created.
    bool Read(TSetReg& SetReg, TSaverSettings& Settings) const;
    bool Write(TSetReg& SetReg, const TSaverSettings& Settings) const;
    // The field brought into its range as OutOfRange says; true when it changed.
    bool KeepInRange(TSaverSettings& Settings, const DesktopMode& Desktop) const;
};

// Every saved value, in write order.
std::span<const TSettingRow> SaverSettingsTable();

// The row of one field.
const TSettingRow& SaverSetting(bool TSaverSettings::*Field);
const TSettingRow& SaverSetting(int TSaverSettings::*Field);

// The clock's default and smallest radius, and how near its edge may come to the screen's.
constexpr int SaverClockMinRadius = 70;
constexpr int SaverClockMargin = 20;
