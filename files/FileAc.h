#pragma once
// TFileAc: the file readers and writers of the main program. A class without
// data of its own (global instance PFileAc); its readers fill the main form's
// members directly.

#include "platform/Strings.h"
#include "platform/WinTypes.h"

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

    // --- colour palette "TolvexView.col" (files/PaletteFile.cpp) ---
    // Fills SelCol and ColorGroupName; false only when the file does not exist.
    bool ColorFileRead(UnicodeString usFileName);

    // --- PTL pattern file (files/PtlFile.cpp) ---
    // Writes patterns 0 to 9 in version 8; false when an existing file is not
    // writable (after the access-denied message) or the file cannot be written
    // (the old one is then kept).
    bool SavePtlFromFile(UnicodeString asFileName);

    // --- YOL text scene conversion ---
    // Converts the YOL scene yolPath into a QVA scene at qvaPath; true when written.
    bool ConvertYolToQvaFile(UnicodeString yolPath, UnicodeString qvaPath);
};

extern TFileAc* PFileAc;
