// The palette value of the palette file applied to the strip's state.

#include "catalogue/PaletteState.h"

#include <algorithm>
#include <iterator>

std::unique_ptr<TPalette> TMfPaletteState::CurrentPalette() const
{
    auto palette = std::make_unique<TPalette>();
    for (int g = 0; g < kPaletteGroups; ++g) {
        std::copy(std::begin(SelCol[g]), std::end(SelCol[g]), std::begin(palette->Pages[g]));
        std::copy(std::begin(ColorGroupName[g]), std::end(ColorGroupName[g]), std::begin(palette->GroupName[g]));
    }
    return palette;
}

void TMfPaletteState::ApplyPalette(const TPalette& palette)
{
    for (int g = 0; g < kPaletteGroups; ++g) {
        std::copy(std::begin(palette.Pages[g]), std::end(palette.Pages[g]), std::begin(SelCol[g]));
        std::copy(std::begin(palette.GroupName[g]), std::end(palette.GroupName[g]), std::begin(ColorGroupName[g]));
    }
}

bool TMfPaletteState::LoadPalette(const QString& path)
{
    // Group names the file does not reach keep what they held.
    auto palette = CurrentPalette();
    const bool exists = ReadPaletteFile(path, *palette);
    ApplyPalette(*palette);
    return exists;
}

bool TMfPaletteState::SavePalette(const QString& path) const { return WritePaletteFile(path, *CurrentPalette()); }
