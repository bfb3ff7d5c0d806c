/*
 * Writes estimate items as CSV bytes and reads them back. ParseEstimateCsv cuts the bytes into
 * lines, decodes each one and lets SplitEstimateCsvLine find its fields. Both directions stop at
 * kEstimateItemsMax items. Prices and quantities are carried as text, with no check that they are
 * numbers.
 */
#include "estimate/EstimateCsv.h"

#include "platform/AnsiCodec.h"

namespace {

QString Quoted(const QString& text)
{
    QString doubled = text;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

}  // namespace

QByteArray BuildEstimateCsv(const ESTIMATEITEMS* items, int count)
{
    QByteArray out = AnsiEncode(QStringLiteral("\"部位名称\",\"名称\",\"単価\",\"数量\"")) + "\r\n";
    for (int j = 0; j < count && j < kEstimateItemsMax; ++j) {
        const ESTIMATEITEMS& item = items[j];
        const QString line = Quoted(FieldText(item.ItemsName)) + u',' + Quoted(FieldText(item.MatName)) + u',' +
                             Quoted(FieldText(item.Tanka)) + u',' + Quoted(FieldText(item.Suryo));
        out += AnsiEncode(line) + "\r\n";
    }
    return out;
}

QStringList SplitEstimateCsvLine(const QString& line)
{
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (true) {
        QString field;
        if (i < n && line[i] == u'"') {
            ++i;
            while (i < n) {
                if (line[i] == u'"') {
                    if (i + 1 < n && line[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    // Any other single quote is kept as text: the line "a"b",c gives the fields
                    // a"b and c. After this break the position is at a comma or the line end,
                    // which the code after the field relies on.
                    if (i + 1 == n || line[i + 1] == u',') {
                        ++i;
                        break;
                    }
                }
                field += line[i++];
            }
        } else {
            while (i < n && line[i] != u',') field += line[i++];
        }
        fields << field;
        if (i >= n) break;
        ++i;  // the comma
        // A comma at the very end still opens a field, so the line a, gives two fields, the second
        // one empty.
        if (i == n) {
            fields << QString();
            break;
        }
    }
    return fields;
}

int ParseEstimateCsv(const QByteArray& bytes, ESTIMATEITEMS* items)
{
    // Splitting before decoding works because LF is never the second byte of a character in the
    // Windows double-byte code pages. A line break inside quotes therefore also ends the item.
    QList<QByteArray> lines = bytes.split('\n');
    // The piece after the last line end is no line.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    int count = 0;
    // Starts at 1 to pass over the header line, whatever it says. A blank line further down still
    // takes up an item.
    for (qsizetype k = 1; k < lines.size() && count < kEstimateItemsMax; ++k) {
        QByteArray raw = lines[k];
        if (raw.endsWith('\r')) raw.chop(1);
        const QStringList f = SplitEstimateCsvLine(AnsiDecode(raw));
        ESTIMATEITEMS& item = items[count++];
        // value() gives an empty string for a field the line lacks, so a short line is read
        // without an index error; fields past the fourth are ignored.
        SetField(item.ItemsName, f.value(0));
        SetField(item.MatName, f.value(1));
        SetField(item.Tanka, f.value(2));
        SetField(item.Suryo, f.value(3));
    }
    return count;
}
