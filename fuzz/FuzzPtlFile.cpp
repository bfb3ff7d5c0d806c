// The pattern file reader over arbitrary bytes, against a scene of three
// mesh pages in two part types.

#include "fuzz/FuzzDataFiles.h"
#include "files/FileAc.h"
#include "platform/Strings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TMf* mf = FuzzMainForm();
    if (!mf->Mesh[0]) {
        const char16_t* names[] = {u"wall", u"窓", u"roof"};
        for (int i = 0; i < 3; ++i) {
            mf->MakeMeshTable(i);
            StrToFixed(mf->Mesh[i]->PageName, QString::fromUtf16(names[i]));
            StrToFixed(mf->Mesh[i]->PageDirectory, QStringLiteral("/tmp/"));
        }
        mf->MeshPageCnt = 3;
        mf->SimPageCnt = 2;
        mf->SimTypeGroupCnt[0] = 2;
        mf->SimTypeReal[0][1] = 1;
        mf->SimTypeGroupCnt[1] = 1;
        mf->SimTypeReal[1][0] = 2;
    }
    (void)PFileAc->LoadPtlFromFile(FuzzInputFile(data, size, "scene.ptl"), mf->Setdata[0], mf->SimPageCnt);
    return 0;
}
