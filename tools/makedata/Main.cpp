// Main.cpp: makedata FOLDER: writes the game's data pack into FOLDER (the build's Data folder).
#include <cstdio>
#include <string>
#include <vector>

#include "makedata/DataPack.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: makedata FOLDER\n");
        return 2;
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
