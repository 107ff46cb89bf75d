// Writes the pictures of the program's window icon as C++ arrays of premultiplied ARGB pixels, the
// form in which the window keeps them, so that the program hands its icon to the window system
// without decoding a PNG at each start. The build runs it on the icon's PNG files, smallest first.
//
//   zelmora_icon_pixels OUTPUT.cpp PICTURE.png...

#include <QImage>
#include <QString>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The square picture's pixels, row by row; empty when the file is no square picture.
std::vector<QRgb> PremultipliedPixels(const char* path, int& size) {
    const QImage image =
        QImage(QString::fromLocal8Bit(path)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    size = image.width();
    if (image.isNull() || image.height() != size) {
        return {};
    }
    std::vector<QRgb> pixels;
    for (int y = 0; y < size; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        pixels.insert(pixels.end(), row, row + size);
    }
    return pixels;
}

void WritePixels(std::FILE* out, const std::vector<QRgb>& pixels) {
    constexpr std::size_t kPerLine = 8;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::fprintf(out, "%s0x%08xu,", i % kPerLine == 0 ? "\n   " : " ", pixels[i]);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp PICTURE.png...\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out,
                 "// Written by zelmora_icon_pixels from the icon's PNG files; not to be edited.\n"
                 "#include \"ProgramIconPictures.h\"\n\nnamespace {\n");
    std::string table;
    for (int i = 2; i < argc; ++i) {
        int size = 0;
        const std::vector<QRgb> pixels = PremultipliedPixels(argv[i], size);
        if (pixels.empty()) {
            std::fprintf(stderr, "%s: not a square picture\n", argv[i]);
            std::fclose(out);
            std::remove(argv[1]);
            return 1;
        }
        const std::string name = "kPixels" + std::to_string(i - 2);
        std::fprintf(out, "\n// %s\nconst std::uint32_t %s[] = {", argv[i], name.c_str());
        WritePixels(out, pixels);
        std::fprintf(out, "\n};\n");
        table += "    {" + std::to_string(size) + ", " + name + "},\n";
    }
    std::fprintf(out,
                 "\nconst IconPicture kPictures[] = {\n%s};\n\n} // namespace\n\n"
                 "std::span<const IconPicture> app::ProgramIconPictures() {\n"
                 "    return kPictures;\n}\n",
                 table.c_str());
    return std::fclose(out) == 0 ? 0 : 1;
}
