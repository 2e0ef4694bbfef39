// The class library's pictures and drawing surface: TBitmap (a device-independent bitmap of 8
// bits with a palette, 16, 24 or 32 bits), TJPEGImage (libjpeg), TPicture (a holder of either),
// and TCanvas (drawing onto a device context: Draw, StretchDraw, CopyRect).
#pragma once

#include "gdi.h"
#include "platform/vcl/vcl_classes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace bmp {
struct Image;
}

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};
inline TRect Rect(int Left, int Top, int Right, int Bottom) {
    return {Left, Top, Right, Bottom};
}

using TCopyMode = DWORD;
constexpr TCopyMode cmSrcCopy = SRCCOPY;

class TCanvas;

// A picture that can draw itself onto a canvas.
class TGraphic : public TPersistent {
  public:
    virtual bool GetEmpty() const = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual void SetWidth(int Value) = 0;
    virtual void SetHeight(int Value) = 0;
    // Reads the picture from the stream's position to its end; throws when it cannot be read,
    // leaving the picture as it was.
    virtual void LoadFromStream(TStream* Stream) = 0;
    // A new, empty picture of the same class (the owner frees it).
    virtual TGraphic* NewEmpty() const = 0;
    const char* ClassName() const override { return "TGraphic"; }

  protected:
    friend class TCanvas;
    // Draws the picture scaled into Rect of the canvas.
    virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;
};

enum TPixelFormat {
    pfDevice,
    pf1bit,
    pf4bit,
    pf8bit,
    pf15bit,
    pf16bit,
    pf24bit,
    pf32bit,
    pfCustom
};

class TBitmap : public TGraphic {
  public:
    TBitmap();
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // Takes a TBitmap (a copy), a TPicture holding a picture, a TJPEGImage (decoded), or null
    // (empties the bitmap).
    void Assign(TPersistent* Source) override;
    // A BMP file (see bmp_reader.h for what is read).
    void LoadFromStream(TStream* Stream) override;
    // A bitmap built into the executable: a packed DIB or a whole BMP file.
    void LoadFromResourceName(HINSTANCE Instance, const AnsiString& ResName);

    bool GetEmpty() const override { return FWidth == 0 || FHeight == 0; }
    int GetWidth() const override { return FWidth; }
    int GetHeight() const override { return FHeight; }
    // Resizing keeps the pixels that still fit; new pixels are black (index 0 in a palette bitmap).
    void SetWidth(int Value) override { SetSize(Value, FHeight); }
    void SetHeight(int Value) override { SetSize(FWidth, Value); }
    void SetSize(int AWidth, int AHeight);
    // pfDevice is the desktop's 32 bits. Converting keeps the colours; a bitmap with pixels cannot
    // be converted to a palette, and 1, 4 and 15 bits are not offered (both throw).
    TPixelFormat GetPixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TPixelFormat Value);
    // The colour table of an 8-bit bitmap, 0x00BBGGRR.
    const std::vector<COLORREF>& GetPalette() const { return FPalette; }
    // The first byte of row Row (rows top-down, each a multiple of 4 bytes).
    void* GetScanLine(int Row);
    // A canvas drawing into the bitmap's pixels.
    TCanvas* GetCanvas();

    TGraphic* NewEmpty() const override { return new TBitmap; }
    const char* ClassName() const override { return "TBitmap"; }

  protected:
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;

  private:
    friend class TJPEGImage;
    void TakeImage(bmp::Image&& image);
    void TakePixels(int width, int height, int bitsPerPixel, int pitch,
                    std::vector<std::uint8_t>&& pixels, std::vector<COLORREF>&& palette,
                    TPixelFormat format);
    // The bitmap's own device context (vcl_bitmap_dc.cpp, or the Windows side's), kept in step
    // with the pixels: SyncHandle after FBits was replaced, PullPixels before FBits is read where
    // the context keeps pixels of its own (a DIB section), which drawing may have changed.
    HDC Handle();
    void SyncHandle();
    void PullPixels();
    COLORREF ColorOfRaw(DWORD raw) const;

    int FWidth = 0;
    int FHeight = 0;
    int FBitsPerPixel = 32;
    int FPitch = 0;
    TPixelFormat FPixelFormat = pfDevice;
    std::vector<std::uint8_t> FBits; // with room for a 32-bit read at the last pixel
    std::vector<COLORREF> FPalette;
    HDC FHandle = nullptr;
    // Windows: the DIB section selected into FHandle and its pixels; FBits was written through a
    // scan line since they were last copied there.
    HGDIOBJ FSection = nullptr;
    void* FSectionBits = nullptr;
    bool FPushPending = false;
    std::unique_ptr<TCanvas> FCanvas;
};

class TJPEGImage : public TGraphic {
  public:
    TJPEGImage();
    ~TJPEGImage() override;
    TJPEGImage(const TJPEGImage&) = delete;
    TJPEGImage& operator=(const TJPEGImage&) = delete;

    // Takes a TJPEGImage (shares its compressed data), a TPicture holding one, or null.
    void Assign(TPersistent* Source) override;
    // Keeps the compressed data and reads the size; throws when it is not a JPEG.
    void LoadFromStream(TStream* Stream) override;
    // Decodes now, if not done yet; throws with libjpeg's message when the data is corrupt.
    void DIBNeeded();
    bool GetProgressive() const { return FProgressive; }

    bool GetEmpty() const override { return !FData; }
    int GetWidth() const override { return FWidth; }
    int GetHeight() const override { return FHeight; }
    // A JPEG is as large as its picture: setting a size does nothing.
    void SetWidth(int) override {}
    void SetHeight(int) override {}

    TGraphic* NewEmpty() const override { return new TJPEGImage; }
    const char* ClassName() const override { return "TJPEGImage"; }

  protected:
    void AssignTo(TPersistent* Dest) override; // to a TBitmap: the decoded picture
    void Draw(TCanvas* ACanvas, const TRect& Rect) override;

  private:
    std::shared_ptr<const std::vector<std::uint8_t>> FData;
    int FWidth = 0;
    int FHeight = 0;
    bool FProgressive = false;
    std::unique_ptr<TBitmap> FBitmap; // the decoded picture, once DIBNeeded ran
};

// Holds one picture of any class (the carrier of a picture on a form).
class TPicture : public TPersistent {
  public:
    TPicture();
    ~TPicture() override;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // The picture held, or null.
    TGraphic* GetGraphic() const { return FGraphic.get(); }
    // Holds a copy of Value (null empties the holder).
    void SetGraphic(TGraphic* Value);
    // The picture as a bitmap; a picture of another class is replaced by an empty bitmap first.
    TBitmap* GetBitmap();
    int GetWidth() const { return FGraphic ? FGraphic->GetWidth() : 0; }
    int GetHeight() const { return FGraphic ? FGraphic->GetHeight() : 0; }

    void Assign(TPersistent* Source) override;
    const char* ClassName() const override { return "TPicture"; }

  protected:
    void AssignTo(TPersistent* Dest) override;

  private:
    std::unique_ptr<TGraphic> FGraphic;
};

class TCanvas : public TPersistent {
  public:
    TCanvas() = default;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // The device context drawn on. Reading it without one throws "Canvas does not allow drawing".
    HDC GetHandle() const;
    void SetHandle(HDC Value) { FHandle = Value; }
    bool HandleAllocated() const { return FHandle != nullptr; }

    // Draws Graphic at its natural size with its top-left corner at (X, Y).
    void Draw(int X, int Y, TGraphic* Graphic);
    // Draws Graphic scaled into Rect.
    void StretchDraw(const TRect& Rect, TGraphic* Graphic);
    // Copies Source of Canvas into Dest of this canvas (stretching when the sizes differ).
    void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
    TColor GetPixels(int X, int Y) const;
    void SetPixels(int X, int Y, TColor Value);

    TCopyMode CopyMode = cmSrcCopy;
    const char* ClassName() const override { return "TCanvas"; }

  private:
    HDC FHandle = nullptr;
};
