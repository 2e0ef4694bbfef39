// JPEG decoding on Windows through the Windows Imaging Component, behind the same interface as the
// libjpeg reader of the Linux build (codecs/jpeg_reader.h).
#include "platform/codecs/jpeg_reader.h"

#include <windows.h>

#include <wincodec.h>

#include <cstdio>

namespace jpeg {
namespace {

// Holds one COM interface and releases it.
template <class T> class ComRef {
  public:
    ComRef() = default;
    // Releases only when a pointer was stored; copying is deleted so each held reference is
    // released exactly once.
    ~ComRef() {
        if (p) p->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    // Hands the raw slot to a creating call; whatever it already holds is overwritten without a
    // Release, so each ComRef here is filled only once.
    T** Out() { return &p; }
    T* operator->() const { return p; }
    T* Get() const { return p; }

  private:
    T* p = nullptr;
};

// Formats the failed step with its HRESULT as eight hex digits, for example "Corrupt JPEG data
// (0x80004005)"; longer texts are cut to fit the 96-byte buffer.
std::string Failure(const char* what, HRESULT hr) {
    char text[96];
    std::snprintf(text, sizeof text, "%s (0x%08lX)", what, static_cast<unsigned long>(hr));
    return text;
}

// Whether the frame header is a progressive one (SOF2, SOF6, SOF10, SOF14), found by walking the
// marker segments up to the first frame header. False for data that has none.
bool IsProgressive(std::span<const std::uint8_t> bytes) {
    // Starts past the two start-of-image bytes. Each segment is FF, a marker byte and a big-endian
    // length that counts itself, so FF E0 00 10 moves i from 2 to 20; a byte other than FF where a
    // marker belongs ends the walk with false.
    size_t i = 2;
    while (i + 4 <= bytes.size()) {
        if (bytes[i] != 0xFF) return false;
        const std::uint8_t marker = bytes[i + 1];
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        // C0 to CF are frame headers except C4, C8 and CC, so the first of them decides, and only
        // the four progressive kinds give true.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
        // Even a length of 0 advances i by 2, so the walk always moves forward and ends.
        i += 2 + (size_t{bytes[i + 2]} << 8 | bytes[i + 3]);
    }
    return false;
}

// The data's first frame, with what it is read through.
struct OpenedFrame {
    // Members are destroyed in reverse order: the frame is released before the decoder, the
    // decoder before the stream, and the stream before the factory.
    ComRef<IWICImagingFactory> factory;
    ComRef<IWICStream> stream;
    ComRef<IWICBitmapDecoder> decoder;
    ComRef<IWICBitmapFrameDecode> frame;
    UINT width = 0;
    UINT height = 0;
};

// Fills opened in the order factory, stream, decoder, frame, size; on any failure it returns false
// with error set, and whatever was filled is released with opened. The stream reads the caller's
// bytes in place, so they must stay alive while opened is used.
bool OpenFrame(std::span<const std::uint8_t> bytes, OpenedFrame& opened, std::string& error) {
    auto& [factory, stream, decoder, frame, width, height] = opened;
    // Needs the FF D8 start-of-image marker and at least 4 bytes; the message shows the first two
    // bytes, with 0 for any that are missing.
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) {
        char text[64];
        std::snprintf(text, sizeof text, "Not a JPEG file: starts with 0x%02x 0x%02x",
                      bytes.empty() ? 0 : bytes[0], bytes.size() < 2 ? 0 : bytes[1]);
        error = text;
        return false;
    }
    // The memory stream takes a DWORD length, so larger data would be cut short by the cast below.
    if (bytes.size() > 0xFFFFFFFFu) {
        error = "JPEG data too large";
        return false;
    }
    // Any apartment will do; one opened before by the program is kept.
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // RPC_E_CHANGED_MODE means the thread is already in a multithreaded apartment, where COM still
    // works.
    if (FAILED(init) && init != RPC_E_CHANGED_MODE) {
        error = Failure("COM could not be started", init);
        return false;
    }
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out()));
    if (FAILED(hr)) {
        error = Failure("The imaging component is not available", hr);
        return false;
    }
    // Each step runs only when every step before it succeeded, so the first failing HRESULT is the
    // one reported.
    hr = factory->CreateStream(stream.Out());
    if (SUCCEEDED(hr))
        hr = stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                          static_cast<DWORD>(bytes.size()));
    if (SUCCEEDED(hr))
        hr = factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.Out());
    // Only the first frame is read.
    if (SUCCEEDED(hr)) hr = decoder->GetFrame(0, frame.Out());
    if (SUCCEEDED(hr)) hr = frame->GetSize(&width, &height);
    if (FAILED(hr)) {
        error = Failure("Corrupt JPEG data", hr);
        return false;
    }
    // The product is taken in 64 bits because width * height in UINT can wrap: 70000 x 70000 is
    // 4.9 billion, past 32 bits.
    if (width == 0 || height == 0 || width > static_cast<UINT>(kMaxSide) ||
        height > static_cast<UINT>(kMaxSide) ||
        std::int64_t{width} * std::int64_t{height} > kMaxPixels) {
        error = "Picture too large: " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    return true;
}

} // namespace

bool ReadInfo(std::span<const std::uint8_t> bytes, Info& out, std::string& error) {
    OpenedFrame opened;
    if (!OpenFrame(bytes, opened, error)) return false;
    const UINT width = opened.width, height = opened.height;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    // The size comes from the decoder, but progressiveness comes from the marker walk over the
    // same bytes.
    out.progressive = IsProgressive(bytes);
    return true;
}

bool Read(std::span<const std::uint8_t> bytes, Image& out, std::string& error) {
    OpenedFrame opened;
    if (!OpenFrame(bytes, opened, error)) return false;
    const UINT width = opened.width, height = opened.height;
    // The frame is converted to 24-bit BGR, three bytes per pixel, which the pitch below assumes.
    ComRef<IWICBitmapSource> converted;
    HRESULT hr =
        WICConvertBitmapSource(GUID_WICPixelFormat24bppBGR, opened.frame.Get(), converted.Out());
    // Rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes, and (15 + 3) & ~3 gives
    // 16.
    const UINT pitch = (width * 3 + 3) & ~3u;
    std::vector<std::uint8_t> pixels;
    if (SUCCEEDED(hr)) {
        // The size_t product cannot wrap; OpenFrame's limits keep pitch * height bounded.
        pixels.resize(size_t{pitch} * height);
        // A null rectangle copies the whole frame; the buffer size lets the copy refuse a buffer
        // that is too small.
        hr = converted->CopyPixels(nullptr, pitch, static_cast<UINT>(pixels.size()), pixels.data());
    }
    if (FAILED(hr)) {
        error = Failure("Corrupt JPEG data", hr);
        return false;
    }
    // out is written only after every step succeeded, so a failure leaves it as it was.
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pitch = static_cast<int>(pitch);
    out.pixels = std::move(pixels);
    return true;
}

} // namespace jpeg
