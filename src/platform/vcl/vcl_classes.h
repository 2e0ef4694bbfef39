// The class library's persistent objects and streams: what pictures are assigned and loaded
// through. Assign copies between objects that know each other; otherwise it throws, as the class
// library does.
#pragma once

#include "platform/vcl/vcl_core.h"
#include "wintypes.h"

#include <cstdint>
#include <span>
#include <vector>

class TPersistent : public TObject {
  public:
    // Copies Source into this object. The base asks Source to do it (AssignTo); an object that
    // cannot take Source throws "Cannot assign a <Source> to a <this>".
    virtual void Assign(TPersistent* Source);
    virtual const char* ClassName() const { return "TPersistent"; }

  protected:
    virtual void AssignTo(TPersistent* Dest);
    [[noreturn]] void AssignError(TPersistent* Source);
};

// Origins for TStream::Seek.
constexpr WORD soFromBeginning = 0;
constexpr WORD soFromCurrent = 1;
constexpr WORD soFromEnd = 2;

class TStream : public TObject {
  public:
    virtual int Read(void* Buffer, int Count) = 0;
    virtual int Write(const void* Buffer, int Count) = 0;
    virtual int Seek(int Offset, WORD Origin) = 0;
    // Reads exactly Count bytes or throws "Stream read error".
    void ReadBuffer(void* Buffer, int Count);
    int GetPosition() { return Seek(0, soFromCurrent); }
    void SetPosition(int Pos) { Seek(Pos, soFromBeginning); }
    int GetSize();
    // The bytes from the current position to the end; the position moves to the end.
    std::vector<std::uint8_t> ReadRest();
};

// A stream over bytes in memory that it owns.
class TMemoryStream : public TStream {
  public:
    int Read(void* Buffer, int Count) override;
    int Write(const void* Buffer, int Count) override;
    int Seek(int Offset, WORD Origin) override;
    void Clear();
    const std::uint8_t* GetMemory() const { return FData.data(); }

  private:
    std::vector<std::uint8_t> FData;
    int FPosition = 0;
};

// The module whose resources the program reads: the executable itself.
extern HINSTANCE HInstance;

// A read-only stream over a resource built into the executable. Throws "Resource <name> not
// found" when there is none of that name. The built-in resources are kept by name only, so the
// type (RT_RCDATA, RT_BITMAP) is not checked.
class TResourceStream : public TStream {
  public:
    TResourceStream(HINSTANCE Instance, const AnsiString& ResName, LPCSTR ResType);
    int Read(void* Buffer, int Count) override;
    int Write(const void* Buffer, int Count) override; // throws: resources cannot be written
    int Seek(int Offset, WORD Origin) override;

  private:
    std::span<const std::uint8_t> FData;
    int FPosition = 0;
};
