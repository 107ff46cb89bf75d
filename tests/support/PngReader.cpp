/*
 * Reads a PNG file into packed RGB bytes with libpng's simplified API, turning its errors into
 * exceptions.
 */
#include "support/PngReader.h"

#include <png.h>

#include <cstring>
#include <stdexcept>

RgbPicture ReadPngRgb(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng refuses an image whose version is not set; the other fields must start as zero.
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        throw std::runtime_error(path + ": " + image.message);
    }
    image.format = PNG_FORMAT_RGB;
    RgbPicture picture;
    picture.width = std::int32_t(image.width);
    picture.height = std::int32_t(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows without padding, width * 3 bytes long.
    if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        throw std::runtime_error(path + ": " + image.message);
    }
    return picture;
}
