// The picture classes: reading BMP files (palette, run-length, both row orders) and JPEGs,
// copying between pictures and canvases, and what bad files do.
#include "support/picture_bytes.h"

#include "platform/resources/resources.h"
#include "platform/vcl/vcl_controls.h"
#include "platform/vcl/vcl_graphics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Expected colours for the pictures below; canvas reads are compared with these exact values, so
// no tolerance applies outside the JPEG tests.
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The write leaves the stream position at the end, so it is rewound to 0; otherwise the loader
// would start reading past the last byte.
void Load(TGraphic& picture, const std::vector<std::uint8_t>& bytes) {
    TMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int>(bytes.size()));
    stream.SetPosition(0);
    picture.LoadFromStream(&stream);
}

// Reads through the canvas rather than the scan lines, so palette indices come back as colours.
COLORREF Pixel(TBitmap& b, int x, int y) {
    return static_cast<COLORREF>(b.GetCanvas()->GetPixels(x, y));
}

// A 6 x 4 run-length picture using every command: runs, an odd absolute run (padded), a delta,
// end of line, and end of bitmap before the last row, which is left at index 0.
testpic::Bmp Rle8Sample() {
    testpic::Bmp b;
    b.width = 6;
    b.height = 4;
    // Compression 1 is the BMP standard's 8-bit run-length encoding, so the bytes below are
    // commands rather than rows, and the first row they fill is the bottom one.
    b.compression = 1;
    b.palette = {kWhite, kRed, kGreen, kBlue};
    // Traced: the absolute run leaves the cursor at x 3 of y 2; the delta of (2, 1) moves it to x
    // 5 one row up, y 1; end of line then goes to x 0 of y 0.
    b.bits = {
        3, 1, 3, 2,       // bottom row (y 3): 1 1 1 2 2 2
        0, 0,             // end of line
        0, 3, 3, 2, 1, 0, // absolute: 3 2 1, padded to a word
        0, 2, 2, 1,       // delta: 2 right, 1 up (to x 5 of y 1)
        1, 3,             // one pixel of 3 at (5, 1)
        0, 0,             // end of line: to the start of y 0
        0, 1,             // end of bitmap: the top row stays 0
    };
    return b;
}

TEST(BmpReader, RunLengthCommandsPlacePixelsFromTheBottom) {
    TBitmap bitmap;
    Load(bitmap, testpic::BmpFile(Rle8Sample()));
    ASSERT_EQ(bitmap.GetWidth(), 6);
    ASSERT_EQ(bitmap.GetHeight(), 4);
    EXPECT_EQ(bitmap.GetPixelFormat(), pf8bit);
    const auto* y3 = static_cast<const std::uint8_t*>(bitmap.GetScanLine(3));
    const auto* y2 = static_cast<const std::uint8_t*>(bitmap.GetScanLine(2));
    const auto* y1 = static_cast<const std::uint8_t*>(bitmap.GetScanLine(1));
    const auto* y0 = static_cast<const std::uint8_t*>(bitmap.GetScanLine(0));
    EXPECT_EQ(std::vector<int>(y3, y3 + 6), (std::vector<int>{1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(std::vector<int>(y2, y2 + 6), (std::vector<int>{3, 2, 1, 0, 0, 0}));
    EXPECT_EQ(std::vector<int>(y1, y1 + 6), (std::vector<int>{0, 0, 0, 0, 0, 3}));
    EXPECT_EQ(std::vector<int>(y0, y0 + 6), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    // Through the canvas the indices are colours.
    EXPECT_EQ(Pixel(bitmap, 0, 3), kRed);
    EXPECT_EQ(Pixel(bitmap, 5, 3), kGreen);
    EXPECT_EQ(Pixel(bitmap, 0, 2), kBlue);
    EXPECT_EQ(Pixel(bitmap, 0, 0), kWhite);
}

TEST(BmpReader, BottomUpAndTopDownRowsGiveTheSamePicture) {
    // 3 x 2 at 24 bits: rows of 9 bytes, padded to 12 in the file.
    const std::vector<std::vector<std::uint8_t>> rows = {
        {0, 0, 255, 0, 255, 0, 255, 0, 0}, // red green blue (B, G, R bytes)
        {255, 255, 255, 0, 0, 0, 10, 20, 30},
    };
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown);
        testpic::Bmp b;
        b.width = 3;
        b.height = 2;
        b.bitCount = 24;
        b.topDown = topDown;
        b.bits = testpic::StoreRows(rows, topDown);
        TBitmap bitmap;
        Load(bitmap, testpic::BmpFile(b));
        EXPECT_EQ(bitmap.GetPixelFormat(), pf24bit);
        EXPECT_EQ(Pixel(bitmap, 0, 0), kRed);
        EXPECT_EQ(Pixel(bitmap, 1, 0), kGreen);
        EXPECT_EQ(Pixel(bitmap, 2, 0), kBlue);
        EXPECT_EQ(Pixel(bitmap, 0, 1), kWhite);
        // The file's bytes 10, 20, 30 are in B, G, R order, so the colour is RGB(30, 20, 10).
        EXPECT_EQ(Pixel(bitmap, 2, 1), RGB(30, 20, 10));
    }
}

TEST(BmpReader, ReadsOneAndFourBitPalettesAndThirtyTwoBits) {
    testpic::Bmp one;
    one.width = 10;
    one.height = 1;
    one.bitCount = 1;
    one.palette = {kBlue, kRed};
    // Pixels are taken from the most significant bit first: 0xA0 gives 1 0 1 0 0 0 0 0 for x 0 to
    // 7, and 0x40 gives 0 then 1 for x 8 and 9; the ten bits need two bytes, padded to four.
    one.bits = {0xA0, 0x40, 0, 0}; // 1 0 1 0 0 0 0 0 | 0 1
    TBitmap a;
    Load(a, testpic::BmpFile(one));
    EXPECT_EQ(Pixel(a, 0, 0), kRed);
    EXPECT_EQ(Pixel(a, 1, 0), kBlue);
    EXPECT_EQ(Pixel(a, 2, 0), kRed);
    EXPECT_EQ(Pixel(a, 8, 0), kBlue);
    EXPECT_EQ(Pixel(a, 9, 0), kRed);

    testpic::Bmp four;
    four.width = 3;
    four.height = 1;
    four.bitCount = 4;
    four.palette = {kWhite, kRed, kGreen};
    // The high nibble comes first: 0x21 gives 2 then 1, and 0x00 gives 0 for the third pixel.
    four.bits = {0x21, 0x00, 0, 0}; // 2 1 0
    TBitmap b;
    Load(b, testpic::BmpFile(four));
    EXPECT_EQ(Pixel(b, 0, 0), kGreen);
    EXPECT_EQ(Pixel(b, 1, 0), kRed);
    EXPECT_EQ(Pixel(b, 2, 0), kWhite);

    testpic::Bmp full;
    full.width = 2;
    full.height = 1;
    full.bitCount = 32;
    // Each pixel is B, G, R and an unused byte: 0, 0, 255 is red and 30, 20, 10 is RGB(10, 20,
    // 30).
    full.bits = {0, 0, 255, 0, 30, 20, 10, 0};
    TBitmap c;
    Load(c, testpic::BmpFile(full));
    EXPECT_EQ(c.GetPixelFormat(), pf32bit);
    EXPECT_EQ(Pixel(c, 0, 0), kRed);
    EXPECT_EQ(Pixel(c, 1, 0), RGB(10, 20, 30));
}

TEST(BmpReader, BadFilesThrowAndLeaveTheBitmapAsItWas) {
    const std::vector<std::uint8_t> good = testpic::BmpFile(Rle8Sample());
    // edit overwrites bytes of the good file at a header offset of the BMP standard (0 signature,
    // 10 bits offset, 14 header size, 18 width, 26 planes, 30 compression); cut keeps only the
    // first n bytes.
    auto edit = [&](size_t at, std::vector<std::uint8_t> with) {
        std::vector<std::uint8_t> v = good;
        std::copy(with.begin(), with.end(), v.begin() + static_cast<long>(at));
        return v;
    };
    auto cut = [&](size_t n) { return std::vector<std::uint8_t>(good.begin(), good.begin() + n); };
    testpic::Bmp tall = Rle8Sample();
    tall.compression = 0;
    tall.width = 40000;
    testpic::Bmp huge = Rle8Sample();
    huge.compression = 0;
    huge.width = 30000;
    huge.height = 30000; // each side allowed, the product is not
    testpic::Bmp shortBits = Rle8Sample();
    shortBits.compression = 0;
    // Six 8-bit pixels pad to 8 bytes a row, so 4 rows need 32 bytes and only 8 are given.
    shortBits.bits.resize(8); // 4 rows of 8 bytes are needed
    testpic::Bmp deep = Rle8Sample();
    deep.compression = 0;
    deep.bitCount = 16;
    testpic::Bmp upsideRle = Rle8Sample();
    upsideRle.topDown = true;
    testpic::Bmp longTable = Rle8Sample();
    // Three hundred entries exceed the 256 that 8-bit indices can reach.
    longTable.palette.resize(300);
    testpic::Bmp openRun = Rle8Sample();
    // After the run of three 1s, the command 0, 5 asks for five literal bytes, but only 1 and 2
    // follow.
    openRun.bits = {3, 1, 0, 5, 1, 2}; // an absolute run of 5 with 2 bytes left
    testpic::Bmp noEnd = Rle8Sample();
    // One run and an end of line, then nothing: no end-of-bitmap command and rows left unfilled.
    noEnd.bits = {3, 1, 0, 0}; // stops after the first row

    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"not BM", edit(0, {'P', 'K'})},
        {"header cut", cut(20)},
        {"unknown header size", edit(14, {41, 0, 0, 0})},
        {"zero width", edit(18, {0, 0, 0, 0})},
        {"two planes", edit(26, {2, 0})},
        {"bits offset past the end", edit(10, {0xFF, 0xFF, 0, 0})},
        {"too wide", testpic::BmpFile(tall)},
        {"too many pixels", testpic::BmpFile(huge)},
        {"pixel data cut", testpic::BmpFile(shortBits)},
        {"16 bits", testpic::BmpFile(deep)},
        {"top-down run-length", testpic::BmpFile(upsideRle)},
        {"colour table too long", testpic::BmpFile(longTable)},
        {"absolute run cut", testpic::BmpFile(openRun)},
        {"runs end before the picture does", testpic::BmpFile(noEnd)},
        {"compression 2", edit(30, {2, 0, 0, 0})},
    };
    // Each case loads the good file first, so the width and the red pixel checked afterwards prove
    // a failed load leaves the earlier picture in place.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap bitmap;
        Load(bitmap, good);
        try {
            Load(bitmap, c.bytes);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            // rfind at position 0 checks that the message starts with the text, whatever detail
            // follows it.
            EXPECT_EQ(e.Message.rfind("Bitmap image is not valid", 0), 0u) << e.Message;
        }
        EXPECT_EQ(bitmap.GetWidth(), 6);
        EXPECT_EQ(Pixel(bitmap, 0, 3), kRed);
    }
}

TEST(BmpReader, LoadsResourcesAsPackedDibsOrFiles) {
    testpic::Bmp b;
    b.width = 2;
    b.height = 1;
    b.bitCount = 24;
    // Two 24-bit pixels, red then blue in B, G, R order, padded from 6 bytes to 8.
    b.bits = {0, 0, 255, 255, 0, 0, 0, 0};
    resources::Override("TEST_DIB", testpic::PackedDib(b));
    resources::Override("TEST_FILE", testpic::BmpFile(b));
    // The same picture is accepted both without a file header (packed DIB) and as a whole BMP
    // file.
    for (const char* name : {"TEST_DIB", "TEST_FILE"}) {
        SCOPED_TRACE(name);
        TBitmap bitmap;
        bitmap.LoadFromResourceName(HInstance, name);
        EXPECT_EQ(bitmap.GetWidth(), 2);
        EXPECT_EQ(Pixel(bitmap, 0, 0), kRed);
        EXPECT_EQ(Pixel(bitmap, 1, 0), kBlue);
    }
    // Clearing the override removes the resource, and loading it by name then throws with the name
    // in the message.
    resources::Override("TEST_DIB", std::nullopt);
    TBitmap bitmap;
    try {
        bitmap.LoadFromResourceName(HInstance, "TEST_DIB");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Resource TEST_DIB not found");
    }
}

COLORREF Quadrant(int x, int y) {
    static const COLORREF colours[4] = {RGB(200, 30, 40), RGB(20, 180, 60), RGB(30, 40, 220),
                                        RGB(240, 240, 20)};
    // Splits a 16 x 16 area into four 8 x 8 blocks; for example (9, 3) gives 0 * 2 + 1 = 1, the
    // green one. Both coordinates must stay below 16, hence the callers' y % 16.
    return colours[(y / 8) * 2 + x / 8];
}

// Per-channel comparison, since JPEG coding is lossy and exact equality cannot be expected.
bool Near(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

TEST(JpegImage, DecodesAProgressiveJpegThroughAPictureCarrier) {
    TJPEGImage stored;
    // The picture is 24 rows high, so rows 16 to 23 repeat the top two quadrants through y % 16.
    Load(stored, testpic::Jpeg(
                     16, 24, [](int x, int y) { return Quadrant(x, y % 16); }, true));
    EXPECT_TRUE(stored.GetProgressive());
    EXPECT_EQ(stored.GetWidth(), 16);
    EXPECT_EQ(stored.GetHeight(), 24);

    // As the scene does it: the carrier holds the JPEG, a TJPEGImage takes it over, decodes it,
    // and a bitmap receives the decoded picture.
    TImage carrier(nullptr);
    carrier.GetPicture()->SetGraphic(&stored);
    auto* jpeg = new TJPEGImage;
    jpeg->Assign(carrier.GetPicture());
    jpeg->DIBNeeded();
    TBitmap bitmap;
    bitmap.Assign(jpeg);
    // The JPEG is deleted before any pixel is checked, so the reads below can only come from the
    // bitmap's own copy.
    delete jpeg;

    ASSERT_EQ(bitmap.GetWidth(), 16);
    ASSERT_EQ(bitmap.GetHeight(), 24);
    EXPECT_EQ(bitmap.GetPixelFormat(), pf24bit);
    // Samples sit on both sides of every 8-pixel block border, where blurring between blocks would
    // show first.
    for (int y : {0, 7, 8, 15, 16, 23})
        for (int x : {0, 7, 8, 15})
            EXPECT_TRUE(Near(Pixel(bitmap, x, y), Quadrant(x, y % 16), 2))
                << x << "," << y << " " << std::hex << Pixel(bitmap, x, y);
}

TEST(JpegImage, CorruptDataThrowsLibjpegsMessage) {
    const std::vector<std::uint8_t> good = testpic::Jpeg(
        64, 64, [](int x, int y) { return RGB(x * 4, y * 4, x ^ y); }, true, 90);
    {
        TJPEGImage jpeg;
        // Half the file still holds a readable header, so loading succeeds and the error only
        // appears when the pixels are decoded.
        Load(jpeg, std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2));
        try {
            jpeg.DIBNeeded();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message.find("Premature end of JPEG file"), std::string::npos) << e.Message;
        }
        TBitmap bitmap;
        // Assigning from the broken JPEG also throws, and the bitmap stays empty rather than half
        // filled.
        EXPECT_THROW(bitmap.Assign(&jpeg), Exception);
        EXPECT_TRUE(bitmap.GetEmpty());
    }
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    } unreadable[] = {
        {"empty", {}, "Empty input file"},
        {"not a JPEG", {'B', 'M', 0, 0}, "Not a JPEG file"},
        {"header cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 40), "Premature end"},
    };
    // These inputs fail already while loading, and the JPEG is left empty.
    for (const auto& c : unreadable) {
        SCOPED_TRACE(c.name);
        TJPEGImage jpeg;
        try {
            Load(jpeg, c.bytes);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message.find(c.message), std::string::npos) << e.Message;
        }
        EXPECT_TRUE(jpeg.GetEmpty());
    }
}

TEST(Canvas, DrawStretchDrawAndCopyRectPlaceThePicture) {
    TBitmap picture;
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(2, 2);
    picture.GetCanvas()->SetPixels(0, 0, static_cast<TColor>(kRed));
    picture.GetCanvas()->SetPixels(1, 0, static_cast<TColor>(kGreen));
    picture.GetCanvas()->SetPixels(0, 1, static_cast<TColor>(kBlue));
    picture.GetCanvas()->SetPixels(1, 1, static_cast<TColor>(kWhite));

    TBitmap target;
    target.SetSize(6, 6);
    // The 2 x 2 picture covers (3, 4) to (4, 5); the pixel left of it stays black from the fresh
    // bitmap.
    target.GetCanvas()->Draw(3, 4, &picture);
    EXPECT_EQ(Pixel(target, 3, 4), kRed);
    EXPECT_EQ(Pixel(target, 4, 5), kWhite);
    EXPECT_EQ(Pixel(target, 2, 4), RGB(0, 0, 0));
    // Partly off the canvas: what is inside is drawn.
    target.GetCanvas()->Draw(5, -1, &picture);
    EXPECT_EQ(Pixel(target, 5, 0), kBlue);

    // Scaled from 2 x 2 to 4 x 4, each picture pixel covers a 2 x 2 block, which is why (1, 1),
    // (2, 1), (1, 2) and (3, 3) each fall in a different block.
    target.GetCanvas()->StretchDraw(Rect(0, 0, 4, 4), &picture);
    EXPECT_EQ(Pixel(target, 1, 1), kRed);
    EXPECT_EQ(Pixel(target, 2, 1), kGreen);
    EXPECT_EQ(Pixel(target, 1, 2), kBlue);
    EXPECT_EQ(Pixel(target, 3, 3), kWhite);

    TBitmap copy;
    copy.SetSize(1, 1);
    // Source (2, 1) lies in the green block of the stretched picture.
    copy.GetCanvas()->CopyRect(Rect(0, 0, 1, 1), target.GetCanvas(), Rect(2, 1, 3, 2));
    EXPECT_EQ(Pixel(copy, 0, 0), kGreen);

    TCanvas bare;
    // A canvas not attached to any picture refuses to draw.
    EXPECT_THROW(bare.Draw(0, 0, &picture), Exception);
}

TEST(Bitmap, AssignCopiesAndResizingKeepsWhatFits) {
    TBitmap a;
    Load(a, testpic::BmpFile(Rle8Sample()));
    TBitmap b;
    // Assign copies pixel format and palette as well as the pixels.
    b.Assign(&a);
    EXPECT_EQ(b.GetPixelFormat(), pf8bit);
    EXPECT_EQ(b.GetPalette(), a.GetPalette());
    a.SetSize(3, 3); // the copy is its own
    EXPECT_EQ(b.GetWidth(), 6);
    EXPECT_EQ(Pixel(b, 5, 3), kGreen);
    EXPECT_EQ(a.GetHeight(), 3);
    // Shrinking to 3 x 3 keeps the top rows, and (0, 2) held index 3, blue.
    EXPECT_EQ(Pixel(a, 0, 2), kBlue); // the rows that fit are kept
    b.SetPixelFormat(pf32bit);
    EXPECT_EQ(Pixel(b, 5, 3), kGreen);
    // Widening to 32 bits keeps the colours, but narrowing back to 8 bits throws.
    EXPECT_THROW(b.SetPixelFormat(pf8bit), Exception);
    TJPEGImage jpeg;
    EXPECT_THROW(jpeg.Assign(&b), Exception);
    // Assigning null empties the bitmap instead of throwing.
    b.Assign(nullptr);
    EXPECT_TRUE(b.GetEmpty());
}

// Counts its paints and marks one pixel, so a test can see both when and where it painted.
class PaintedControl : public TCustomControl {
  public:
    using TCustomControl::TCustomControl;
    int paints = 0;

  protected:
    void Paint() override {
        ++paints;
        GetCanvas()->SetPixels(1, 1, static_cast<TColor>(kRed));
    }
};

TEST(Controls, ACustomControlPaintsIntoPixelsOfItsSize) {
    PaintedControl control(nullptr);
    control.SetBounds(0, 0, 3, 2);
    // Setting the bounds marks the control for painting; the first Update paints and clears that
    // mark, so the second Update does nothing.
    EXPECT_TRUE(control.GetInvalid());
    control.Update();
    control.Update();
    EXPECT_EQ(control.paints, 1);
    EXPECT_EQ(static_cast<COLORREF>(control.GetCanvas()->GetPixels(1, 1)), kRed);
    // x 3 lies just past the 3-pixel width, so the read fails, showing the canvas is exactly the
    // control's size.
    EXPECT_EQ(GetPixel(control.GetCanvas()->GetHandle(), 3, 0), CLR_INVALID);
}

} // namespace
