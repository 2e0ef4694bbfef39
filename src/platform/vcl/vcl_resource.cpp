// Reading the resources built into the executable through the class library: TResourceStream
// and TBitmap::LoadFromResourceName.
#include "platform/codecs/bmp_reader.h"
#include "platform/resources/resources.h"
#include "platform/vcl/vcl_classes.h"
#include "platform/vcl/vcl_graphics.h"
#include "winsys.h"

#include <algorithm>
#include <climits>
#include <cstring>

HINSTANCE HInstance = nullptr;

// Instance and resource type are ignored, so the name alone finds the bytes. Data over INT_MAX
// bytes is refused because Read and Seek count in int.
TResourceStream::TResourceStream(HINSTANCE, const AnsiString& ResName, LPCSTR) {
    const auto bytes = resources::Find(ResName);
    if (!bytes || bytes->size() > static_cast<size_t>(INT_MAX))
        throw Exception("Resource " + ResName + " not found");
    FData = *bytes;
}

int TResourceStream::Read(void* Buffer, int Count) {
    // Copies the lesser of the bytes left and Count, never below zero: with 10 bytes at position
    // 8, Count 5 reads 2, and a negative Count reads nothing.
    const int n = std::clamp(static_cast<int>(FData.size()) - FPosition, 0, std::max(Count, 0));
    if (n > 0) std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int TResourceStream::Write(const void*, int) {
    throw Exception("Stream write error");
}

int TResourceStream::Seek(int Offset, WORD Origin) {
    const long long size = static_cast<long long>(FData.size());
    // Worked in long long so base plus Offset cannot overflow, then clamped to 0..size: with 100
    // bytes from the end, -10 gives 90 and +5 gives 100. Any origin but the first two counts from
    // the end.
    const long long base = Origin == soFromBeginning ? 0
                           : Origin == soFromCurrent ? FPosition
                                                     : size;
    FPosition = static_cast<int>(std::clamp<long long>(base + Offset, 0, size));
    return FPosition;
}

void TBitmap::LoadFromResourceName(HINSTANCE Instance, const AnsiString& ResName) {
    TResourceStream stream(Instance, ResName, RT_BITMAP);
    const std::vector<std::uint8_t> bytes = stream.ReadRest();
    // A bitmap resource is a packed DIB; a whole BMP file is taken as well.
    bmp::Image image;
    std::string error;
    // A leading 'BM' picks the file reader; the image is taken only after a successful read, so a
    // failure leaves the bitmap as it was.
    const bool read = bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M'
                          ? bmp::ReadFile(bytes, image, error)
                          : bmp::ReadPackedDib(bytes, image, error);
    if (!read) throw Exception("Bitmap image is not valid: " + error);
    TakeImage(std::move(image));
}
