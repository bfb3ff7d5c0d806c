/*
 * Converts a scene's estimate data to and from the bytes of its area and item files. Both readers
 * check the version digits, then walk the fixed-size fields strictly in order and store them
 * straight into the caller's TEstimateData. A short file therefore leaves its earlier fields
 * filled and the later ones as the caller's reset left them. The builders append the same fields
 * in the same order, so a change of field, size or order must be made on both sides.
 */
#include "files/EstimateData.h"

#include "common/FileCom.h"
#include "platform/AnsiCodec.h"
#include "platform/BinaryFile.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int kAreaFieldsBeforeRows = 8;  // magic and count

// The version of "XYnn": the last two bytes as decimal digits.
int MagicVersion(const char* magic) { return (magic[2] - '0') * 10 + (magic[3] - '0'); }

// Reads a fixed field only when the rest of the file holds it whole.
bool ReadField(BinaryReader& in, char* field, std::size_t size)
{
    // Checked first so that a short file leaves the field untouched. The last byte is then
    // overwritten with zero, so a 21-byte field keeps at most 20 bytes of text and is terminated
    // whatever the file held.
    if (in.Remaining() < size) return false;
    in.ReadBytes(field, size);
    field[size - 1] = '\0';
    return true;
}

void AppendInt(QByteArray& out, int value)
{
    char b[4];
    TFileCom().IntToChar(value, b, 0, 4);
    out.append(b, 4);
}

}  // namespace

QString EstimateCompanionPath(const QString& scenePath, const QString& extension)
{
    const qsizetype dot = scenePath.lastIndexOf(u'.');
    return (dot < 0 ? scenePath : scenePath.left(dot)) + extension;
}

// Only the first two rows of InfoPrice are cleared, the ones the area file carries. Zero-filling
// before the '0' is set leaves each as the terminated text "0".
void ResetAreaInfo(TEstimateData& data)
{
    std::memset(data.AreaPrice, 0, sizeof data.AreaPrice);
    std::memset(data.InfoPrice[0], 0, kEstimateTextSize);
    std::memset(data.InfoPrice[1], 0, kEstimateTextSize);
    data.InfoPrice[0][0] = '0';
    data.InfoPrice[1][0] = '0';
}

void ResetEstimateItems(TEstimateData& data)
{
    data.ItemsCnt = 0;
    std::memset(data.Items, 0, sizeof data.Items);
}

void ParseAreaInfo(const QByteArray& bytes, TEstimateData& data)
{
    BinaryReader in(bytes);
    char magic[4];
    if (!in.ReadBytes(magic, 4)) return;
    const int version = MagicVersion(magic);
    // "AR02" gives 0 * 10 + 2 = 2; bytes that are not digits usually give a number outside 1 and 2
    // and end the reading here.
    if (version != 1 && version != 2) return;
    std::int32_t rows = 0;
    if (!in.ReadI32(rows) || rows < 0) return;
    char skipped[kEstimateTextSize];
    // Surplus rows are still read, into skipped, to move the reader on: with 120 rows the amounts
    // start at byte 8 + 120 * 21 = 2528. An overlarge count ends at the first row the file does
    // not hold.
    for (std::int32_t k = 0; k < rows; ++k)
        if (!ReadField(in, k < kEstimateRows ? data.AreaPrice[k] : skipped, kEstimateTextSize)) return;
    if (!ReadField(in, data.InfoPrice[0], kEstimateTextSize)) return;
    if (!ReadField(in, data.InfoPrice[1], kEstimateTextSize)) return;
    if (version != 2) return;
    for (std::int32_t m = 0; m < rows; ++m) {
        std::int32_t flag = 0;
        if (!in.ReadI32(flag)) return;
        // Flags past the last row are read but dropped, which keeps the two amount flags at their
        // place.
        if (m < kEstimateRows) data.SimTypeFlag[m] = flag != 0;
    }
    std::int32_t priceFlag = 0, groundworkFlag = 0;
    // Both flags are taken or neither, so a file ending between them changes nothing.
    if (in.Remaining() < 8) return;
    in.ReadI32(priceFlag);
    in.ReadI32(groundworkFlag);
    data.InfoPriceFlag = priceFlag != 0;
    data.InfoGroundworkFlag = groundworkFlag != 0;
}

QByteArray BuildAreaInfo(const TEstimateData& data, int partTypes)
{
    // The limit keeps the loops inside the arrays. Three rows give 8 + 3 * 21 + 2 * 21 + 3 * 4 + 8
    // = 133 bytes.
    const int rows = partTypes < 0 ? 0 : (partTypes > kEstimateRows ? kEstimateRows : partTypes);
    QByteArray out("AR02", 4);
    AppendInt(out, rows);
    // The explicit length writes the whole field with its zeros; without it the copy would stop at
    // the first zero and shift every later field.
    for (int k = 0; k < rows; ++k) out.append(data.AreaPrice[k], kEstimateTextSize);
    out.append(data.InfoPrice[0], kEstimateTextSize);
    out.append(data.InfoPrice[1], kEstimateTextSize);
    for (int m = 0; m < rows; ++m) AppendInt(out, data.SimTypeFlag[m] ? 1 : 0);
    AppendInt(out, data.InfoPriceFlag ? 1 : 0);
    AppendInt(out, data.InfoGroundworkFlag ? 1 : 0);
    return out;
}

void ParseEstimateItems(const QByteArray& bytes, TEstimateData& data)
{
    BinaryReader in(bytes);
    char magic[4];
    if (!in.ReadBytes(magic, 4) || MagicVersion(magic) != 1) return;
    std::int32_t count = 0;
    if (!in.ReadI32(count)) return;
    // Limited because it indexes Items: a stored 20 becomes 15, and the records after the
    // fifteenth are not read.
    data.ItemsCnt = count < 0 ? 0 : (count > kEstimateItemsMax ? kEstimateItemsMax : count);
    for (int j = 0; j < data.ItemsCnt; ++j) {
        // Testing for the whole 246-byte record keeps an item from being half filled, and is why
        // the ReadField results below need no check.
        if (in.Remaining() < sizeof(ESTIMATEITEMS)) return;
        ESTIMATEITEMS& item = data.Items[j];
        ReadField(in, item.ItemsName, sizeof item.ItemsName);
        ReadField(in, item.AreaPrice, sizeof item.AreaPrice);
        ReadField(in, item.MatName, sizeof item.MatName);
        ReadField(in, item.StandardSize, sizeof item.StandardSize);
        ReadField(in, item.Tanka, sizeof item.Tanka);
        ReadField(in, item.Suryo, sizeof item.Suryo);
    }
}

QByteArray BuildEstimateItems(const TEstimateData& data)
{
    const int count = data.ItemsCnt < 0 ? 0 : (data.ItemsCnt > kEstimateItemsMax ? kEstimateItemsMax : data.ItemsCnt);
    QByteArray out("ES01", 4);
    AppendInt(out, count);
    for (int j = 0; j < count; ++j) {
        const ESTIMATEITEMS& item = data.Items[j];
        out.append(item.ItemsName, sizeof item.ItemsName);
        out.append(item.AreaPrice, sizeof item.AreaPrice);
        out.append(item.MatName, sizeof item.MatName);
        out.append(item.StandardSize, sizeof item.StandardSize);
        out.append(item.Tanka, sizeof item.Tanka);
        out.append(item.Suryo, sizeof item.Suryo);
    }
    return out;
}

QString EstimateFieldText(const char* field, std::size_t size) { return AnsiDecodeField(field, size); }

void SetEstimateField(char* field, std::size_t size, const QString& text) { AnsiToField(field, size, text); }
