// The print legend: one line per part that wears a colour or a texture in
// the pattern being printed, with the texts that describe its material.

#include "printsheets/PrintLegend.h"

#include "files/FileAc.h"
#include "mainwindow/EstimateGather.h"
#include "mainwindow/Main.h"

namespace {

// Fills ListPrint with one line per part of a pattern that has a colour or texture flag set, and
// leaves the line count in ListPrintCnt. SetPrintInformation walks the parts from the last to the
// first, names each line, then takes its texts from the palette cell or from the texture's
// material record. FirstMesh and PalettePage turn stored indexes into pointers, null when out of
// range, so a bad index leaves fields blank instead of reading outside the arrays.
const TMf::MESH* FirstMesh(const TMf& mf, int type)
{
    const int p = mf.SimTypeReal[type][0];
    if (p < 0 || p >= kMaxMeshPages) return nullptr;
    return mf.Mesh[p];
}

const TMf::SELCOL* PalettePage(const TMf& mf, int group, int page)
{
    if (group < 0 || group >= kPaletteGroups || page < 0 || page >= kPalettePages) return nullptr;
    return &mf.SelCol[group][page];
}

}  // namespace

void TMf::SetPrintInformation(int iPtn)
{
    if (iPtn < 0 || iPtn >= kPatternEntries) {
        ListPrintCnt = 0;
        return;
    }
    int n = 0;
    for (int a = SimPageCnt - 1; a >= 0 && n < kListPrintLines; --a) {
        LISTPRINT& line = ListPrint[n];
        // The slot is cleared first because a part without colour or texture writes its name but
        // does not advance n, so the next part reuses the slot.
        line = LISTPRINT();
        if (SimTypeMode[a] != 0) {
            StrToFixed(line.PageName, FixedToStr(SimTypeGroupName[a]));
        } else if (const MESH* mesh = FirstMesh(*this, a)) {
            StrToFixed(line.PageName, FixedToStr(mesh->PageName));
        }
        const SETDATA& e = Setdata[SetDataNow][iPtn][a];
        if (e.MaterialColorFlag || e.IvraGlazingColFlag) {
            const int g = e.SelColGroup;
            const int c = e.SelColNumber;
            if (const SELCOL* page = PalettePage(*this, g, e.SelColPage); page && c >= 0 && c < kPaletteCells) {
                StrToFixed(line.MatCorp, FixedToStr(ColorGroupName[g]));
                StrToFixed(line.MatName, page->Name[c]);
                StrToFixed(line.MatMark, page->Mark[c]);
                StrToFixed(line.MatInfo, page->Info[c]);
            }
            const int* rgb = e.IvraGlazingColFlag ? e.IvraGlazingColor : e.MaterialColorRGB;
            // Red sits in the low byte: 200, 100, 50 gives 200 + 25600 + 3276800 = 3302600.
            line.MatColor = rgb[0] + 256 * rgb[1] + 65536 * rgb[2];
            ++n;
        } else if (e.MaterialReadFlag || e.IvraGroundTexFlag) {
            QString path;
            const QString groundPanels = FixedToStr(TolvexJExePath) + GroundPanelFolderName;
            if (LegendTexturePath(ScenePartWearing(*this, e, a), groundPanels, path) && PFileAc) {
                int size = 0, direct = 0;
                char16_t corp[101] = {}, name[101] = {}, mark[101] = {}, price[101] = {}, info[101] = {};
                if (PFileAc->LoadMatSize(path, 101, size, direct, corp, name, mark, price, info)) {
                    StrToFixed(line.MatCorp, FixedToStr(corp));
                    StrToFixed(line.MatName, FixedToStr(name));
                    StrToFixed(line.MatMark, FixedToStr(mark));
                    StrToFixed(line.MatPric, FixedToStr(price));
                    StrToFixed(line.MatInfo, FixedToStr(info));
                }
            }
            // The line counts even when no material record was read; its material texts then stay
            // blank.
            ++n;
        }
    }
    ListPrintCnt = n;
}
