#pragma once
// TFileAc: the file readers and writers of the program, reached through
// PFileAc. The class holds no data; its operations fill and save the main
// form's members.

#include <QString>

class TForm;

class TFileAc {
public:
    // The material record of a texture, as the rest of the program reads it:
    // iMatSize starts at the default (1000 mm; 1800 mm in a house scene) and
    // changes only by a valid stored size; the numeric unit price is dropped.
    bool LoadMatSize(const QString& usFileName, int iCharSiz, int& iMatSize, int& iDirect, char16_t* cCorp,
                     char16_t* cName, char16_t* cMark, char16_t* cPric, char16_t* cInfo) const;
    // Writes the ".QS2" record with the numeric unit price 0.
    bool SaveMatSize(TForm* Owner, const QString& usFileName, bool bQuery, int iMatSize, int iDirect,
                     const char16_t* cCorp, const char16_t* cName, const char16_t* cMark, const char16_t* cPric,
                     const char16_t* cInfo) const;

    static constexpr int kDefaultMatSize = 1000;
    static constexpr int kDefaultHouseMatSize = 1800;
};

extern TFileAc* PFileAc;
