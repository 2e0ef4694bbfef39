#include "platform/codecs/jpeg_reader.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <new>

#include <jpeglib.h>

namespace jpeg {

namespace {

// libjpeg reports errors by calling error_exit, which must not return. We jump back to the
// decoder with the message; C++ exceptions must not cross libjpeg's C frames.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void OnError(j_common_ptr info) {
    auto* e = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, e->message);
    std::longjmp(e->jump, 1);
}

// Level -1 is a warning about the data (truncated, corrupt): a picture with holes is not shown.
// Trace messages (levels 0 and up) are dropped.
extern "C" void OnMessage(j_common_ptr info, int level) {
    if (level < 0) OnError(info);
}

extern "C" void OnOutput(j_common_ptr) {}

// Library memory beyond the decoded picture: a progressive picture keeps all its coefficients.
constexpr long kMaxLibraryMemory = 768L << 20;

// Everything the decoder touches between setjmp and a possible longjmp lives here, on the heap,
// so that none of it is a local variable the jump could leave stale.
struct Session {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    Info header;
    Image image;
    std::string error;
};

bool Run(Session& s, std::span<const std::uint8_t> bytes, bool decode) {
    s.info.err = jpeg_std_error(&s.errors.pub);
    s.errors.pub.error_exit = OnError;
    s.errors.pub.emit_message = OnMessage;
    s.errors.pub.output_message = OnOutput;
    if (setjmp(s.errors.jump)) {
        s.error = s.errors.message;
        jpeg_destroy_decompress(&s.info);
        return false;
    }
    jpeg_create_decompress(&s.info);
    s.info.mem->max_memory_to_use = kMaxLibraryMemory;
    jpeg_mem_src(&s.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&s.info, TRUE);
    const std::int64_t w = s.info.image_width, h = s.info.image_height;
    if (w > kMaxSide || h > kMaxSide || w * h > kMaxPixels) {
        s.error = "the picture is too large";
        jpeg_destroy_decompress(&s.info);
        return false;
    }
    s.header.width = static_cast<int>(w);
    s.header.height = static_cast<int>(h);
    s.header.progressive = s.info.progressive_mode != 0;
    if (!decode) {
        jpeg_destroy_decompress(&s.info);
        return true;
    }
    s.info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&s.info);
    if (s.info.output_width != s.info.image_width || s.info.output_height != s.info.image_height ||
        s.info.output_components != 3) {
        s.error = "unexpected output format";
        jpeg_destroy_decompress(&s.info);
        return false;
    }
    s.image.width = static_cast<int>(w);
    s.image.height = static_cast<int>(h);
    s.image.pitch = static_cast<int>((w * 3 + 3) & ~std::int64_t{3});
    try {
        s.image.pixels.assign(static_cast<size_t>(s.image.pitch) * static_cast<size_t>(h), 0);
    } catch (const std::bad_alloc&) {
        s.error = "out of memory";
        jpeg_destroy_decompress(&s.info);
        return false;
    }
    while (s.info.output_scanline < s.info.output_height) {
        JSAMPROW row = s.image.pixels.data() + static_cast<size_t>(s.info.output_scanline) *
                                                   static_cast<size_t>(s.image.pitch);
        jpeg_read_scanlines(&s.info, &row, 1);
    }
    jpeg_finish_decompress(&s.info);
    jpeg_destroy_decompress(&s.info);
    return true;
}

} // namespace

bool ReadInfo(std::span<const std::uint8_t> bytes, Info& out, std::string& error) {
    auto s = std::make_unique<Session>();
    if (!Run(*s, bytes, false)) {
        error = s->error;
        return false;
    }
    out = s->header;
    return true;
}

bool Read(std::span<const std::uint8_t> bytes, Image& out, std::string& error) {
    auto s = std::make_unique<Session>();
    if (!Run(*s, bytes, true)) {
        error = s->error;
        return false;
    }
    out = std::move(s->image);
    return true;
}

} // namespace jpeg
