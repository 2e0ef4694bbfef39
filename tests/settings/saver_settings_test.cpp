#include "private_config.h"

#include "platform/display/display.h"
#include "platform/backend/memory/memory_display.h"
#include "settings/SaverSettings.h"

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

// The fourteen values in the order the loader reads them, with their registry types.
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
const int kStored[] = {1, 1, 1, 1, 200, 0, 800, 600, 16, 700, 100, 80, 0x123456, 7};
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
    s.Gamma = s.ResHor = s.ResVert = s.ColorDepth = -5;
    s.clockX = s.clockY = s.clockRad = s.ColorClock = s.SetSpeed = -5;
    return s;
}

TEST_F(SaverSettingsTest, AFreshRecordIsAllZero) {
    TSaverSettings s;
    for (const Field& f : Fields())
        EXPECT_EQ(Get(f, s), 0) << f.name;
}

TEST_F(SaverSettingsTest, FirstRunTakesTheDefaultsAndWritesAllFourteenInOrder) {
    TSaverSettings s;
    LoadSettings(reg, s);
    const int expected[] = {1, 1, 1, 1, 256, 1, 1280, 1024, 24, 1190, 90, 70, 33023, 1};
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
    // No range is checked: 800x600x16 though the desktop lists no such mode, speed 7.
    EXPECT_EQ(s.ResHor, 800);
    EXPECT_EQ(s.SetSpeed, 7);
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
    for (std::size_t missing = 0; missing < Fields().size(); ++missing) {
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

TEST_F(SaverSettingsTest, WithoutWritingAFirstRunKeepsTheDefaultsInMemoryOnly) {
    TSaverSettings s;
    LoadSettingsWithoutWriting(reg, s);
    const int expected[] = {1, 1, 1, 1, 256, 1, 1280, 1024, 24, 1190, 90, 70, 33023, 1};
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
