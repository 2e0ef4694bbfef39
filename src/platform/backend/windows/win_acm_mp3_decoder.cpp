// The movie's MP3 data decoded by the system's own MP3 codec through the Audio Compression Manager:
// Windows has no libmpg123, but every Windows (and Wine) carries an MP3 decoder for ACM. The codec
// is told the stream's format up front, from the first frame's header; the frames it decodes go
// through the same sample window as on Linux, so both builds drop the same leading and trailing
// frames and keep exactly the declared count.
#include "sound/mp3_decoder.h"

#include "sound/mpeg_audio_frame.h"
#include "sound/sample_window.h"

#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>

#include <algorithm>
#include <cstring>

namespace mp3 {

namespace {

// How much MP3 data the codec is handed at a time: some codecs take only whole frames and leave
// the rest of a buffer for the next call, so what it does not take is handed over again.
constexpr DWORD kInputBytes = 16 * 1024;
// A floor for the decoded buffer, in case a codec underestimates: 8 frames of 1152 stereo frames.
constexpr DWORD kMinOutputBytes = 8 * 1152 * 2 * sizeof(std::int16_t);
// Calls that neither take data nor give frames end the decoding; this many in a row while data
// remain means the codec is stuck on them.
constexpr int kMaxIdleCalls = 4;

std::string Code(MMRESULT r) {
    return std::to_string(static_cast<unsigned>(r));
}

class AcmStream {
  public:
    AcmStream() = default;
    ~AcmStream() {
        if (FStream) acmStreamClose(FStream, 0);
    }
    AcmStream(const AcmStream&) = delete;
    AcmStream& operator=(const AcmStream&) = delete;

    MMRESULT Open(const FrameHeader& frame) {
        MPEGLAYER3WAVEFORMAT in{};
        in.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
        in.wfx.nChannels = static_cast<WORD>(frame.Channels);
        in.wfx.nSamplesPerSec = static_cast<DWORD>(frame.Rate);
        in.wfx.nAvgBytesPerSec = static_cast<DWORD>(frame.Bitrate / 8);
        in.wfx.nBlockAlign = 1;
        in.wfx.wBitsPerSample = 0;
        in.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
        in.wID = MPEGLAYER3_ID_MPEG;
        in.fdwFlags = MPEGLAYER3_FLAG_PADDING_ISO;
        in.nBlockSize = static_cast<WORD>(frame.Unpadded());
        in.nFramesPerBlock = 1;
        in.nCodecDelay = 0;
        WAVEFORMATEX out{};
        out.wFormatTag = WAVE_FORMAT_PCM;
        out.nChannels = static_cast<WORD>(frame.Channels);
        out.nSamplesPerSec = static_cast<DWORD>(frame.Rate);
        out.wBitsPerSample = 16;
        out.nBlockAlign = static_cast<WORD>(frame.Channels * 2);
        out.nAvgBytesPerSec = out.nSamplesPerSec * out.nBlockAlign;
        return acmStreamOpen(&FStream, nullptr, reinterpret_cast<WAVEFORMATEX*>(&in), &out, nullptr,
                             0, 0, ACM_STREAMOPENF_NONREALTIME);
    }
    HACMSTREAM Get() const { return FStream; }

  private:
    HACMSTREAM FStream = nullptr;
};

// One prepared header over fixed input and output buffers, for the life of the decoding.
class AcmBuffers {
  public:
    AcmBuffers(HACMSTREAM stream, DWORD outputBytes)
        : FStream(stream), FIn(kInputBytes), FOut(outputBytes) {
        FHeader.cbStruct = sizeof FHeader;
        FHeader.pbSrc = FIn.data();
        FHeader.cbSrcLength = kInputBytes;
        FHeader.pbDst = FOut.data();
        FHeader.cbDstLength = outputBytes;
        FPrepared = acmStreamPrepareHeader(FStream, &FHeader, 0);
    }
    ~AcmBuffers() {
        if (FPrepared != MMSYSERR_NOERROR) return;
        // Unpreparing wants the lengths the header was prepared with.
        FHeader.cbSrcLength = kInputBytes;
        acmStreamUnprepareHeader(FStream, &FHeader, 0);
    }
    AcmBuffers(const AcmBuffers&) = delete;
    AcmBuffers& operator=(const AcmBuffers&) = delete;

    MMRESULT Prepared() const { return FPrepared; }
    // Tops the input up from `data` at `next`, after what the codec left of it.
    void Fill(std::span<const std::uint8_t> data, std::size_t& next) {
        const std::size_t take = std::min<std::size_t>(kInputBytes - FPending, data.size() - next);
        std::memcpy(FIn.data() + FPending, data.data() + next, take);
        FPending += take;
        next += take;
    }
    // Hands the pending input to the codec; `taken` of it are used up, `produced` bytes decoded.
    MMRESULT Convert(DWORD flags, DWORD& taken, DWORD& produced) {
        FHeader.cbSrcLength = static_cast<DWORD>(FPending);
        FHeader.cbSrcLengthUsed = 0;
        FHeader.cbDstLengthUsed = 0;
        const MMRESULT r = acmStreamConvert(FStream, &FHeader, flags);
        if (r != MMSYSERR_NOERROR) return r;
        taken = std::min<DWORD>(FHeader.cbSrcLengthUsed, static_cast<DWORD>(FPending));
        produced = std::min<DWORD>(FHeader.cbDstLengthUsed, FHeader.cbDstLength);
        std::memmove(FIn.data(), FIn.data() + taken, FPending - taken);
        FPending -= taken;
        return r;
    }
    const std::int16_t* Decoded() const {
        return reinterpret_cast<const std::int16_t*>(FOut.data());
    }

  private:
    HACMSTREAM FStream;
    std::vector<BYTE> FIn;
    std::vector<BYTE> FOut;
    std::size_t FPending = 0;
    ACMSTREAMHEADER FHeader{};
    MMRESULT FPrepared;
};

} // namespace

bool DecodeMp3(std::span<const std::uint8_t> data, int rate, int channels, std::uint32_t skipFrames,
               std::uint32_t keepFrames, std::vector<std::int16_t>& samples, std::string& error) {
    SampleWindow window(skipFrames, keepFrames, channels, data.size());
    std::size_t first = 0;
    const auto frame = FindFirstFrame(data, first);
    if (!frame) return window.Finish(samples, error);
    if (!window.AcceptFormat(frame->Rate, frame->Channels, rate, error)) return false;
    if (frame->Layer != 3) {
        error =
            "the sound's data are MPEG audio layer " + std::to_string(frame->Layer) + ", not MP3";
        return false;
    }

    AcmStream stream;
    if (const MMRESULT r = stream.Open(*frame); r != MMSYSERR_NOERROR) {
        error = "the system has no MP3 decoder for " + std::to_string(frame->Rate) + " Hz with " +
                std::to_string(frame->Channels) + " channel(s) (ACM error " + Code(r) + ")";
        return false;
    }
    DWORD outputBytes = 0;
    if (acmStreamSize(stream.Get(), kInputBytes, &outputBytes, ACM_STREAMSIZEF_SOURCE) !=
        MMSYSERR_NOERROR)
        outputBytes = 0;
    const DWORD frameBytes = static_cast<DWORD>(channels) * sizeof(std::int16_t);
    outputBytes = std::max(outputBytes, kMinOutputBytes) / frameBytes * frameBytes;
    AcmBuffers buffers(stream.Get(), outputBytes);
    if (buffers.Prepared() != MMSYSERR_NOERROR) {
        error = "the MP3 decoder refused its buffers (ACM error " + Code(buffers.Prepared()) + ")";
        return false;
    }

    std::size_t next = first;
    DWORD flags = ACM_STREAMCONVERTF_BLOCKALIGN | ACM_STREAMCONVERTF_START;
    int idle = 0;
    while (!window.Full()) {
        buffers.Fill(data, next);
        const bool last = next == data.size();
        if (last) flags |= ACM_STREAMCONVERTF_END;
        DWORD taken = 0, produced = 0;
        if (const MMRESULT r = buffers.Convert(flags, taken, produced); r != MMSYSERR_NOERROR) {
            error = "the MP3 data cannot be decoded (ACM error " + Code(r) + ")";
            return false;
        }
        flags &= ~static_cast<DWORD>(ACM_STREAMCONVERTF_START);
        window.Take(buffers.Decoded(), produced / frameBytes);
        idle = taken == 0 && produced == 0 ? idle + 1 : 0;
        if (idle == 0) continue;
        if (last) break; // the codec has given all it had
        if (idle == kMaxIdleCalls) {
            error = "the MP3 data cannot be decoded (the codec takes none of them)";
            return false;
        }
    }
    return window.Finish(samples, error);
}

} // namespace mp3
