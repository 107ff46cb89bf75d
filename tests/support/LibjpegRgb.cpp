/*
 * Decodes one JPEG file in libjpeg's fixed order of calls: create, source, header, start,
 * scanlines, finish, destroy. The picture's buffer is sized from the output size, known once
 * decompression has started.
 */
#include "support/LibjpegRgb.h"

#include <algorithm>
#include <cstdio>

#include <jpeglib.h>

LibjpegRgbPicture LibjpegRgb(const char* path) {
    LibjpegRgbPicture picture;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return picture;
    }
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    // libjpeg's standard handler ends the process on a fatal error, so a broken file does not
    // return here.
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // Set after the header is read, which fills in the defaults, and before the start, which uses
    // it.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    picture.width = int(info.output_width);
    picture.height = int(info.output_height);
    const std::size_t stride = std::size_t(info.output_width) * 3;
    // Not value-initialised: the decode writes every byte, and a bare decode takes no other pass.
    picture.rgb.reset(new std::uint8_t[stride * info.output_height]);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[16];
        // At most 16 rows are asked for at once; libjpeg may deliver fewer, so the loop goes by
        // output_scanline.
        const unsigned count = std::min(16u, info.output_height - info.output_scanline);
        for (unsigned i = 0; i < count; ++i) {
            rows[i] = picture.rgb.get() + stride * (info.output_scanline + i);
        }
        jpeg_read_scanlines(&info, rows, count);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return picture;
}
