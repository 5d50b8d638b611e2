// skinpack FOLDER OUTPUT: packs the skin in FOLDER (one .ini file and the
// .bmp files it names) into the package file OUTPUT.
#include <cstdio>

#include "SkinPack.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: skinpack FOLDER OUTPUT\n");
        return 2;
    }
    try {
        TMemoryStream packed;
        PackSkinFolder(argv[1], packed);
        packed.SaveToFile(argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skinpack: %s\n", e.what());
        return 1;
    }
    return 0;
}
