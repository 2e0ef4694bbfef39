/*
 * Holds, loads, converts and draws pictures. TBitmap keeps its rows top-down, each padded to 4
 * bytes, with 4 spare bytes at the end, and every change to its pixels goes through TakePixels,
 * which re-points the device context. TJPEGImage keeps the compressed bytes and decodes them into
 * a 24-bit TBitmap only when it is drawn or assigned to a bitmap. TPicture owns its own copy of
 * any graphic it is given. TCanvas wraps a device context and throws when it has none.
 */
#include "platform/vcl/vcl_graphics.h"

#include "platform/codecs/bmp_reader.h"
#include "platform/codecs/jpeg_reader.h"
#include "platform/pixels/pixel_format.h"

#include <algorithm>
#include <cstring>

namespace {

// 0 marks a format the bitmap cannot store, which SetPixelFormat rejects. Otherwise bytes per
// pixel is this value divided by 8.
int BitsOf(TPixelFormat format) {
    switch (format) {
    case pf8bit:
        return 8;
    case pf16bit:
        return 16;
    case pf24bit:
        return 24;
    case pf32bit:
    case pfDevice:
        return 32;
    default:
        return 0;
    }
}

// Rows round up to 4 bytes: width 3 at 24 bits is 9 bytes, and (9 + 3) & ~3 = 12. The 64-bit
// product keeps the multiply from overflowing int.
int PitchOf(int width, int bitsPerPixel) {
    return static_cast<int>((std::int64_t{width} * (bitsPerPixel / 8) + 3) & ~std::int64_t{3});
}

// Pixel memory of a bitmap: rows top-down, plus room for a 32-bit read at the last pixel.
std::vector<std::uint8_t> NewBits(int pitch, int height) {
    // The buffer is zero-filled, so a grown or reformatted bitmap starts with all-zero pixel
    // values.
    return std::vector<std::uint8_t>(static_cast<size_t>(pitch) * static_cast<size_t>(height) + 4,
                                     0);
}

} // namespace

// ---- TBitmap ------------------------------------------------------------------------------------

TBitmap::TBitmap() = default;

void TBitmap::Assign(TPersistent* Source) {
    if (Source == this) return;
    if (!Source) {
        // Assigning nil empties the bitmap and resets it to 32 bits with no palette.
        TakePixels(0, 0, 32, 0, {}, {}, pfDevice);
        return;
    }
    if (auto* other = dynamic_cast<TBitmap*>(Source)) {
        // Brings the source's stored pixels up to date before they are copied.
        other->PullPixels();
        // The data is copied, not moved, so the source keeps its pixels and palette.
        std::vector<std::uint8_t> bits = other->FBits;
        std::vector<COLORREF> palette = other->FPalette;
        TakePixels(other->FWidth, other->FHeight, other->FBitsPerPixel, other->FPitch,
                   std::move(bits), std::move(palette), other->FPixelFormat);
        return;
    }
    TGraphic::Assign(Source);
}

void TBitmap::LoadFromStream(TStream* Stream) {
    // Everything from the current position to the end of the stream goes to the BMP reader. A
    // short read throws "Stream read error" before any decoding.
    const std::vector<std::uint8_t> bytes = Stream->ReadRest();
    bmp::Image image;
    std::string error;
    if (!bmp::ReadFile(bytes, image, error)) throw Exception("Bitmap image is not valid: " + error);
    TakeImage(std::move(image));
}

void TBitmap::TakeImage(bmp::Image&& image) {
    // Any depth other than 8 or 24 is recorded as pf32bit, while FBitsPerPixel keeps the image's
    // own depth.
    const TPixelFormat format = image.bitsPerPixel == 8    ? pf8bit
                                : image.bitsPerPixel == 24 ? pf24bit
                                                           : pf32bit;
    // Adds the same 4 spare bytes as NewBits, so a 32-bit read at the last pixel stays inside the
    // buffer.
    image.pixels.resize(image.pixels.size() + 4, 0);
    TakePixels(image.width, image.height, image.bitsPerPixel, image.pitch, std::move(image.pixels),
               std::move(image.palette), format);
}

void TBitmap::TakePixels(int width, int height, int bitsPerPixel, int pitch,
                         std::vector<std::uint8_t>&& pixels, std::vector<COLORREF>&& palette,
                         TPixelFormat format) {
    FWidth = width;
    FHeight = height;
    FBitsPerPixel = bitsPerPixel;
    FPitch = pitch;
    FBits = std::move(pixels);
    FPalette = std::move(palette);
    FPixelFormat = format;
    // FBits now owns a different buffer, so the device context, if there is one, is pointed at it
    // again.
    SyncHandle();
}

void TBitmap::SetSize(int AWidth, int AHeight) {
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    // An unchanged size returns before any work and leaves the pixels untouched.
    if (AWidth == FWidth && AHeight == FHeight) return;
    PullPixels();
    // The BMP reader's limits apply here too, so resizing cannot make a bitmap larger than loading
    // would accept.
    if (std::int64_t{AWidth} > bmp::kMaxSide || std::int64_t{AHeight} > bmp::kMaxSide ||
        std::int64_t{AWidth} * AHeight > bmp::kMaxPixels)
        throw Exception("Out of system resources");
    const int pitch = PitchOf(AWidth, FBitsPerPixel);
    std::vector<std::uint8_t> bits = NewBits(pitch, AHeight);
    // The overlapping top-left area is kept row by row, and the rest of a grown bitmap stays zero.
    // Example: shrinking a 24-bit bitmap from 10 to 4 wide copies 12 bytes per row.
    const size_t keep = static_cast<size_t>(std::min(AWidth, FWidth)) * (FBitsPerPixel / 8);
    for (int y = 0; y < std::min(AHeight, FHeight); ++y)
        std::memcpy(bits.data() + static_cast<size_t>(y) * pitch,
                    FBits.data() + static_cast<size_t>(y) * FPitch, keep);
    // The palette is kept so that 8-bit pixel values keep their colours.
    std::vector<COLORREF> palette = FPalette;
    TakePixels(AWidth, AHeight, FBitsPerPixel, pitch, std::move(bits), std::move(palette),
               FPixelFormat);
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
    const int bits = BitsOf(Value);
    if (bits == 0) throw Exception("Unsupported pixel format");
    // An unchanged depth or an empty bitmap needs no conversion: at a new depth the buffer is
    // simply remade zeroed, and only an 8-bit bitmap keeps its palette.
    if (bits == FBitsPerPixel || GetEmpty()) {
        if (bits != FBitsPerPixel) {
            FBitsPerPixel = bits;
            FPitch = PitchOf(FWidth, bits);
            FBits = NewBits(FPitch, FHeight);
            if (bits != 8) FPalette.clear();
        }
        FPixelFormat = Value;
        SyncHandle();
        return;
    }
    // No palette is built for a conversion, so a non-empty bitmap cannot become 8-bit.
    if (bits == 8) throw Exception("Cannot convert a bitmap to a palette bitmap");
    PullPixels();
    // Each stored value through its colour into the new format.
    const int pitch = PitchOf(FWidth, bits);
    std::vector<std::uint8_t> converted = NewBits(pitch, FHeight);
    for (int y = 0; y < FHeight; ++y) {
        const std::uint8_t* s = FBits.data() + static_cast<size_t>(y) * FPitch;
        std::uint8_t* d = converted.data() + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < FWidth; ++x) {
            // Each pixel goes from its raw value to a COLORREF (through the palette at 8 bits) and
            // then to the target depth. This is how an 8-bit bitmap becomes true colour.
            const COLORREF c = ColorOfRaw(pixfmt::Read(s + x * (FBitsPerPixel / 8), FBitsPerPixel));
            pixfmt::Write(d + x * (bits / 8), bits, pixfmt::FromColorRef(c, bits));
        }
    }
    // The result has no palette, because the 8-bit target was ruled out above.
    TakePixels(FWidth, FHeight, bits, pitch, std::move(converted), {}, Value);
}

void* TBitmap::GetScanLine(int Row) {
    // Rows are stored top-down, so row 0 is the top of the picture.
    if (Row < 0 || Row >= FHeight) throw Exception("Scan line index out of range");
    PullPixels();
    // The caller may write through the row: the device context takes the pixels over again
    // before it is next used.
    FPushPending = true;
    return FBits.data() + static_cast<size_t>(Row) * FPitch;
}

COLORREF TBitmap::ColorOfRaw(DWORD raw) const {
    if (FBitsPerPixel != 8) return pixfmt::ToColorRef(raw, FBitsPerPixel);
    // A value past the end of the palette reads as black rather than out of bounds.
    return raw < FPalette.size() ? FPalette[raw] : RGB(0, 0, 0);
}

TCanvas* TBitmap::GetCanvas() {
    // The canvas is made once but re-attached on every call; the first call also creates the
    // device context through Handle.
    if (!FCanvas) FCanvas = std::make_unique<TCanvas>();
    FCanvas->SetHandle(Handle());
    return FCanvas.get();
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
    if (GetEmpty()) return;
    HDC dc = ACanvas->GetHandle();
    // Onto a palette device with fewer colours than the picture, averaging looks best; otherwise
    // pixels are taken as they are.
    const int deviceBits = GetDeviceCaps(dc, BITSPIXEL);
    // Example: an 8-bit device drawing a 24-bit bitmap gets HALFTONE, while a 32-bit device always
    // gets COLORONCOLOR.
    SetStretchBltMode(dc, deviceBits <= 8 && deviceBits < FBitsPerPixel ? HALFTONE : COLORONCOLOR);
    // The whole bitmap is stretched into Rect with the canvas's CopyMode.
    StretchBlt(dc, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), Handle(), 0, 0, FWidth,
               FHeight, ACanvas->CopyMode);
}

// ---- TJPEGImage ---------------------------------------------------------------------------------

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::Assign(TPersistent* Source) {
    if (Source == this) return;
    if (!Source) {
        // Assigning nil drops the compressed data, the header values and any decoded bitmap.
        FData.reset();
        FWidth = FHeight = 0;
        FProgressive = false;
        FBitmap.reset();
        return;
    }
    if (auto* other = dynamic_cast<TJPEGImage*>(Source)) {
        // The compressed bytes are shared through the pointer rather than duplicated. The decoded
        // bitmap is dropped, so this image decodes its own when needed.
        FData = other->FData;
        FWidth = other->FWidth;
        FHeight = other->FHeight;
        FProgressive = other->FProgressive;
        FBitmap.reset();
        return;
    }
    TGraphic::Assign(Source);
}

void TJPEGImage::AssignTo(TPersistent* Dest) {
    if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
        // A JPEG with no data leaves FBitmap null, so the destination is emptied instead.
        DIBNeeded();
        if (FBitmap)
            bitmap->Assign(FBitmap.get());
        else
            bitmap->Assign(nullptr);
        return;
    }
    TGraphic::AssignTo(Dest);
}

void TJPEGImage::LoadFromStream(TStream* Stream) {
    // Only the header is parsed at load time. The fields are set after ReadInfo succeeds, so a bad
    // stream throws and leaves the previous image in place.
    auto data = std::make_shared<std::vector<std::uint8_t>>(Stream->ReadRest());
    jpeg::Info info;
    std::string error;
    if (!jpeg::ReadInfo(*data, info, error)) throw Exception("JPEG error: " + error);
    FData = std::move(data);
    FWidth = info.width;
    FHeight = info.height;
    FProgressive = info.progressive;
    FBitmap.reset();
}

void TJPEGImage::DIBNeeded() {
    // Decoding happens at most once per loaded data; Assign and LoadFromStream reset FBitmap to
    // force a new decode.
    if (FBitmap || !FData) return;
    jpeg::Image image;
    std::string error;
    if (!jpeg::Read(*FData, image, error)) throw Exception("JPEG error: " + error);
    auto bitmap = std::make_unique<TBitmap>();
    // Adds the same 4 spare bytes that TBitmap's buffers carry.
    image.pixels.resize(image.pixels.size() + 4, 0);
    bitmap->TakePixels(image.width, image.height, 24, image.pitch, std::move(image.pixels), {},
                       pf24bit);
    FBitmap = std::move(bitmap);
}

void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
    DIBNeeded();
    // The decoded bitmap draws itself, choosing its own stretch mode.
    if (FBitmap) ACanvas->StretchDraw(Rect, FBitmap.get());
}

// ---- TPicture -----------------------------------------------------------------------------------

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::SetGraphic(TGraphic* Value) {
    // Setting the graphic already held does nothing. Any other graphic is copied, so the picture
    // never shares the caller's object.
    if (Value == FGraphic.get()) return;
    if (!Value) {
        FGraphic.reset();
        return;
    }
    // NewEmpty gives an empty graphic of Value's class and Assign fills it. If Assign throws, the
    // old graphic stays in place.
    std::unique_ptr<TGraphic> copy(Value->NewEmpty());
    copy->Assign(Value);
    FGraphic = std::move(copy);
}

TBitmap* TPicture::GetBitmap() {
    // If the picture holds another kind of graphic, or none, it is replaced by an empty bitmap, so
    // a held JPEG is discarded.
    if (auto* bitmap = dynamic_cast<TBitmap*>(FGraphic.get())) return bitmap;
    FGraphic = std::make_unique<TBitmap>();
    return static_cast<TBitmap*>(FGraphic.get());
}

void TPicture::Assign(TPersistent* Source) {
    if (!Source) {
        SetGraphic(nullptr);
    } else if (auto* picture = dynamic_cast<TPicture*>(Source)) {
        // Goes through SetGraphic, so this picture gets its own copy of the other's graphic.
        SetGraphic(picture->GetGraphic());
    } else if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
        SetGraphic(graphic);
    } else {
        // Any other source takes the base path, which asks Source's AssignTo.
        TPersistent::Assign(Source);
    }
}

void TPicture::AssignTo(TPersistent* Dest) {
    // A picture passes its graphic on to the destination. An empty picture falls to the base,
    // which throws the destination's assign error.
    if (FGraphic) {
        Dest->Assign(FGraphic.get());
        return;
    }
    TPersistent::AssignTo(Dest);
}

// ---- TCanvas ------------------------------------------------------------------------------------

HDC TCanvas::GetHandle() const {
    // A canvas without a device context throws on every drawing call instead of passing a null
    // handle on.
    if (!FHandle) throw Exception("Canvas does not allow drawing");
    return FHandle;
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
    // A null or empty graphic draws nothing. Otherwise the graphic is drawn at its own size with
    // its top-left corner at X, Y.
    if (!Graphic || Graphic->GetEmpty()) return;
    Graphic->Draw(this, Rect(X, Y, X + Graphic->GetWidth(), Y + Graphic->GetHeight()));
}

void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic) {
    if (!Graphic || Graphic->GetEmpty()) return;
    Graphic->Draw(this, Rect);
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
    // The two rectangles may differ in size; StretchBlt scales Source onto Dest using this
    // canvas's CopyMode.
    StretchBlt(GetHandle(), Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Canvas->GetHandle(),
               Source.Left, Source.Top, Source.Width(), Source.Height(), CopyMode);
}

TColor TCanvas::GetPixels(int X, int Y) const {
    // TColor and COLORREF both use the 0x00BBGGRR layout, so the cast keeps the colour.
    return static_cast<TColor>(GetPixel(GetHandle(), X, Y));
}

void TCanvas::SetPixels(int X, int Y, TColor Value) {
    SetPixel(GetHandle(), X, Y, static_cast<COLORREF>(Value));
}
