// DataPack.cpp: draws the screens, encodes the sheets in their forms, renders fonts and sounds.
#include "makedata/DataPack.h"

#include <cstdio>
#include <filesystem>

#include "makedata/BmpWriter.h"
#include "makedata/Dither.h"
#include "makedata/FontStrip.h"
#include "makedata/Palette.h"
#include "makedata/Screens.h"
#include "makedata/Synth.h"
#include "makedata/WaveWriter.h"

namespace makedata {

namespace {

const int kFontPixels = 14;

std::vector<uint8_t> EncodeSheet(const Sheet& sheet)
{
    // Dithering comes before the choice of form because both encoders work from 5-6-5 pixels: the
    // standard one writes them directly, the packed ones index them first.
    Canvas art = sheet.Compose();
    Pixels565 pixels = sheet.Keyed() ? DitherKeyed(art) : DitherOpaque(art);
    switch (sheet.Form()) {
    case SheetForm::Standard:
        return EncodeStandardBmp(pixels);
    case SheetForm::PackedRaw:
        return EncodePackedBmp(ToIndexed(pixels), PackedForm::Raw);
    case SheetForm::PackedCompressed:
        // Leaves the switch for the return below, which also gives the function a result on its
        // last path.
        break;
    }
    return EncodePackedBmp(ToIndexed(pixels), PackedForm::Compressed);
}

// White letters keyed on black for the main font, black letters keyed on white for the outline
// font: the game loads them with those keys. One of each form, so both loaders are used at start.
void AddFonts(std::vector<PackFile>& files, const FontFace& face)
{
    // The ink is rendered once and coloured twice, so both strips have the same glyph shapes in
    // the same places.
    std::vector<bool> ink = RenderStripInk(face, kFontPixels);
    files.push_back(PackFile{"FONT.BMP", EncodeStandardBmp(StripPixels(ink, 0xFFFF, 0x0000))});
    files.push_back(PackFile{"FONTBLACK.BMP", EncodePackedBmp(ToIndexed(StripPixels(ink, 0x0000, 0xFFFF)),
                                                              PackedForm::Compressed)});
}

void AddSounds(std::vector<PackFile>& files)
{
    files.push_back(PackFile{"Menu.wav", EncodeWave(MenuTune(), kSampleRate)});
    files.push_back(PackFile{"Boom.wav", EncodeWave(BoomSound(), kSampleRate)});
    files.push_back(PackFile{"Fall.wav", EncodeWave(FallSound(), kSampleRate)});
}

// The file name on disk of a bitmap the collection names "Data\\X.bmp".
std::string DiskName(const std::string& collectionName)
{
    // Only a backslash counts as a separator: "Data\\Stones.bmp" becomes "Stones.bmp", and a name
    // without one is returned unchanged.
    size_t slash = collectionName.find_last_of('\\');
    return slash == std::string::npos ? collectionName : collectionName.substr(slash + 1);
}

}  // namespace

// The four calls append to one list, so their order is the order of the animations in the encoded
// sprite.
spritewriter::Sprite SceneSprite(PackContext& ctx)
{
    spritewriter::Sprite s;
    s.name = "STD_SCENE";
    AddTitle(ctx, s.animations);
    AddMenus(ctx, s.animations);
    AddPages(ctx, s.animations);
    AddNameEntry(ctx, s.animations);
    return s;
}

bool BuildDataPack(std::vector<PackFile>& files, std::string& error)
{
    // Cleared before the fonts are opened, so a failed call leaves an empty list rather than the
    // files of an earlier one.
    files.clear();
    PackContext ctx;
    if (!ctx.Open(error)) {
        return false;
    }
    AddFonts(files, ctx.label);
    spritewriter::Collection collection;
    // Both sprite builders get ctx as a modifiable reference and run before its sheets are read.
    // Keep that order: a sheet encoded earlier would miss whatever is drawn on it later.
    collection.sprites.push_back(GameSprite(ctx));
    collection.sprites.push_back(SceneSprite(ctx));
    for (const Sheet* sheet : ctx.Sheets()) {
        files.push_back(PackFile{DiskName(sheet->Name()), EncodeSheet(*sheet)});
    }
    files.push_back(PackFile{"COMPANYLOGO.BMP", EncodeStandardBmp(DitherOpaque(CompanyLogo(ctx)))});
    AddSounds(files);
    files.push_back(PackFile{"std.gan", spritewriter::Encode(collection)});
    return true;
}

// Writing stops at the first file that fails; those already written stay on disk, and error names
// the path that failed.
bool WriteDataPack(const std::string& folder, const std::vector<PackFile>& files, std::string& error)
{
    std::error_code ec;
    // The error code is not examined here: if the folder could not be made, opening the first file
    // fails and reports it.
    std::filesystem::create_directories(folder, ec);
    for (const PackFile& f : files) {
        std::string path = folder + "/" + f.name;
        FILE* out = fopen(path.c_str(), "wb");
        bool ok = out && fwrite(f.bytes.data(), 1, f.bytes.size(), out) == f.bytes.size();
        // Small writes may sit in the stream's buffer until it closes, so a full disk can show up
        // only here. The file is closed after a short write too, so the handle does not leak.
        if (out && fclose(out) != 0) {
            ok = false;
        }
        if (!ok) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

}  // namespace makedata
