/*
 * Wraps libjpeg's decompressor and compressor in structs that install an error handler and create
 * the libjpeg object on construction, then destroy it on destruction. decodeInto and encodeInto
 * each set a jump point with setjmp and then run the libjpeg steps. A fatal libjpeg error, or a
 * premature end of data, jumps back there, and the step returns false. decode and encode create
 * the struct, run the step and turn false into nullopt or an exception, so the destructor releases
 * libjpeg's state on every path. Decoded pixels become opaque premultiplied words, and encoding
 * drops each word's top byte.
 */
#include "platform/graphics/JpegCodec.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <stdexcept>

namespace platform {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to the
// setjmp of the running step. The steps below keep every changing object in the struct they are
// handed, never in their own frame, so nothing is left indeterminate or undestroyed by the jump.
struct ErrorHandler {
    // fail casts info->err back to ErrorHandler*, which is valid only while manager stays the
    // first member, so that both share one address.
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};

    void install(jpeg_common_struct& info) {
        info.err = jpeg_std_error(&manager);
        manager.error_exit = fail;
        manager.emit_message = warn;
        // A no-op, so libjpeg's default printing of messages never runs.
        manager.output_message = [](j_common_ptr) {};
    }

    [[noreturn]] static void fail(j_common_ptr info) {
        std::longjmp(reinterpret_cast<ErrorHandler*>(info->err)->jump, 1);
    }

    // A file that ends early would otherwise decode with a grey lower part.
    static void warn(j_common_ptr info, int level) {
        // A negative level marks a warning rather than a trace message. Only the premature-end
        // warning becomes fatal; every other message is dropped.
        if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
            fail(info);
    }
};

struct Decoding {
    jpeg_decompress_struct info{};
    ErrorHandler errors;
    std::vector<std::uint8_t> row;
    Bitmap bitmap;

    Decoding() {
        // install must run before jpeg_create_decompress, which already reports through info.err.
        // The cast relies on libjpeg's structs beginning with the common fields.
        errors.install(*reinterpret_cast<jpeg_common_struct*>(&info));
        jpeg_create_decompress(&info);
    }
    ~Decoding() { jpeg_destroy_decompress(&info); }
    Decoding(const Decoding&) = delete;
    Decoding& operator=(const Decoding&) = delete;
};

struct Encoding {
    jpeg_compress_struct info{};
    ErrorHandler errors;
    std::vector<std::uint8_t> row;
    // jpeg_mem_dest allocates buffer with malloc and leaves it to the caller, hence std::free
    // after jpeg_destroy_compress; size is its byte count.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;

    Encoding() {
        errors.install(*reinterpret_cast<jpeg_common_struct*>(&info));
        jpeg_create_compress(&info);
    }
    ~Encoding() {
        jpeg_destroy_compress(&info);
        std::free(buffer);
    }
    Encoding(const Encoding&) = delete;
    Encoding& operator=(const Encoding&) = delete;
};

bool decodeInto(Decoding& decoding, std::span<const std::uint8_t> data) {
    // setjmp returns nonzero only when fail jumps back, so any libjpeg error below, including one
    // from finish_decompress, ends here with false.
    if (setjmp(decoding.errors.jump))
        return false;
    jpeg_mem_src(&decoding.info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&decoding.info, TRUE);
    // The size check falls between the header and start_decompress, so an oversized picture is
    // rejected before any pixel memory is reserved.
    if (!Bitmap::acceptsSize(decoding.info.image_width, decoding.info.image_height))
        return false;
    // Requesting RGB output makes libjpeg expand greyscale too, so each row is always width × 3
    // bytes and the loop can step by 3.
    decoding.info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&decoding.info);
    decoding.bitmap.width = static_cast<int>(decoding.info.output_width);
    decoding.bitmap.height = static_cast<int>(decoding.info.output_height);
    decoding.bitmap.pixels.reserve(std::size_t{decoding.info.output_width} * decoding.info.output_height);
    decoding.row.resize(std::size_t{decoding.info.output_width} * 3);
    // One scanline at a time: a picture 640 pixels wide uses a 1920-byte row and appends 640
    // opaque words per line.
    while (decoding.info.output_scanline < decoding.info.output_height) {
        JSAMPROW row = decoding.row.data();
        jpeg_read_scanlines(&decoding.info, &row, 1);
        for (std::size_t i = 0; i < decoding.row.size(); i += 3)
            decoding.bitmap.pixels.push_back(
                Bitmap::premultiplied(decoding.row[i], decoding.row[i + 1], decoding.row[i + 2], 255));
    }
    jpeg_finish_decompress(&decoding.info);
    return true;
}

bool encodeInto(Encoding& encoding, const Bitmap& bitmap, int quality) {
    if (setjmp(encoding.errors.jump))
        return false;
    jpeg_mem_dest(&encoding.info, &encoding.buffer, &encoding.size);
    encoding.info.image_width = static_cast<JDIMENSION>(bitmap.width);
    encoding.info.image_height = static_cast<JDIMENSION>(bitmap.height);
    encoding.info.input_components = 3;
    encoding.info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&encoding.info);
    jpeg_set_quality(&encoding.info, quality, TRUE);
    jpeg_start_compress(&encoding.info, TRUE);
    // Red, green and blue come from bits 16–23, 8–15 and 0–7 of each premultiplied word, and the
    // top byte is ignored.
    encoding.row.resize(static_cast<std::size_t>(bitmap.width) * 3);
    while (encoding.info.next_scanline < encoding.info.image_height) {
        const std::uint32_t* pixel = &bitmap.pixels[std::size_t{encoding.info.next_scanline} * bitmap.width];
        for (std::size_t i = 0; i < encoding.row.size(); i += 3, ++pixel) {
            encoding.row[i] = static_cast<std::uint8_t>(*pixel >> 16);
            encoding.row[i + 1] = static_cast<std::uint8_t>(*pixel >> 8);
            encoding.row[i + 2] = static_cast<std::uint8_t>(*pixel);
        }
        JSAMPROW row = encoding.row.data();
        jpeg_write_scanlines(&encoding.info, &row, 1);
    }
    jpeg_finish_compress(&encoding.info);
    return true;
}

}  // namespace

bool JpegCodec::hasSignature(std::span<const std::uint8_t> data) {
    // Three bytes are checked, so empty or short data returns false without reading past its end.
    return data.size() >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
}

std::optional<Bitmap> JpegCodec::decode(std::span<const std::uint8_t> data) {
    Decoding decoding;
    if (!decodeInto(decoding, data))
        return std::nullopt;
    // The bitmap is moved out before the destructor runs jpeg_destroy_decompress.
    return std::move(decoding.bitmap);
}

Data JpegCodec::encode(const Bitmap& bitmap, double quality) {
    // NaN becomes full quality and anything else is clamped: 0.5 gives lround(50.0) = 50, 1.7
    // gives 100 and −1 gives 0.
    double bounded = std::isnan(quality) ? 1.0 : std::clamp(quality, 0.0, 1.0);
    int libjpegQuality = static_cast<int>(std::lround(bounded * 100));
    Encoding encoding;
    if (!encodeInto(encoding, bitmap, libjpegQuality))
        throw std::runtime_error("JPEG encoding failed");
    // The bytes are copied out of libjpeg's buffer before Encoding's destructor frees it.
    return Data(encoding.buffer, encoding.buffer + encoding.size);
}

}  // namespace platform
