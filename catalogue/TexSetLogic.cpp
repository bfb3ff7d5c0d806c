/*
 * Works out the numbers and texts behind the texture editor and its "index.csv" without touching a
 * window or a file. The functions share no state: results come back as return values or through
 * reference parameters. A record stores one side in millimetres plus a direction, and the other
 * side is derived from the picture's aspect, both when a record is shown and when a size is typed.
 * For the CSV, the header, the line writer and the row parser must agree on one order of eight
 * columns.
 */
#include "catalogue/TexSetLogic.h"

#include "common/FileCom.h"

#include <cmath>
#include <vector>

namespace texset {

namespace {
constexpr int kCsvNameWidth = 256;
constexpr int kCsvNumberWidth = 20;
constexpr int kCsvTextWidth = 100;
}  // namespace

// The longer side keeps 154 and the shorter one is scaled and centred. For 100 x 200 the width is
// 77 and Left is 77 - 38 + 8 = 47. A square picture, or one without a valid size, keeps the full
// frame.
PreviewFrame FitPreview(int w, int h)
{
    PreviewFrame f;
    if (w <= 0 || h <= 0) return f;
    if (w < h) {
        f.Width = int(float(kPreviewSide) * float(w) / float(h));
        f.Left = kPreviewSide / 2 - f.Width / 2 + kPreviewInset;
    } else if (h < w) {
        f.Height = int(float(kPreviewSide) * float(h) / float(w));
        f.Top = kPreviewSide / 2 - f.Height / 2 + kPreviewInset;
    }
    return f;
}

// A size of 1000 with direction 0 and a 300 x 200 picture gives 1000 x 666, the fraction being
// dropped. Without a usable pixel size both sides get the stored value. The product is taken in
// double because size times pixels could overflow an int.
void SizesFromRecord(int size, int direct, int w, int h, int& hor, int& ver)
{
    if (direct == 0) {
        hor = size;
        ver = w > 0 ? int(std::trunc(double(size) * h / w)) : size;
    } else {
        ver = size;
        hor = h > 0 ? int(std::trunc(double(size) * w / h)) : size;
    }
}

void SizesFromTyped(double value, double unitCoef, int tag, int w, int h, int& hor, int& ver, int& direct)
{
    // Rounds a typed size to whole millimetres: 2.54 cm gives 25.4 + 0.5, cut to 25.
    const double mm = std::trunc(value * unitCoef + 0.5);
    // Limited before the cast, since converting a double outside the range of int is undefined.
    const int n = mm > 1e9 ? 1000000000 : mm < -1e9 ? -1000000000 : int(mm);
    if (tag == 0) {
        hor = n;
        ver = w > 0 ? int(std::trunc(double(n) * h / w)) : n;
        direct = 0;
    } else {
        ver = n;
        hor = h > 0 ? int(std::trunc(double(n) * w / h)) : n;
        direct = 1;
    }
}

// On false, value is left as it was. A text of blanks alone is refused, unlike an empty one.
bool ParseSizeText(const QString& text, double& value)
{
    if (text.isEmpty()) {
        value = 0;
        return true;
    }
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// Fifteen digits hide the binary rounding noise of the division: 1234 mm in metres shows as
// "1.234".
QString SizeText(int mm, double unitCoef) { return QString::number(double(mm) / unitCoef, 'g', 15); }

double UnitCoefficient(int tag) { return tag == 1 ? 10.0 : tag == 2 ? 1000.0 : 1.0; }

bool SizeAcceptable(int mm) { return mm >= kMinMatSize && mm <= kMaxMatSize; }

// These limits are below the 100 characters that ParseCsvRow keeps, so an imported text can be
// longer than its field.
int TextFieldLimit(int tag)
{
    static const int limits[5] = {20, 26, 30, 30, 26};
    return tag >= 0 && tag < 5 ? limits[tag] : 30;
}

// 3, 22 and 24 are the control codes of Ctrl+C, Ctrl+V and Ctrl+X. Each key is judged alone, so
// "1.2.3" can be typed; ParseSizeText refuses it.
bool SizeKeyAccepted(char16_t key)
{
    return (key >= u'0' && key <= u'9') || key == 8 || key == u'.' || key == 3 || key == 22 || key == 24;
}

bool TextKeyAccepted(char16_t key) { return key != u','; }

QStringList SplitMasks(const QString& text)
{
    QStringList masks;
    QString rest = text;
    while (!rest.isEmpty()) {
        const qsizetype semi = rest.indexOf(u';');
        // With nine masks taken, the tenth is the whole remainder, semicolons included. Empty
        // masks are removed after the loop, so they count towards the ten.
        if (semi < 0 || masks.size() == 9) {
            masks << rest;
            break;
        }
        masks << rest.left(semi);
        rest = rest.mid(semi + 1);
    }
    masks.removeAll(QString());
    return masks;
}

QString CaptionSuffix(const QString& folder, const QString& textureFolder)
{
    if (!folder.startsWith(textureFolder, Qt::CaseInsensitive)) return QString();
    QString rest = folder.mid(textureFolder.size());
    if (rest.isEmpty()) return QString();
    // Expects folder to end in its separator: "/tex/oak/" below "/tex/" gives "oak". Without it
    // the last letter would be lost.
    rest.chop(1);  // the trailing separator
    return rest.left(60);
}

QString CsvHeader()
{
    return QStringLiteral("\"ファイル名V0\",\"素材サイズ(数値)\",\"素材サイズ設定方向0:横1:縦(数値)\",\"名称\",\"番号\","
                          "\"情報\",\"社名\",\"単価\"");
}

// Numbers are quoted like the texts, as in "oak.bmp","1000","0","Oak" and so on. The column order
// must match CsvHeader and the order of the next() calls in ParseCsvRow.
QString CsvLine(const QString& fileName, int size, int direct, const QString& name, const QString& number,
                const QString& info, const QString& maker, const QString& price)
{
    auto q = [](const QString& s) { return QStringLiteral("\"") + s + QStringLiteral("\""); };
    return q(fileName) + u',' + q(QString::number(size)) + u',' + q(QString::number(direct)) + u',' + q(name) +
           u',' + q(number) + u',' + q(info) + u',' + q(maker) + u',' + q(price);
}

bool IsPlainPictureName(const QString& name)
{
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(u':')) return false;
    if (name == QStringLiteral(".") || name == QStringLiteral("..")) return false;
    const QString upper = name.toUpper();
    return upper.endsWith(QStringLiteral(".BMP")) || upper.endsWith(QStringLiteral(".JPG"));
}

namespace {
// Base 10 is fixed, so "010" is 10. Blanks around the number are allowed, "10.5" is refused, and
// value is untouched on failure.
bool ParseInt(const QString& text, int& value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (!ok) return false;
    value = v;
    return true;
}
}  // namespace

// Each next() call fetches the following field, so the calls must stay in column order. All fields
// are read before the checks begin; after a refusal row may hold part of the line, so it is meant
// to be used only on Ok.
CsvRowResult ParseCsvRow(const QString& line, CsvRow& row)
{
    // The shared field cutter, on a buffer of the line's own length.
    std::vector<char16_t> buf(std::size_t(line.size()) + 1, 0);
    std::copy_n(reinterpret_cast<const char16_t*>(line.utf16()), line.size(), buf.begin());
    // As long as the whole line with its closing zero, so a single field of that line fits.
    std::vector<char16_t> out(buf.size(), 0);
    auto next = [&]() {
        std::fill(out.begin(), out.end(), 0);
        PFileCom->_wLineDataCommaGet(buf.data(), out.data());
        QString field = QString::fromUtf16(out.data());
        while (field.endsWith(u'\n') || field.endsWith(u'\r')) field.chop(1);
        return field;
    };
    row = CsvRow();
    row.FileName = next();
    const QString sizeText = next();
    const QString directText = next();
    row.Name = next().left(kCsvTextWidth);
    row.Number = next().left(kCsvTextWidth);
    row.Info = next().left(kCsvTextWidth);
    row.Maker = next().left(kCsvTextWidth);
    row.Price = next().left(kCsvTextWidth);
    if (row.FileName.size() > kCsvNameWidth) return CsvRowResult::TooLongFileName;
    if (sizeText.size() > kCsvNumberWidth || directText.size() > kCsvNumberWidth) return CsvRowResult::BadNumber;
    if (!sizeText.isEmpty()) {
        int v = 0;
        if (!ParseInt(sizeText, v)) return CsvRowResult::BadNumber;
        // A size outside 1 to 10000 does not refuse the row: 20000 leaves the default 1000 in
        // place, as an empty field does.
        if (SizeAcceptable(v)) row.Size = v;
    }
    if (!directText.isEmpty() && !ParseInt(directText, row.Direct)) return CsvRowResult::BadNumber;
    if (!IsPlainPictureName(row.FileName)) return CsvRowResult::BadFileName;
    return CsvRowResult::Ok;
}

}  // namespace texset
