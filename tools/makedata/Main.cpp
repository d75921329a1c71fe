// Main.cpp: makedata FOLDER [FONTS]: writes the game's data pack into FOLDER (the build's Data folder),
// its lettering drawn with the DejaVu fonts of the system or of the folder FONTS.
#include <cstdio>
#include <string>
#include <vector>

#include "makedata/DataPack.h"
#include "makedata/FontFace.h"

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: makedata FOLDER [FONTS]\n");
        return 2;
    }
    if (argc == 3) {
        makedata::SetFontFolder(argv[2]);
    }
    std::vector<makedata::PackFile> files;
    std::string error;
    if (!makedata::BuildDataPack(files, error) || !makedata::WriteDataPack(argv[1], files, error)) {
        fprintf(stderr, "makedata: %s\n", error.c_str());
        return 1;
    }
    printf("makedata: %zu files in %s\n", files.size(), argv[1]);
    return 0;
}
