// The DirectDraw 7 subset the display components use, over software surfaces in memory.
// Names, fields, flags and result codes are DirectDraw's own, so the components read as they
// would against the real interface. The primary surface hands every flipped frame to a presenter
// (see display.h).
#pragma once

#include "wintypes.h"

// ---- result codes -------------------------------------------------------------------------
// DirectDraw's own failures are documented by their number in facility 0x876; each constant is
// checked against that number, so a slip in a hex digit cannot compile.
constexpr HRESULT MAKE_DDHRESULT(unsigned code) {
    // The code goes into the low bits under facility 0x876 with the failure bit set, so the result
    // is negative like any failing HRESULT: 450 is 0x1C2 and gives 0x887601C2, the value of
    // DDERR_SURFACELOST.
    return static_cast<HRESULT>(0x88760000u | code);
}

// Success is zero; the enumeration results are what a mode or device callback returns, 1 to go on
// and 0 to stop, so DDENUMRET_CANCEL equals DD_OK in value.
constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDENUMRET_OK = 1;
constexpr HRESULT DDENUMRET_CANCEL = 0;
// These four failures reuse general COM codes rather than facility 0x876, so each is pinned to its
// raw value instead of to MAKE_DDHRESULT.
constexpr HRESULT DDERR_GENERIC = E_FAIL;
static_assert(DDERR_GENERIC == static_cast<HRESULT>(0x80004005u));
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
static_assert(DDERR_INVALIDPARAMS == static_cast<HRESULT>(0x80070057u));
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
static_assert(DDERR_OUTOFMEMORY == static_cast<HRESULT>(0x8007000Eu));
constexpr HRESULT DDERR_UNSUPPORTED = E_NOTIMPL;
static_assert(DDERR_UNSUPPORTED == static_cast<HRESULT>(0x80004001u));
constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2u);
static_assert(DDERR_SURFACELOST == MAKE_DDHRESULT(450));
// Worked check: 0x21C is 2*256 + 16 + 12 = 540, the number in the assertion below.
constexpr HRESULT DDERR_WASSTILLDRAWING = static_cast<HRESULT>(0x8876021Cu);
static_assert(DDERR_WASSTILLDRAWING == MAKE_DDHRESULT(540));
constexpr HRESULT DDERR_IMPLICITLYCREATED = static_cast<HRESULT>(0x8876024Cu);
static_assert(DDERR_IMPLICITLYCREATED == MAKE_DDHRESULT(588));
constexpr HRESULT DDERR_INCOMPATIBLEPRIMARY = static_cast<HRESULT>(0x8876005Fu);
static_assert(DDERR_INCOMPATIBLEPRIMARY == MAKE_DDHRESULT(95));
constexpr HRESULT DDERR_INVALIDOBJECT = static_cast<HRESULT>(0x88760082u);
static_assert(DDERR_INVALIDOBJECT == MAKE_DDHRESULT(130));
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = static_cast<HRESULT>(0x887600E1u);
static_assert(DDERR_NOEXCLUSIVEMODE == MAKE_DDHRESULT(225));
constexpr HRESULT DDERR_WRONGMODE = static_cast<HRESULT>(0x8876024Bu);
static_assert(DDERR_WRONGMODE == MAKE_DDHRESULT(587));
constexpr HRESULT DDERR_INVALIDMODE = static_cast<HRESULT>(0x88760078u);
static_assert(DDERR_INVALIDMODE == MAKE_DDHRESULT(120));
constexpr HRESULT DDERR_INVALIDRECT = static_cast<HRESULT>(0x88760096u);
static_assert(DDERR_INVALIDRECT == MAKE_DDHRESULT(150));
constexpr HRESULT DDERR_NOTFOUND = static_cast<HRESULT>(0x887600FFu);
static_assert(DDERR_NOTFOUND == MAKE_DDHRESULT(255));
constexpr HRESULT DDERR_NOTLOCKED = static_cast<HRESULT>(0x88760248u);
static_assert(DDERR_NOTLOCKED == MAKE_DDHRESULT(584));
constexpr HRESULT DDERR_SURFACEBUSY = static_cast<HRESULT>(0x887601AEu);
static_assert(DDERR_SURFACEBUSY == MAKE_DDHRESULT(430));
constexpr HRESULT DDERR_NOCOLORKEY = static_cast<HRESULT>(0x887600D7u);
static_assert(DDERR_NOCOLORKEY == MAKE_DDHRESULT(215));
constexpr HRESULT DDERR_DCALREADYCREATED = static_cast<HRESULT>(0x8876026Cu);
static_assert(DDERR_DCALREADYCREATED == MAKE_DDHRESULT(620));
constexpr HRESULT DDERR_NODC = static_cast<HRESULT>(0x8876024Au);
static_assert(DDERR_NODC == MAKE_DDHRESULT(586));
constexpr HRESULT DDERR_NODIRECTDRAWHW = static_cast<HRESULT>(0x88760233u);
static_assert(DDERR_NODIRECTDRAWHW == MAKE_DDHRESULT(563));

// ---- flags ----------------------------------------------------------------------------------
constexpr DWORD DDSCL_FULLSCREEN = 0x1;
// The cooperative-level bits, DDSCL_FULLSCREEN included, are distinct powers of two combined with
// OR; DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN is 0x11.
constexpr DWORD DDSCL_ALLOWREBOOT = 0x2;
constexpr DWORD DDSCL_NORMAL = 0x8;
constexpr DWORD DDSCL_EXCLUSIVE = 0x10;
constexpr DWORD DDSCL_ALLOWMODEX = 0x40;

// These bits go into a surface description's dwFlags and mark which of its fields carry values;
// asking for a back-buffer count alongside caps sets DDSD_CAPS | DDSD_BACKBUFFERCOUNT, 0x21.
constexpr DWORD DDSD_CAPS = 0x1;
constexpr DWORD DDSD_HEIGHT = 0x2;
constexpr DWORD DDSD_WIDTH = 0x4;
constexpr DWORD DDSD_PITCH = 0x8;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x20;
constexpr DWORD DDSD_LPSURFACE = 0x800;
constexpr DWORD DDSD_PIXELFORMAT = 0x1000;

// Bits of ddsCaps.dwCaps; a flipping primary chain combines DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP
// | DDSCAPS_COMPLEX, 0x218.
constexpr DWORD DDSCAPS_BACKBUFFER = 0x4;
constexpr DWORD DDSCAPS_COMPLEX = 0x8;
constexpr DWORD DDSCAPS_FLIP = 0x10;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x20;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;

// Bits of ddpfPixelFormat.dwFlags: with DDPF_RGB the bit count and masks describe a pixel, with
// DDPF_PALETTEINDEXED8 each pixel is a one-byte palette index.
constexpr DWORD DDPF_RGB = 0x40;
constexpr DWORD DDPF_PALETTEINDEXED8 = 0x20;

constexpr DWORD DDBLT_COLORFILL = 0x400;
constexpr DWORD DDBLT_WAIT = 0x1000000;
// The trans argument of BltFast: zero copies every pixel, the key bits skip pixels matching the
// source's or destination's colour key, and DDBLTFAST_WAIT may be ORed with either.
constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x0;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x1;
constexpr DWORD DDBLTFAST_DESTCOLORKEY = 0x2;
constexpr DWORD DDBLTFAST_WAIT = 0x10;

constexpr DWORD DDFLIP_WAIT = 0x1;

constexpr DWORD DDCKEY_SRCBLT = 0x8;

constexpr DWORD DDLOCK_WAIT = 0x1;
constexpr DWORD DDLOCK_READONLY = 0x10;

constexpr DWORD DDENUM_ATTACHEDSECONDARYDEVICES = 0x1;

// Bit of DDCAPS.dwCaps2 telling whether the primary surface takes a gamma ramp through
// IDirectDrawGammaControl.
constexpr DWORD DDCAPS2_PRIMARYGAMMA = 0x20000;

// ---- structures -----------------------------------------------------------------------------
struct DDCOLORKEY {
    // A range of colours in the surface's pixel format; equal low and high values key exactly one
    // colour.
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
};
using LPDDCOLORKEY = DDCOLORKEY*;

struct DDPIXELFORMAT {
    // The caller sets dwSize to the structure's size, as in each record here that has one; a
    // 32-bit RGB format has dwRGBBitCount 32 and a red mask such as 0x00FF0000.
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
};

struct DDSCAPS {
    DWORD dwCaps;
};

// The four-word capabilities of the version-7 description and GetAttachedSurface; dwCaps takes the
// same DDSCAPS_* bits.
struct DDSCAPS2 {
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCaps3;
    DWORD dwCaps4;
};
using LPDDSCAPS2 = DDSCAPS2*;

// The older description, used by the callback of IDirectDraw::EnumDisplayModes; it matches
// DDSURFACEDESC2 up to ddsCaps, one word here and four there, and lacks dwTextureStage.
struct DDSURFACEDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    // Bytes from one row to the next, which may exceed width times bytes per pixel; a 640-pixel
    // row of 32 bits needs at least 2560.
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD dwRefreshRate;
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    // Set by Lock to the first pixel of the locked area, usable until the matching Unlock.
    LPVOID lpSurface;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
};
using LPDDSURFACEDESC = DDSURFACEDESC*;

struct DDSURFACEDESC2 {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD dwRefreshRate;
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    LPVOID lpSurface;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
    DWORD dwTextureStage;
};
using LPDDSURFACEDESC2 = DDSURFACEDESC2*;

// dwSize is set by the caller; DDBLT_COLORFILL takes its colour from dwFillColor, written in the
// destination's pixel format.
struct DDBLTFX {
    DWORD dwSize;
    DWORD dwDDFX;
    DWORD dwROP;
    DWORD dwDDROP;
    DWORD dwRotationAngle;
    DWORD dwZBufferOpCode;
    DWORD dwZBufferLow;
    DWORD dwZBufferHigh;
    DWORD dwZBufferBaseDest;
    DWORD dwZDestConstBitDepth;
    DWORD dwZDestConst;
    DWORD dwZSrcConstBitDepth;
    DWORD dwZSrcConst;
    DWORD dwAlphaEdgeBlendBitDepth;
    DWORD dwAlphaEdgeBlend;
    DWORD dwReserved;
    DWORD dwAlphaDestConstBitDepth;
    DWORD dwAlphaDestConst;
    DWORD dwAlphaSrcConstBitDepth;
    DWORD dwAlphaSrcConst;
    DWORD dwFillColor;
    DDCOLORKEY ddckDestColorkey;
    DDCOLORKEY ddckSrcColorkey;
};
using LPDDBLTFX = DDBLTFX*;

// The driver capabilities record. Only the fields the callers read are named; the rest of the
// record is kept so that its size matches what callers expect to zero and pass.
struct DDCAPS {
    // With 4-byte DWORDs the record is 8 named words plus 87 reserved, 95 words or 380 bytes, the
    // size a caller writes into dwSize.
    DWORD dwSize;
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCKeyCaps;
    DWORD dwFXCaps;
    DWORD dwFXAlphaCaps;
    DWORD dwPalCaps;
    DWORD dwSVCaps;
    DWORD dwReserved[87];
};
using LPDDCAPS = DDCAPS*;

struct DDGAMMARAMP {
    // 256 entries per channel, indexed by the input level, each a 16-bit output level; an identity
    // ramp has entry i equal to i * 257, so 255 maps to 65535.
    WORD red[256];
    WORD green[256];
    WORD blue[256];
};
using LPDDGAMMARAMP = DDGAMMARAMP*;

// ---- interface identifiers ------------------------------------------------------------------
inline constexpr GUID IID_IDirectDraw = {
    0x6C14DB80, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
// Identifiers passed to QueryInterface to obtain the interface of the same name.
inline constexpr GUID IID_IDirectDraw7 = {
    0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};
inline constexpr GUID IID_IDirectDrawSurface7 = {
    0x06675A80, 0x3B9B, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};
inline constexpr GUID IID_IDirectDrawGammaControl = {
    0x69C11C3E, 0xB46B, 0x11D1, {0xAD, 0x7A, 0x00, 0xC0, 0x4F, 0xC2, 0x9B, 0x4E}};

// ---- interfaces -----------------------------------------------------------------------------
struct IDirectDrawSurface7;
using LPDIRECTDRAWSURFACE7 = IDirectDrawSurface7*;

using LPDDENUMMODESCALLBACK = HRESULT(CALLBACK*)(LPDDSURFACEDESC, LPVOID);
using LPDDENUMMODESCALLBACK2 = HRESULT(CALLBACK*)(LPDDSURFACEDESC2, LPVOID);

// The protected destructor keeps callers from deleting the object directly; they end their use
// through IUnknown's Release.
struct IDirectDraw : IUnknown {
    virtual HRESULT GetCaps(LPDDCAPS driverCaps, LPDDCAPS helCaps) = 0;
    virtual HRESULT EnumDisplayModes(DWORD flags, LPDDSURFACEDESC filter, LPVOID context,
                                     LPDDENUMMODESCALLBACK callback) = 0;

  protected:
    ~IDirectDraw() = default;
};
using LPDIRECTDRAW = IDirectDraw*;

struct IDirectDraw7 : IUnknown {
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refreshRate,
                                   DWORD flags) = 0;
    virtual HRESULT CreateSurface(LPDDSURFACEDESC2 desc, LPDIRECTDRAWSURFACE7* out,
                                  IUnknown* outer) = 0;
    virtual HRESULT RestoreAllSurfaces() = 0;
    virtual HRESULT GetCaps(LPDDCAPS driverCaps, LPDDCAPS helCaps) = 0;
    virtual HRESULT EnumDisplayModes(DWORD flags, LPDDSURFACEDESC2 filter, LPVOID context,
                                     LPDDENUMMODESCALLBACK2 callback) = 0;
    virtual HRESULT GetDisplayMode(LPDDSURFACEDESC2 desc) = 0;

  protected:
    ~IDirectDraw7() = default;
};
using LPDIRECTDRAW7 = IDirectDraw7*;

struct IDirectDrawSurface7 : IUnknown {
    virtual HRESULT Blt(LPRECT destRect, LPDIRECTDRAWSURFACE7 src, LPRECT srcRect, DWORD flags,
                        LPDDBLTFX fx) = 0;
    virtual HRESULT BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE7 src, LPRECT srcRect,
                            DWORD trans) = 0;
    // Flip exchanges the front buffer with its attached back buffer when target is null, or with
    // the surface given.
    virtual HRESULT Flip(LPDIRECTDRAWSURFACE7 target, DWORD flags) = 0;
    virtual HRESULT GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7* out) = 0;
    // GetDC and ReleaseDC come in pairs; DirectDraw reports a second GetDC without a release as
    // DDERR_DCALREADYCREATED.
    virtual HRESULT GetDC(HDC* out) = 0;
    virtual HRESULT ReleaseDC(HDC dc) = 0;
    // IsLost answers DD_OK or DDERR_SURFACELOST; Restore brings back a lost surface's memory but
    // not its pixels, which the caller redraws.
    virtual HRESULT IsLost() = 0;
    virtual HRESULT Restore() = 0;
    // Lock fills desc with lpSurface and lPitch for rect, null meaning the whole surface; each
    // Lock is paired with an Unlock.
    virtual HRESULT Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, void* event) = 0;
    virtual HRESULT Unlock(LPRECT rect) = 0;
    virtual HRESULT SetColorKey(DWORD flags, LPDDCOLORKEY key) = 0;
    virtual HRESULT GetColorKey(DWORD flags, LPDDCOLORKEY key) = 0;
    virtual HRESULT GetSurfaceDesc(LPDDSURFACEDESC2 desc) = 0;

  protected:
    ~IDirectDrawSurface7() = default;
};

struct IDirectDrawGammaControl : IUnknown {
    virtual HRESULT GetGammaRamp(DWORD flags, LPDDGAMMARAMP ramp) = 0;
    virtual HRESULT SetGammaRamp(DWORD flags, LPDDGAMMARAMP ramp) = 0;

  protected:
    ~IDirectDrawGammaControl() = default;
};
using LPDIRECTDRAWGAMMACONTROL = IDirectDrawGammaControl*;

// ---- entry points ---------------------------------------------------------------------------
using LPDDENUMCALLBACKEXA = BOOL(WINAPI*)(GUID* guid, LPSTR description, LPSTR driverName,
                                          LPVOID context, HMONITOR monitor);

// A null device names the primary display driver; callers reach IDirectDraw7 from the returned
// interface through QueryInterface with IID_IDirectDraw7.
HRESULT WINAPI DirectDrawCreate(GUID* device, LPDIRECTDRAW* out, IUnknown* outer);
// Calls callback once per display device with its monitor; the callback returns TRUE to go on, and
// flags may add DDENUM_ATTACHEDSECONDARYDEVICES.
HRESULT WINAPI DirectDrawEnumerateExA(LPDDENUMCALLBACKEXA callback, LPVOID context, DWORD flags);
