// The material-record forms of TFileAc that the program calls.

#include "files/FileAc.h"

#include "common/FileCom.h"
#include "model/ModelHost.h"

// Passes material records between the program and PFileCom, which does the actual file work and
// must be set before any call here. The mark-only form runs the full load and keeps one text. The
// numeric price stays inside these wrappers: it is dropped after a load and passed as 0 on a save.
bool TFileAc::LoadMatSize(const QString& usFileName, int iCharSiz, int& iMatSize, int& iDirect, char16_t* cCorp,
                          char16_t* cName, char16_t* cMark, char16_t* cPric, char16_t* cInfo) const
{
    // Overwrites whatever the caller had in iMatSize, so PFileCom starts from the default. Without
    // a ModelHost the ordinary default applies.
    iMatSize = ModelHost && ModelHost->HouseProjectMode ? kDefaultHouseMatSize : kDefaultMatSize;
    int price = 0;
    return PFileCom->LoadMatSize(usFileName, iCharSiz, iMatSize, iDirect, price, cCorp, cName, cMark, cPric, cInfo);
}

bool TFileAc::LoadMatMark(const QString& usFileName, QString& usMark) const
{
    // A single length is passed for all five texts, so every buffer must have this size.
    constexpr int kTextLength = 101;
    int size = 0;
    int direct = 0;
    char16_t corp[kTextLength] = {};
    char16_t name[kTextLength] = {};
    char16_t mark[kTextLength] = {};
    char16_t price[kTextLength] = {};
    char16_t info[kTextLength] = {};
    // On failure usMark keeps its earlier value.
    if (!LoadMatSize(usFileName, kTextLength, size, direct, corp, name, mark, price, info)) return false;
    usMark = FixedToStr(mark);
    return true;
}

bool TFileAc::SaveMatSize(TForm* Owner, const QString& usFileName, bool bQuery, int iMatSize, int iDirect,
                          const char16_t* cCorp, const char16_t* cName, const char16_t* cMark,
                          const char16_t* cPric, const char16_t* cInfo) const
{
    // The information band reads a record again once one was written.
    if (ModelHost) ModelHost->BandRecord = {};
    // BandRecord is already cleared here, so it stays empty even when this save returns false.
    return PFileCom->SaveMatSize(Owner, usFileName, bQuery, iMatSize, iDirect, 0, cCorp, cName, cMark, cPric, cInfo);
}
