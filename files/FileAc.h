#pragma once
// TFileAc: the file readers and writers of the main program, reached through
// PFileAc. The class holds no data of its own; its readers fill and its
// writers save the model host's state (model/ModelHost.h) directly, or the
// window state the caller hands them.

#include "files/PaletteFile.h"
#include "files/PtlFile.h"
#include "platform/Strings.h"
#include "platform/WinTypes.h"

class QImage;
#include <QByteArray>
#include <QString>

class TForm;
class TBitmap;
class TImage;

// Units of the web user code buffer (TModelHost::WebUserID): 10 and a terminator.
inline constexpr int kWebUserCodeCapacity = 11;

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
    // Reads a scene into the model host (picture, "BME" layer, masks, meshes,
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
    // The same into an album slot's bitmap (24 bits per pixel).
    bool ViewQVALoadFromFile(UnicodeString usFileName, TBitmap* Bitmap);

    // Replaces the layer pages by one empty, shown, opaque page per mesh page
    // (files/MeshLayerPlane.cpp); the scene reader calls it last.
    bool MakeMeshLayerPlane();

    // ===== end of QVA scene file =====

    // --- material real-size records (files/FileAcMatSize.cpp) ---
    // The material record of a texture, as the rest of the program reads it:
    // iMatSize starts at the default (1000 mm; 1800 mm in a house scene) and
    // changes only by a valid stored size; the numeric unit price is dropped.
    bool LoadMatSize(const QString& usFileName, int iCharSiz, int& iMatSize, int& iDirect, char16_t* cCorp,
                     char16_t* cName, char16_t* cMark, char16_t* cPric, char16_t* cInfo) const;
    // Only the material number (mark) of a texture's record; false without a record.
    bool LoadMatMark(const QString& usFileName, QString& usMark) const;
    // Writes the ".QS2" record with the numeric unit price 0.
    bool SaveMatSize(TForm* Owner, const QString& usFileName, bool bQuery, int iMatSize, int iDirect,
                     const char16_t* cCorp, const char16_t* cName, const char16_t* cMark, const char16_t* cPric,
                     const char16_t* cInfo) const;

    static constexpr int kDefaultMatSize = 1000;
    static constexpr int kDefaultHouseMatSize = 1800;

    // ===== data files: palette, small settings, patterns, photos, thumbnails =====
    // (files/PaletteFile.cpp, SmallFiles.cpp, PtlPatterns.cpp, PhotoFiles.cpp, Thumbnails.cpp)

    // --- the palette file and the colour-sheet table (files/PaletteFile.cpp,
    // over the records of files/PaletteFile.h) ---
    // The palette file into the caller's palette: every cell starts
    // disabled, and colours, texts and group names the file does not reach
    // keep what they held. False only when the file does not exist.
    bool ColorFileRead(const QString& usFileName, TPalettePages& SelCol, TPaletteGroupNames& ColorGroupName);
    // The caller's palette into the file; false (old file kept) when it
    // cannot be written.
    bool ColorFileWrite(const QString& usFileName, const TPalettePages& SelCol,
                        const TPaletteGroupNames& ColorGroupName);
    // The colour-sheet number table into ColorSheetNumber; true once the
    // file's 4-byte head could be read. Nothing in the program calls it.
    bool LoadColorSheetFile(const QString& asFileName, TColorSheetTable& ColorSheetNumber);
    // Up to iByte bytes from a file descriptor; false on an error or at the end.
    bool MeshRead(int handle, void* Buff, int iByte);

    // --- small settings files (files/SmallFiles.cpp) ---
    // "UserAuther.ini" in the program folder. The read copies the first line,
    // without its line break, cut to iCapacity - 1 units (wcUserCode holds
    // iCapacity units); an empty file leaves wcUserCode as it was.
    bool UserAuthernticationFileRead(char16_t* wcUserCode, int iCapacity = kWebUserCodeCapacity);
    // Written owner-only (0600): the code is the key to the user's web folder.
    bool UserAuthernticationFileWrite(const char16_t* wcUserCode);
    // "Zarar.ini": cOpeCode holds 256 bytes.
    bool OperationCodeFileRead(char* cOpeCode);
    bool OperationCodeFileWrite(const char* cOpeCode);
    // Operations kept for callers that never came; each does nothing.
    bool QorvAreaFileRead(int& iArea);
    bool QorvAreaFileWrite(int iArea);
    bool PrintANameFileRead();
    bool PrintANameFileWrite();
    bool PrintAMatFileRead(UnicodeString asFileName);
    bool PrintAMatFileWrite(UnicodeString asFileName);
    bool LoadBenFromFile(UnicodeString asFileName);
    bool SaveBenFromFile(UnicodeString asFileName);
    bool ListPltLoadFromFile(UnicodeString asFileName);
    bool ListPltSaveToFile(UnicodeString asFileName);
    bool LoadConceptFromFile(UnicodeString usFileName);
    bool SaveConceptFromFile(UnicodeString usFileName);

    // --- the PTL pattern file beside a scene (files/PtlPatterns.cpp, over
    // the records of files/PtlFile.h) ---
    // Applies the file to one set of the simulation patterns, matching each
    // record by mesh page name to the pages of the first iPartTypes part
    // types (as the host answers them, TModelHost::PartTypePage); what no
    // record carries keeps its value. False only when the file does not exist.
    bool LoadPtlFromFile(const QString& usFileName, TPatternTable& Patterns, int iPartTypes);
    // Writes patterns 0 to 9 of the set, one record for each mesh page of
    // each part type. False when an existing file is not writable (after the
    // access-denied message) or the file cannot be written (the old one is
    // then kept).
    bool SavePtlFromFile(const QString& asFileName, const TPatternTable& Patterns, int iPartTypes);

    // --- photo readers and writers (files/PhotoFiles.cpp) ---
    bool BMPLoadFromFile(UnicodeString usFileName, int& iWidth, int& iHeight);
    bool JPGLoadFromFile(UnicodeString usFileName, int& iWidth, int& iHeight);
    // The layer composite when the scene has layers, else the working image.
    bool BMPSaveToFile(UnicodeString usFileName);
    bool JPGSaveToFile(UnicodeString usFileName);
    bool BMPLoadFileSize(UnicodeString usFileName, int& iWidth, int& iHeight);

    // --- thumbnails and their caches (files/Thumbnails.cpp) ---
    // Sizes Bitmap to fit a square of iViewSize and draws the BMP into it.
    bool ViewBMPLoadFromFile(UnicodeString usFileName, int iViewSize, TBitmap* Bitmap);
    // The JPEG at full size.
    bool ViewJPGLoadFromFile(UnicodeString usFileName, TBitmap* Bitmap);
    // Texture editor preview (at most 150 x 150); iWidth and iHeight are the
    // texture's own size, also when the ".VIJ" cache is shown.
    bool TexSetViewBMPLoadFromFile(UnicodeString usFileName, TImage* Image, int& iWidth, int& iHeight);
    bool TexSetViewJPGLoadFromFile(UnicodeString usFileName, TImage* Image, int& iWidth, int& iHeight);
    // Strip cell thumbnail through the ".VMB"/".VMJ" cache beside the texture;
    // bViewWrite also (re)writes the cache.
    bool MaterialViewBMPLoadFromFile(UnicodeString usFileName, int iViewWidth, int iViewHeight, TBitmap* Bitmap,
                                     bool bViewWrite);
    bool MaterialViewJPGLoadFromFile(UnicodeString usFileName, int iViewWidth, int iViewHeight, TBitmap* Bitmap,
                                     bool bViewWrite);
    // ===== end of data files =====

    // --- house-structure file ".QSI" (files/QsiFile.cpp, QsiFormat.cpp) ---
    // Reads the file into the house model and makes one mesh page and one
    // layer per house page. The whole file is checked first: a file that
    // cannot be read, breaks a limit of the house model or names a picture,
    // page or polygon beyond them leaves the model as it was (after the
    // invalid-file message); false also when the layers could not be made.
    bool LoadMeshIntegrate(UnicodeString sFileName);
    // Writes the polygons of the model over those of an existing file, in
    // place; false (file unchanged) when the file cannot be read or its
    // polygon counts differ from the model's.
    bool SaveMeshIntegrate(UnicodeString asFileName);
    // The crossings of row iY with a polygon of iSize stored points.
    void PolygonScanLine(int iSize, int* iPolyX, int* iPolyY, int iY, int& iCnt, int* iPtX, int* iSet);
    // Fills the inside of the polygon with the low byte of iDraw in the
    // active mask page's table (cells inside iAreaX x iAreaY only).
    void SetMaskTable(int iSize, int* iPolyX, int* iPolyY, int iMinX, int iMinY, int iMaxX, int iMaxY, int iAreaX,
                      int iAreaY, int iDraw);

    // --- YOL text scene conversion ---
    // Converts the YOL scene yolPath into a QVA scene at qvaPath; true when written.
    bool ConvertYolToQvaFile(UnicodeString yolPath, UnicodeString qvaPath);
};

extern TFileAc* PFileAc;
