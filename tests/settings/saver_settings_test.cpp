#include "private_config.h"

#include "platform/display/display.h"
#include "platform/backend/memory/memory_display.h"
#include "settings/SaverSettings.h"
#include "settings/SaverSettingsTable.h"

#include <climits>
#include <string>
#include <utility>
#include <functional>
#include <vector>

namespace {

class SaverSettingsTest : public PrivateConfigTest {
  protected:
    void SetUp() override {
        PrivateConfigTest::SetUp();
        // The desktop: 1280x1024 at 24 bits.
        desktop.displays[0].width = 1280;
        desktop.displays[0].height = 1024;
        desktop.displays[0].bitsPerPixel = 24;
        SetDisplayBackend(&desktop);
        reg.SetCompanyName(SaverCompanyName);
        reg.SetProductName(SaverProductName);
    }
    void TearDown() override {
        SetDisplayBackend(nullptr);
        PrivateConfigTest::TearDown();
    }

    MemoryDisplayBackend desktop;
    TSetReg reg;
};

// The values in the order the loader reads them, with their registry types: the fourteen first,
// then SmoothScale, added later.
struct Field {
    const char* name;
    bool isBool;
    std::function<int&(TSaverSettings&)> intField;
    std::function<bool&(TSaverSettings&)> boolField;
};

const std::vector<Field>& Fields() {
    static const std::vector<Field> fields = {
        {"flag_clock", true, {}, [](TSaverSettings& s) -> bool& { return s.flag_clock; }},
        {"flag_PlaySound", true, {}, [](TSaverSettings& s) -> bool& { return s.flag_PlaySound; }},
        {"flag_fps", true, {}, [](TSaverSettings& s) -> bool& { return s.flag_fps; }},
        {"TermMouse", true, {}, [](TSaverSettings& s) -> bool& { return s.TermMouse; }},
        {"Gamma", false, [](TSaverSettings& s) -> int& { return s.Gamma; }, {}},
        {"flag_defres", true, {}, [](TSaverSettings& s) -> bool& { return s.flag_defres; }},
        {"ResHor", false, [](TSaverSettings& s) -> int& { return s.ResHor; }, {}},
        {"ResVert", false, [](TSaverSettings& s) -> int& { return s.ResVert; }, {}},
        {"ColorDepth", false, [](TSaverSettings& s) -> int& { return s.ColorDepth; }, {}},
        {"clockX", false, [](TSaverSettings& s) -> int& { return s.clockX; }, {}},
        {"clockY", false, [](TSaverSettings& s) -> int& { return s.clockY; }, {}},
        {"clockRad", false, [](TSaverSettings& s) -> int& { return s.clockRad; }, {}},
        {"ColorClock", false, [](TSaverSettings& s) -> int& { return s.ColorClock; }, {}},
        {"SetSpeed", false, [](TSaverSettings& s) -> int& { return s.SetSpeed; }, {}},
        {"SmoothScale", true, {}, [](TSaverSettings& s) -> bool& { return s.SmoothScale; }},
    };
    return fields;
}

int Get(const Field& f, TSaverSettings& s) {
    return f.isBool ? f.boolField(s) : f.intField(s);
}

std::string Line(const char* name, unsigned value) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "\"%s\"=dword:%08x\n", name, value);
    return buf;
}

// A stored key whose every value differs from the record `Before()` below, with flag_defres off
// so that the stored mode is the one used.
const int kStored[] = {1, 1, 1, 1, 200, 0, 800, 600, 16, 700, 100, 80, 0x123456, 2, 0};
constexpr std::size_t kFirstFourteen = 14;
TSaverSettings Stored() {
    TSaverSettings s;
    for (std::size_t i = 0; i < Fields().size(); ++i) {
        const Field& f = Fields()[i];
        if (f.isBool)
            f.boolField(s) = kStored[i] != 0;
        else
            f.intField(s) = kStored[i];
    }
    return s;
}
std::string StoredLines(const char* without = "") {
    std::string lines;
    for (std::size_t i = 0; i < Fields().size(); ++i)
        if (std::string(Fields()[i].name) != without)
            lines += Line(Fields()[i].name, static_cast<unsigned>(kStored[i]));
    return lines;
}
// What a form's record holds before loading, in these tests: nothing a load could produce.
TSaverSettings Before() {
    TSaverSettings s;
    s.flag_defres = true;
    s.SmoothScale = true;
    s.Gamma = s.ResHor = s.ResVert = s.ColorDepth = -5;
    s.clockX = s.clockY = s.clockRad = s.ColorClock = s.SetSpeed = -5;
    return s;
}

TEST_F(SaverSettingsTest, AFreshRecordIsAllZero) {
    TSaverSettings s;
    for (const Field& f : Fields())
        EXPECT_EQ(Get(f, s), 0) << f.name;
}

TEST_F(SaverSettingsTest, FirstRunTakesTheDefaultsAndWritesEveryValueInOrder) {
    TSaverSettings s;
    LoadSettings(reg, s);
    const int expected[] = {1, 1, 1, 1, 256, 1, 1280, 1024, 24, 1190, 90, 70, 33023, 1, 1};
    std::string lines;
    for (std::size_t i = 0; i < Fields().size(); ++i) {
        EXPECT_EQ(Get(Fields()[i], s), expected[i]) << Fields()[i].name;
        lines += Line(Fields()[i].name, static_cast<unsigned>(expected[i]));
    }
    EXPECT_EQ(ReadKeyFile(),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Lunamere]\n" + lines + "\n");
    // 33023 is red 255, green 128, blue 0.
    EXPECT_EQ(GetRValue(static_cast<COLORREF>(s.ColorClock)), 255);
    EXPECT_EQ(GetGValue(static_cast<COLORREF>(s.ColorClock)), 128);
    EXPECT_EQ(GetBValue(static_cast<COLORREF>(s.ColorClock)), 0);

    // The next form finds the key and reads the same values back.
    TSaverSettings again;
    LoadSettings(reg, again);
    for (const Field& f : Fields())
        EXPECT_EQ(Get(f, again), Get(f, s)) << f.name;
}

TEST_F(SaverSettingsTest, AnExistingKeyIsTakenAsStoredAndNotWritten) {
    WriteKey(StoredLines());
    const std::string file = ReadKeyFile();
    TSaverSettings s = Before();
    LoadSettings(reg, s);
    TSaverSettings stored = Stored();
    for (const Field& f : Fields())
        EXPECT_EQ(Get(f, s), Get(f, stored)) << f.name;
    // 800x600x16 though the desktop lists no such mode.
    EXPECT_EQ(s.ResHor, 800);
    EXPECT_EQ(ReadKeyFile(), file);
}

TEST_F(SaverSettingsTest, TheDesktopModeReplacesTheStoredOneWhenAsked) {
    WriteKey(StoredLines("flag_defres") + Line("flag_defres", 1));
    TSaverSettings s = Before();
    LoadSettings(reg, s);
    EXPECT_TRUE(s.flag_defres);
    EXPECT_EQ(s.ResHor, 1280);
    EXPECT_EQ(s.ResVert, 1024);
    EXPECT_EQ(s.ColorDepth, 24);
    EXPECT_EQ(s.clockX, 700); // the clock is still where it was stored
    // The desktop is read at the moment of use.
    desktop.displays[0].width = 1024;
    desktop.displays[0].height = 768;
    desktop.displays[0].bitsPerPixel = 32;
    LoadSettings(reg, s);
    EXPECT_EQ(s.ResHor, 1024);
    EXPECT_EQ(s.ResVert, 768);
    EXPECT_EQ(s.ColorDepth, 32);
}

TEST_F(SaverSettingsTest, AMissingValueStopsTheLoadWhereItStands) {
    for (std::size_t missing = 0; missing < kFirstFourteen; ++missing) {
        const char* name = Fields()[missing].name;
        SCOPED_TRACE(name);
        WriteKey(StoredLines(name));
        TSaverSettings s = Before();
        EXPECT_EQ(RegistryError([&] { LoadSettings(reg, s); }),
                  "Failed to get data for '" + std::string(name) + "'");
        TSaverSettings stored = Stored(), before = Before();
        for (std::size_t i = 0; i < Fields().size(); ++i)
            EXPECT_EQ(Get(Fields()[i], s), Get(Fields()[i], i < missing ? stored : before))
                << Fields()[i].name;
    }
}

// Files written before SmoothScale existed: it reads as 1 (smooth), nothing is said, and the file
// stays as it was; once stored, its value is taken, 0 or 1.
TEST_F(SaverSettingsTest, SmoothScaleMissingFromAnOlderFileReadsAsOne) {
    WriteKey(StoredLines("SmoothScale"));
    const std::string file = ReadKeyFile();
    TSaverSettings s = Before();
    s.SmoothScale = false;
    LoadSettings(reg, s);
    EXPECT_TRUE(s.SmoothScale);
    EXPECT_EQ(s.SetSpeed, 2); // everything before it as stored
    EXPECT_EQ(ReadKeyFile(), file);

    for (bool stored : {false, true}) {
        WriteKey(StoredLines("SmoothScale") + Line("SmoothScale", stored ? 1 : 0));
        TSaverSettings t = Before();
        t.SmoothScale = !stored;
        LoadSettings(reg, t);
        EXPECT_EQ(t.SmoothScale, stored);
    }
    // Written last, after the fourteen.
    TSaverSettings u = Stored();
    ASSERT_TRUE(WriteSettings(reg, u));
    EXPECT_EQ(ReadKeyFile(),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Lunamere]\n" + StoredLines());
}

TEST_F(SaverSettingsTest, AKeyLackingSetSpeedLoadsUpToColorClockInAFreshRecord) {
    WriteKey(StoredLines("SetSpeed") + Line("flag_defres", 1));
    TSaverSettings s;
    EXPECT_EQ(RegistryError([&] { LoadSettings(reg, s); }), "Failed to get data for 'SetSpeed'");
    EXPECT_EQ(s.ResHor, 1280); // flag_defres was applied before the failing read
    EXPECT_EQ(s.ColorClock, 0x123456);
    EXPECT_EQ(s.SetSpeed, 0);
}

TEST_F(SaverSettingsTest, GammaStoredAsTextIsTheWrongType) {
    WriteKey(StoredLines("Gamma") + "\"Gamma\"=\"256\"\n");
    TSaverSettings s = Before();
    EXPECT_EQ(RegistryError([&] { LoadSettings(reg, s); }), "Invalid data type for 'Gamma'");
    EXPECT_TRUE(s.TermMouse);
    EXPECT_EQ(s.Gamma, -5);
    EXPECT_EQ(s.ResHor, -5);
}

TEST_F(SaverSettingsTest, AKeyThatCannotBeCreatedLeavesTheFormOnTheDefaults) {
    reg.SetCompanyName("../Orvane");
    TSaverSettings s;
    LoadSettings(reg, s);
    EXPECT_TRUE(s.flag_clock);
    EXPECT_EQ(s.Gamma, 256);
    EXPECT_EQ(s.ResHor, 1280);
    EXPECT_EQ(s.clockX, 1190);
    EXPECT_EQ(s.SetSpeed, 1);
    EXPECT_TRUE(std::filesystem::is_empty(home));
}

// The one table the loader, the defaults and the dialog's OK go by holds every value, in the order
// and with the types above.
TEST_F(SaverSettingsTest, TheTableHoldsEveryValueInWriteOrder) {
    const std::span<const TSettingRow> table = SaverSettingsTable();
    ASSERT_EQ(table.size(), Fields().size());
    TSaverSettings s = Stored();
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_STREQ(table[i].Name, Fields()[i].name);
        EXPECT_EQ(table[i].Type == TSettingType::Bool, Fields()[i].isBool) << table[i].Name;
        // Only a value added after the fourteen may be missing from a file.
        EXPECT_EQ(table[i].Missing,
                  i < kFirstFourteen ? TSettingMissing::Raises : TSettingMissing::ReadsAsDefault)
            << table[i].Name;
        EXPECT_EQ(table[i].Get(s), Get(Fields()[i], s)) << table[i].Name;
    }
    EXPECT_EQ(&SaverSetting(&TSaverSettings::clockRad), &table[11]);
    EXPECT_EQ(&SaverSetting(&TSaverSettings::flag_defres), &table[5]);
}

TEST_F(SaverSettingsTest, DefaultsAreTheFirstRunValuesAndWriteNothing) {
    TSaverSettings s = Before();
    SetDefaultSettings(s);
    const int expected[] = {1, 1, 1, 1, 256, 1, 1280, 1024, 24, 1190, 90, 70, 33023, 1, 1};
    for (std::size_t i = 0; i < Fields().size(); ++i)
        EXPECT_EQ(Get(Fields()[i], s), expected[i]) << Fields()[i].name;
    EXPECT_FALSE(std::filesystem::exists(KeyFilePath()));
}

// A value that files written before it lack: such a row reads as its default, silently, and the
// file is left as it is; a value of the wrong type is still an error.
TEST_F(SaverSettingsTest, ALaterValueMissingFromAnOlderFileReadsAsItsDefault) {
    const TSettingRow later{"SetSpeed", &TSaverSettings::SetSpeed, FixedDefault<2>,
                            FixedRange<0, 2>, TSettingMissing::ReadsAsDefault};
    TSaverSettings s = Before();
    EXPECT_FALSE(later.Read(reg, s)); // no key at all: the first-run path decides, not this row
    EXPECT_EQ(s.SetSpeed, -5);

    WriteKey(StoredLines("SetSpeed"));
    const std::string file = ReadKeyFile();
    EXPECT_TRUE(later.Read(reg, s));
    EXPECT_EQ(s.SetSpeed, 2);
    EXPECT_EQ(ReadKeyFile(), file);

    WriteKey(StoredLines());
    EXPECT_TRUE(later.Read(reg, s));
    EXPECT_EQ(s.SetSpeed, 2);

    WriteKey(StoredLines("SetSpeed") + "\"SetSpeed\"=\"1\"\n");
    EXPECT_EQ(RegistryError([&] { later.Read(reg, s); }), "Invalid data type for 'SetSpeed'");
}

// The ranges the writers keep to, some depending on the mode and the clock's radius.
TEST_F(SaverSettingsTest, RangesFollowTheModeAndTheClock) {
    TSaverSettings fixed = Stored(); // 800 x 600 x 16, radius 80, not the desktop's mode
    TSaverSettings desktopMode = fixed;
    desktopMode.flag_defres = true;
    TSaverSettings tiny = fixed;
    tiny.ResVert = 200; // too small for the smallest clock
    struct Case {
        int TSaverSettings::*field;
        const TSaverSettings& settings;
        int min, max;
        std::vector<int> in, out;
    };
    const Case cases[] = {
        {&TSaverSettings::Gamma, fixed, 0, 256, {0, 256}, {-1, 257}},
        {&TSaverSettings::SetSpeed, fixed, 0, 2, {0, 2}, {-1, 3, 7}},
        {&TSaverSettings::ColorClock, fixed, 0, 0xFFFFFF, {33023}, {-1, 0x1000000}},
        {&TSaverSettings::clockRad, fixed, 70, 260, {70, 260}, {69, 261}},
        {&TSaverSettings::clockX, fixed, 100, 700, {100, 700}, {99, 701}},
        {&TSaverSettings::clockY, fixed, 100, 500, {100, 500}, {99, 501}},
        {&TSaverSettings::clockRad, tiny, 70, 60, {}, {65, 70}},
        {&TSaverSettings::ResHor, fixed, 800, 1280, {800, 1024, 1152, 1280}, {1000, 1920}},
        {&TSaverSettings::ResVert, fixed, 600, 1024, {600, 768, 864, 1024}, {700, 1080}},
        {&TSaverSettings::ColorDepth, fixed, 16, 32, {16, 24, 32}, {8, 20}},
        {&TSaverSettings::ResHor, desktopMode, INT_MIN, INT_MAX, {1000, 1920}, {}},
        {&TSaverSettings::ColorDepth, desktopMode, INT_MIN, INT_MAX, {8}, {}},
    };
    for (const Case& c : cases) {
        const TSettingRow& row = SaverSetting(c.field);
        SCOPED_TRACE(row.Name);
        const TSettingRange range = row.Range(c.settings);
        EXPECT_EQ(range.Min, c.min);
        EXPECT_EQ(range.Max, c.max);
        for (int v : c.in)
            EXPECT_TRUE(range.Contains(v)) << v;
        for (int v : c.out)
            EXPECT_FALSE(range.Contains(v)) << v;
    }
    for (const TSettingRow& flag : SaverSettingsTable())
        if (flag.Type == TSettingType::Bool) {
            EXPECT_EQ(flag.Range(fixed).Min, 0) << flag.Name;
            EXPECT_EQ(flag.Range(fixed).Max, 1) << flag.Name;
        }
    // Where the mode is too small for the clock, the dialog's order of checks decides: below the
    // smallest radius gives the smallest, anything else the largest.
    EXPECT_EQ(SaverSetting(&TSaverSettings::clockRad).Range(tiny).Clamp(65), 70);
    EXPECT_EQ(SaverSetting(&TSaverSettings::clockRad).Range(tiny).Clamp(100), 60);
    EXPECT_EQ(SaverSetting(&TSaverSettings::clockRad).Range(fixed).Clamp(1000), 260);
}

// A value outside what the program's writers make (a file edited by hand or by another program)
// is read into its range, in the mode read with it; the file stays as it is.
TEST_F(SaverSettingsTest, OutOfRangeValuesAreBroughtIntoRangeOnLoad) {
    using Changes = std::vector<std::pair<const char*, int>>;
    struct Case {
        Changes stored;
        int TSaverSettings::*field;
        int loaded;
    };
    const Case cases[] = {
        {{{"Gamma", 300}}, &TSaverSettings::Gamma, 256},
        {{{"Gamma", -1}}, &TSaverSettings::Gamma, 0},
        {{{"SetSpeed", 7}}, &TSaverSettings::SetSpeed, 1},
        {{{"SetSpeed", -1}}, &TSaverSettings::SetSpeed, 1},
        {{{"ColorDepth", 8}}, &TSaverSettings::ColorDepth, 24}, // the desktop's
        {{{"ColorDepth", 20}}, &TSaverSettings::ColorDepth, 24},
        {{{"ColorClock", -1}}, &TSaverSettings::ColorClock, 0},
        {{{"ColorClock", 0x1000000}}, &TSaverSettings::ColorClock, 0xFFFFFF},
        {{{"clockRad", 10}}, &TSaverSettings::clockRad, 70},
        {{{"clockRad", 1000}}, &TSaverSettings::clockRad, 260}, // 600 / 2 - 40
        // A mode too small for the smallest clock keeps the smallest.
        {{{"ResVert", 200}, {"clockRad", 100}}, &TSaverSettings::clockRad, 70},
        {{{"clockX", 5000}}, &TSaverSettings::clockX, 700}, // 800 - 80 - 20
        {{{"clockX", 0}}, &TSaverSettings::clockX, 100},
        {{{"clockY", 9999}}, &TSaverSettings::clockY, 500},
        // The centre is kept within the radius as it is after its own correction.
        {{{"clockRad", 1000}, {"clockX", 700}}, &TSaverSettings::clockX, 520},
        // In the desktop's mode, the clock's bounds are the desktop's.
        {{{"flag_defres", 1}, {"clockX", 5000}}, &TSaverSettings::clockX, 1280 - 100},
        {{{"flag_defres", 1}, {"ColorDepth", 8}}, &TSaverSettings::ColorDepth, 24},
        // The mode's size is kept: its users fall back to the desktop's for one they lack.
        {{{"ResHor", 1920}}, &TSaverSettings::ResHor, 1920},
    };
    for (const Case& c : cases) {
        std::string lines;
        for (std::size_t i = 0; i < Fields().size(); ++i) {
            int value = kStored[i];
            for (const auto& [name, changed] : c.stored)
                if (std::string(name) == Fields()[i].name) value = changed;
            lines += Line(Fields()[i].name, static_cast<unsigned>(value));
        }
        WriteKey(lines);
        const std::string file = ReadKeyFile();
        const char* name = SaverSetting(c.field).Name;
        SCOPED_TRACE(std::string(name) + " stored as " + std::to_string(c.stored.back().second));
        TSaverSettings s = Before();
        LoadSettings(reg, s);
        EXPECT_EQ(s.*c.field, c.loaded);
        EXPECT_EQ(ReadKeyFile(), file);
    }
}

// The dialog must offer a complete, valid set to save: a value that cannot be read takes its
// default, the others are read as stored, and the first value's error is still raised.
TEST_F(SaverSettingsTest, ForEditingAnUnreadableValueTakesItsDefaultAndTheRestAreRead) {
    const auto Erase = [](std::string lines, const std::string& line) {
        return lines.erase(lines.find(line), line.size());
    };
    struct Case {
        const char* what;
        std::string file;
        std::string error;
        std::vector<std::pair<const char*, int>> defaulted; // on top of the stored values
        bool allDefaults = false;
    };
    const std::string header = "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Lunamere]\n";
    const std::vector<Case> cases = {
        // Its default, 90, is then kept clear of the edge by the stored radius of 80.
        {"a value missing",
         header + StoredLines("clockY"),
         "Failed to get data for 'clockY'",
         {{"clockY", 100}}},
        {"the first value missing",
         header + StoredLines("flag_clock"),
         "Failed to get data for 'flag_clock'",
         {{"flag_clock", 1}}},
        {"text for a number",
         header + StoredLines("Gamma") + "\"Gamma\"=\"200\"\n",
         "Invalid data type for 'Gamma'",
         {{"Gamma", 256}}},
        {"two values unreadable: the first one's error",
         header + Erase(StoredLines("SetSpeed"), Line("ResHor", 800)) +
             "\"ResHor\"=\"800\"\n\"SetSpeed\"=dword:0000",
         "Invalid data type for 'ResHor'",
         {{"ResHor", 1280}, {"SetSpeed", 1}}},
        {"a NUL in a line",
         header + StoredLines("ColorClock") + "\"ColorClock\"=dword:0\0\n",
         "Failed to get data for 'ColorClock'",
         {{"ColorClock", 33023}}},
        {"empty", "", "Failed to get data for 'flag_clock'", {}, true},
        {"random bytes",
         std::string("\x8f\x01\xff\x00rG\x7f\n\x13", 9),
         "Failed to get data for 'flag_clock'",
         {},
         true},
    };
    TSaverSettings defaults;
    SetDefaultSettings(defaults);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteKeyFile(c.file);
        TSaverSettings s = Before();
        EXPECT_EQ(RegistryError([&] { LoadSettingsForEditing(reg, s); }), c.error);
        TSaverSettings expected = c.allDefaults ? defaults : Stored();
        for (const auto& [name, value] : c.defaulted)
            for (const TSettingRow& row : SaverSettingsTable())
                if (std::string(row.Name) == name) row.Set(expected, value);
        for (const Field& f : Fields())
            EXPECT_EQ(Get(f, s), Get(f, expected)) << f.name;
        EXPECT_EQ(ReadKeyFile(), c.file) << "reading never rewrites the file";
    }
}

TEST_F(SaverSettingsTest, WithoutWritingAFirstRunKeepsTheDefaultsInMemoryOnly) {
    TSaverSettings s;
    LoadSettingsWithoutWriting(reg, s);
    const int expected[] = {1, 1, 1, 1, 256, 1, 1280, 1024, 24, 1190, 90, 70, 33023, 1, 1};
    for (std::size_t i = 0; i < Fields().size(); ++i)
        EXPECT_EQ(Get(Fields()[i], s), expected[i]) << Fields()[i].name;
    EXPECT_TRUE(std::filesystem::is_empty(home));

    // A stored key reads as LoadSettings reads it, and stays as it was.
    WriteKey(StoredLines());
    const std::string file = ReadKeyFile();
    TSaverSettings t = Before();
    LoadSettingsWithoutWriting(reg, t);
    TSaverSettings stored = Stored();
    for (const Field& f : Fields())
        EXPECT_EQ(Get(f, t), Get(f, stored)) << f.name;
    EXPECT_EQ(ReadKeyFile(), file);
}

} // namespace
