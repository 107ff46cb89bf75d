// Writes the files of the BMP decoder's test table into a folder, one file per case named after
// it: fuzz/make-corpus makes the seed corpus of the bmp_decode fuzz target with it.
//   bmp_seeds FOLDER
#include "support/BmpCases.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::filesystem::create_directories(folder);
    for (const BmpCase& c : BmpCases()) {
        std::ofstream file(folder / c.name, std::ios::binary | std::ios::trunc);
        file.write(c.file.data(), std::streamsize(c.file.size()));
        if (!file) {
            std::fprintf(stderr, "cannot write %s\n", (folder / c.name).c_str());
            return 1;
        }
    }
    return 0;
}
