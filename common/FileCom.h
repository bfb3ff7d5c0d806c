#pragma once
// TFileCom: file, text and picture helpers shared by every subsystem.
//
// The class holds no data; all subsystems call it through PFileCom. Its
// groups, each in its own source file:
//   FileComText.cpp     integer packing of record fields, comma-field cutters
//   FileComFiles.cpp    file and folder deletion, shortcuts, house window colours
//   FileComStretch.cpp  the 24-bit picture header and the two-pass resampler
//   FileComMatSize.cpp  material real-size records (".QS2", ".QSB", ".QSJ")
//   FileComMarking.cpp  marking a 24-bit BMP file in the low bits of its pixels
//
// Pictures are blocks in the image-buffer layout: 24 bits per pixel (blue,
// green, red), rows bottom-up, each row padded to a multiple of 4 bytes,
// 2 spare bytes after the last row.

#include "platform/WinTypes.h"

#include <QByteArray>
#include <QString>

class TForm;

class TFileCom {
public:
    // --- record fields and text ---------------------------------------------
    // Writes iValue little-endian at cValue[pos]: 4 bytes when iLength is 4,
    // otherwise the low 16 bits in 2 bytes.
    void IntToChar(int iValue, char* cValue, int pos, int iLength) const;
    void IntToChar(int iValue, unsigned char* cValue, int pos, int iLength) const;
    // Cuts the first comma-separated field off the terminated line (in place)
    // into cOutLine, which must hold the longest field. A field that begins
    // with a double quote runs to the comma after its closing quote; a field
    // enclosed in quotes loses them. The narrow form keeps double-byte
    // characters of the running language's code page whole.
    void LineDataCommaGet(char* cLine, char* cOutLine) const;
    void _wLineDataCommaGet(char16_t* cLine, char16_t* cOutLine) const;

    // --- files, folders, shortcuts ------------------------------------------
    // Target of a shortcut: a ".lnk" file, or a symbolic link. True and the
    // target in wcReferFile (260 units) when it resolves to something that
    // exists here; false leaves wcReferFile as it was. The shell's search for
    // a moved target and short 8.3 names do not exist on this system.
    bool GetLinkFileReferFile(const char16_t* wcLinkFile, char16_t* wcReferFile) const;
    // Deletes the file even when it is read-only; a missing file is ignored.
    // hHandle is not used. A symbolic link is removed itself, never its target.
    void FileDelete(void* hHandle, const QString& usFileName) const;
    // Deletes the folder's tree; nonzero when the folder itself is gone.
    // Hidden entries (leading dot) are left, so their folders stay (result 0).
    // Symbolic links are removed as links and never followed.
    int DeleteDirectory(const char16_t* wcName) const;
    int DeleteDirectory(const QString& name) const;
    // Kind 0 window glass, 1 sash, anything else white.
    void GetHouseWindowColor(int iColorMode, int& iR, int& iG, int& iB) const;
    // The web browser's program path came from a Windows-only machine
    // registry key; there is no such key here, so the result is always empty.
    QByteArray GetInternetExplore() const;
    QByteArray SFileToLFile(const QByteArray& s) const { return s; }

    // --- pictures -----------------------------------------------------------
    // New 40-byte 24-bit header (image size stride * h + 2) from the plain
    // heap, stored in bInfo without releasing what it held; release it with
    // ReleaseBitmapInfo (std::free).
    void SetBitmapInfo(LPBITMAPINFOHEADER& bInfo, int iWidth, int iHeight) const;
    static void ReleaseBitmapInfo(LPBITMAPINFOHEADER& bInfo);
    static int Stride(int width);
    // Resizes the source picture into the destination block (which holds at
    // least stride * height bytes of the destination size): horizontal pass,
    // then vertical, each averaging areas when it shrinks and interpolating
    // bilinearly otherwise. Does nothing and returns false when a size is 0
    // or less, a block is missing or the intermediate picture cannot be had.
    bool Stretch(int iSourceWidth, int iSourceHeight, const BYTE* bSourceImage, int iDestWidth, int iDestHeight,
                 BYTE* bDestImage) const;
    // The passes; a horizontal pass keeps the height, a vertical one the width.
    void StretchHAO(int iSourceWidth, int iSourceHeight, const BYTE* bSourceImage, int iDestWidth,
                    int iDestHeight, BYTE* bDestImage) const;
    void StretchHBLI(int iSourceWidth, int iSourceHeight, const BYTE* bSourceImage, int iDestWidth,
                     int iDestHeight, BYTE* bDestImage) const;
    void StretchVAO(int iSourceWidth, int iSourceHeight, const BYTE* bSourceImage, int iDestWidth,
                    int iDestHeight, BYTE* bDestImage) const;
    void StretchVBLI(int iSourceWidth, int iSourceHeight, const BYTE* bSourceImage, int iDestWidth,
                     int iDestHeight, BYTE* bDestImage) const;
    // Bicubic resize with one scale factor (destination width / source width).
    void StretchSameRatio(int iSourceWidth, int iSourceHeight, const BYTE* bSourceImage, int iDestWidth,
                          int iDestHeight, BYTE* bDestImage) const;

    // --- material real-size records -----------------------------------------
    // Fills the record of the texture at usFileName from its ".QS2" text
    // record, or else its ".QSB" (".BMP") / ".QSJ" (".JPG") fixed record.
    // iMatSize changes only by a size in 1..10000; texts are cut to
    // iCharSiz - 1 units and terminated. False when there is no record.
    bool LoadMatSize(const QString& usFileName, int iCharSiz, int& iMatSize, int& iDirect, int& iMatPrice,
                     char16_t* cCorp, char16_t* cName, char16_t* cMark, char16_t* cPric, char16_t* cInfo) const;
    // Writes the ".QS2" text record. A read-only record is overwritten only
    // after the overwrite question (when bQuery) says yes; declining gives
    // true with the file untouched. False when the file cannot be written.
    bool SaveMatSize(TForm* Owner, const QString& usFileName, bool bQuery, int iMatSize, int iDirect, int iMatPrice,
                     const char16_t* cCorp, const char16_t* cName, const char16_t* cMark, const char16_t* cPric,
                     const char16_t* cInfo) const;
    // Record file names derived from a texture path.
    static QString MatSizeTextName(const QString& texturePath);
    static QString MatSizeFixedName(const QString& texturePath);  // empty when none
    // Parse the fixed 125-byte record (or what there is of it) and the ".QS2"
    // text (its bytes in the code page) into the record, as LoadMatSize does
    // after finding the file; the texts start empty.
    static void ParseFixedMatRecord(const QByteArray& bytes, int iCharSiz, int& iMatSize, int& iDirect,
                                    char16_t* cCorp, char16_t* cName, char16_t* cMark, char16_t* cPric,
                                    char16_t* cInfo);
    static void ParseTextMatRecord(const QByteArray& bytes, int iCharSiz, int& iMatSize, int& iDirect,
                                   int& iMatPrice, char16_t* cCorp, char16_t* cName, char16_t* cMark,
                                   char16_t* cPric, char16_t* cInfo);

    // --- marking bitmap file ------------------------------------------------
    // Low 8 bits of iBitCode into iBitTbl[0..7], bit 7 first.
    void IntToBits(int iBitCode, int* iBitTbl) const;
    // Hides the codes iBitCode[0..n-1] (n = iBitCode[0], at most 100 and at
    // most the picture's rows) and a check value of every row in the lowest
    // bits of a 24-bit BMP file of at least 10 x 10 pixels.
    bool BMPSaveToMarkingFile(const QString& asFileName, const int* iBitCode) const;
    // True when the file carries exactly these codes and every row's check value.
    bool BMPLoadFromMarkingFile(const QString& asFileName, const int* iBitCode) const;
    // The check value of one stored row (bytes of pixels 9 onward).
    static WORD MarkingRowCheck(const BYTE* row, int width);
};

extern TFileCom* PFileCom;
