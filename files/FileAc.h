#pragma once
// TFileAc: the file readers and writers of the main program. A class without
// data of its own (global instance PFileAc); its readers fill the main form's
// members directly.

#include "platform/Strings.h"
#include "platform/WinTypes.h"

#include <QString>

class TForm;

class TFileAc {
public:
    // --- opening a scene and its companion image ---
    // Opens a ".BMP", ".JPG" or ".QVA" file into the working image by its extension.
    bool FileOpen(UnicodeString usPath, int& iWidth, int& iHeight);
    // Loads the ".BME" beside usFileName into BImage, keeping the picture in BImageM.
    bool BMELoadFromFile(UnicodeString usFileName, int iWidth, int iHeight);
    // The same without remaking BImageM or keeping the current picture.
    bool BME2LoadFromFile(UnicodeString usFileName, int iWidth, int iHeight);

    // The material record of a texture: iMatSize starts at the default and
    // changes only by a valid stored size; the numeric unit price is dropped.
    bool LoadMatSize(const QString& usFileName, int iCharSiz, int& iMatSize, int& iDirect, char16_t* cCorp,
                     char16_t* cName, char16_t* cMark, char16_t* cPric, char16_t* cInfo) const;

    // --- display pixel conversion (files/DisplayPixel.cpp) ---
    // Bilinear sample of a 24-bit picture at a fractional position.
    void GetConvertPixel(double dGetX, double dGetY, int iSizX, int iSizY, BYTE* bImage, int& iSetR, int& iSetG,
                         int& iSetB);
    // Weighted mean of the pixels under a rectangle of fractional size.
    void GetConvertPixel2(double dGetX, double dGetY, double dRatX, double dRatY, int iSizX, int iSizY, BYTE* bImage,
                          int& iSetR, int& iSetG, int& iSetB);

    // --- material real-size records (files/FileAcMatSize.cpp) ---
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
