#pragma once
// TFileAc: the file readers and writers of the main program. A class without
// data of its own (global instance PFileAc); its readers fill the main form's
// members directly.

#include "platform/Strings.h"
#include "platform/WinTypes.h"

class QImage;

class TFileAc {
public:
    // ===== QVA scene file and companion image =====
    // (files/QvaFile.cpp, QvaWrite.cpp, QvaThumb.cpp, CompanionImageFile.cpp)

    // Opens a ".BMP", ".JPG" or ".QVA" file into the working image by its
    // upper-cased extension; false for a missing file or any other extension.
    bool FileOpen(UnicodeString usPath, int& iWidth, int& iHeight);
    // Loads the ".BME" beside usFileName into BImage, keeping the picture in BImageM.
    bool BMELoadFromFile(UnicodeString usFileName, int iWidth, int iHeight);
    // The same without remaking BImageM or keeping the current picture.
    bool BME2LoadFromFile(UnicodeString usFileName, int iWidth, int iHeight);
    // Reads a scene into the main form (picture, "BME" layer, masks, meshes,
    // mesh-panel list, scene number, distance calibration). The size is set
    // as soon as the header is known to be a scene header. Every failure
    // shows the reader's message.
    bool QVALoadFromFile(UnicodeString usFileName, int& iWidth, int& iHeight);
    // Writes the scene as version 16 (and the ".uni" page-name list for
    // language 2); the previous file stays whole when the write fails.
    bool QVASaveToFile(UnicodeString usFileName);
    // Width and height from the first 254 bytes, whatever the magic.
    bool QVALoadFileSize(UnicodeString usFileName, int& iWidth, int& iHeight);
    // The scene's thumbnail: the ".PXW" cache beside it when there is one,
    // else the file's own thumbnail block. True when the scene header is valid.
    bool ViewQVALoadFromImage(UnicodeString usFileName, QImage& image);

    // Services of the data files that the scene file uses (placeholders in
    // files/Pending.cpp until the data files land).
    bool BMPLoadFromFile(UnicodeString usFileName, int& iWidth, int& iHeight);
    bool JPGLoadFromFile(UnicodeString usFileName, int& iWidth, int& iHeight);
    bool MakeMeshLayerPlane();
    // ===== end of QVA scene file =====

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
};

extern TFileAc* PFileAc;
