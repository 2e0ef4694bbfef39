/*
 * Implements the copy protocol for persistent objects and the streams that pictures load through.
 * Assign hands the work to Source's AssignTo, and the base AssignTo throws through the
 * destination's AssignError, so a copy succeeds only when an override on either side knows the
 * other class. TStream builds its size and remainder reads from the virtual Read and Seek, which
 * TMemoryStream supplies over a byte vector it owns, with one position shared by all calls.
 */
#include "platform/vcl/vcl_classes.h"

#include <algorithm>
#include <climits>
#include <cstring>

void TPersistent::Assign(TPersistent* Source) {
    if (Source) {
        Source->AssignTo(this);
        return;
    }
    // A null Source is named "nil" in the message.
    AssignError(Source);
}

void TPersistent::AssignTo(TPersistent* Dest) {
    Dest->AssignError(this);
}

void TPersistent::AssignError(TPersistent* Source) {
    throw Exception(AnsiString("Cannot assign a ") + (Source ? Source->ClassName() : "nil") +
                    " to a " + ClassName());
}

void TStream::ReadBuffer(void* Buffer, int Count) {
    if (Count != 0 && Read(Buffer, Count) != Count) throw Exception("Stream read error");
}

int TStream::GetSize() {
    const int position = Seek(0, soFromCurrent);
    const int size = Seek(0, soFromEnd);
    Seek(position, soFromBeginning);
    return size;
}

std::vector<std::uint8_t> TStream::ReadRest() {
    const int position = GetPosition();
    const int size = GetSize();
    // A position past the end gives zero bytes, not a negative size.
    std::vector<std::uint8_t> bytes(static_cast<size_t>(std::max(0, size - position)));
    ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

int TMemoryStream::Read(void* Buffer, int Count) {
    // Example: 10 bytes at position 8 with Count 5 gives n = 2; at position 12 it gives 0.
    const int n = std::clamp(static_cast<int>(FData.size()) - FPosition, 0, std::max(Count, 0));
    if (n > 0) std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int TMemoryStream::Write(const void* Buffer, int Count) {
    if (Count <= 0) return 0;
    // The check is done in 64-bit arithmetic so that FPosition + Count cannot overflow int.
    if (static_cast<long long>(FPosition) + Count > INT_MAX) throw Exception("Stream write error");
    const size_t end = static_cast<size_t>(FPosition) + static_cast<size_t>(Count);
    if (FData.size() < end) FData.resize(end);
    std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
    FPosition += Count;
    return Count;
}

int TMemoryStream::Seek(int Offset, WORD Origin) {
    // A memory stream may be positioned past its end; writing there fills the gap with zeros.
    long long base = Origin == soFromBeginning ? 0
                     : Origin == soFromCurrent ? FPosition
                                               : static_cast<long long>(FData.size());
    FPosition = static_cast<int>(std::clamp<long long>(base + Offset, 0, INT_MAX));
    return FPosition;
}

void TMemoryStream::Clear() {
    FData.clear();
    FPosition = 0;
}
