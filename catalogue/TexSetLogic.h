#pragma once
// The rules of the texture information editor that need no window: the
// preview frame, the real sizes in millimetres and the units, the field
// limits, the editor's caption, and the rows of "index.csv".
//
// The rows of "index.csv" are split with TFileCom::_wLineDataCommaGet on a
// buffer of the line's own length.

#include <QString>
#include <QStringList>

namespace texset {

// The material record reader keeps a size only in this range (millimetres).
inline constexpr int kMinMatSize = 1;
inline constexpr int kMaxMatSize = 10000;
inline constexpr int kPreviewSide = 154;
inline constexpr int kPreviewInset = 8;
inline constexpr int kSizeFieldChars = 5;

struct PreviewFrame {
    int Left = kPreviewInset;
    int Top = kPreviewInset;
    int Width = kPreviewSide;
    int Height = kPreviewSide;
};
// The preview's frame inside the 154 x 154 square for a picture of w x h.
PreviewFrame FitPreview(int w, int h);

// Width and height in millimetres from a record's size and direction
// (0: the size is the width) for a picture of w x h pixels.
void SizesFromRecord(int size, int direct, int w, int h, int& hor, int& ver);
// A size typed into the width (tag 0) or height (tag 1) field in a unit of
// unitCoef millimetres: the typed side becomes the stored one and the
// other follows the picture's aspect.
void SizesFromTyped(double value, double unitCoef, int tag, int w, int h, int& hor, int& ver, int& direct);
// The text of a size field: empty is 0; false when it is not a number.
bool ParseSizeText(const QString& text, double& value);
// A millimetre value shown in a unit, in the shortest decimal form.
QString SizeText(int mm, double unitCoef);
// Millimetres per unit for the unit buttons 0 (mm), 1 (cm), 2 (m).
double UnitCoefficient(int tag);
bool SizeAcceptable(int mm);

// Longest text of the five text fields by Tag (maker, name, number, price,
// information).
int TextFieldLimit(int tag);

// Key filters: the size fields take digits, backspace, "." and the
// copy, paste and cut keys; the text fields drop ",".
bool SizeKeyAccepted(char16_t key);
bool TextKeyAccepted(char16_t key);

// The file masks of a filter text ("*.bmp;*.jpg"), at most ten.
QStringList SplitMasks(const QString& text);

// The caption for a folder: the part after the language's texture folder
// (textureFolder, with its separator), at most 60 characters, after
// prefix; empty when the folder is not below the texture folder.
QString CaptionSuffix(const QString& folder, const QString& textureFolder);

// ----- "index.csv" -----
// The header line.
QString CsvHeader();
// One texture's line.
QString CsvLine(const QString& fileName, int size, int direct, const QString& name, const QString& number,
                const QString& info, const QString& maker, const QString& price);

struct CsvRow {
    QString FileName;
    int Size = 1000;
    int Direct = 0;
    QString Name, Number, Info, Maker, Price;
};
enum class CsvRowResult { Ok, BadNumber, BadFileName, TooLongFileName };
// Reads one line (without its header role) into row. Texts longer than
// the 100 characters a record holds are cut; a file name longer than 256
// characters, a name with a separator, a drive letter or "..", or one
// without a picture extension is refused, as is a size or direction text
// that is not an integer.
CsvRowResult ParseCsvRow(const QString& line, CsvRow& row);
// A plain file name of a picture in the folder itself.
bool IsPlainPictureName(const QString& name);

}  // namespace texset
