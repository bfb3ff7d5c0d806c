/*
 * Turns the account files and server listings into names and fields the upload dialogs can use.
 * The two file readers take their text through ReadPiece, and the web file's lines then go through
 * SplitTextureInfoLine. For listings, FtpListingLines cuts the raw bytes into lines,
 * ParseFtpListingLine takes one entry from each using SplitDelimitedText, and IsFollowableFtpName
 * decides whether a walk may use the name. The two splitters follow different quoting rules and
 * cannot stand in for each other.
 */
#include "webupload/WebAccountFiles.h"

#include "platform/AnsiCodec.h"
#include "platform/TextFile.h"

namespace {

// One read of at most 255 characters, without its line feed.
bool ReadPiece(TextFile& file, QString& line)
{
    if (!file.ReadLine(line, 256)) return false;
    // A last line or a piece cut at the limit carries no line feed, so nothing is removed from it.
    if (line.endsWith(u'\n')) line.chop(1);
    return true;
}

}  // namespace

bool ReadTolvexViewNetFile(const QString& path, TolvexViewNetFile& file)
{
    // Reset before opening, so a failed open leaves lines at 0 and no old names.
    file = TolvexViewNetFile();
    TextFile text;
    if (!text.OpenRead(path)) return false;
    QString line;
    if (ReadPiece(text, line)) {
        file.lines = 1;
        file.serverUserName = line;
        if (ReadPiece(text, line)) {
            file.lines = 2;
            file.textureInfoFolder = line;
        }
    }
    text.Close();
    return true;
}

bool IsSafeServerUserName(const QString& name)
{
    if (name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (const QChar c : name) {
        // The range 0x21 to 0x7e shuts out blanks and control characters as well as non-ASCII
        // text. An empty name never enters the loop and passes.
        if (c.unicode() < 0x21 || c.unicode() > 0x7e || c == u'/' || c == u'\\') return false;
    }
    return true;
}

bool IsWebAccountFileName(const QString& fileName)
{
    return fileName.compare(QLatin1String("TolvexViewNet.ktn"), Qt::CaseInsensitive) == 0 ||
           fileName.compare(QLatin1String("TolvexViewWeb.ktn"), Qt::CaseInsensitive) == 0;
}

QStringList SplitTextureInfoLine(const QString& line)
{
    QStringList fields = line.split(u',');
    for (QString& f : fields) {
        // The length test keeps a lone quote from counting as both ends. Quotes do not protect a
        // comma: "a,b" in quotes is already split in two, and each half keeps its one quote.
        if (f.size() >= 2 && f.startsWith(u'"') && f.endsWith(u'"')) f = f.mid(1, f.size() - 2);
    }
    // split() gives one empty field for an empty line; this makes it none.
    if (line.isEmpty()) fields.clear();
    return fields;
}

bool ReadTolvexViewWebFile(const QString& path, QStringList& items)
{
    items.clear();
    TextFile text;
    if (!text.OpenRead(path, CodePage::CP932)) return false;
    QString line;
    while (ReadPiece(text, line)) {
        const QStringList fields = SplitTextureInfoLine(line);
        if (fields.size() < 2) continue;
        // Swapped to English first, the order MatchTextureName expects in its items. Fields after
        // the second are dropped.
        items << fields.at(1) + u',' + fields.at(0);
    }
    text.Close();
    return true;
}

// Leading blanks are skipped, then each round reads one field and the separator behind it. Two
// commas in a row give an empty field: a,,b becomes "a", "", "b". An unclosed quote runs to the
// end of the line.
QStringList SplitDelimitedText(const QString& line)
{
    QStringList fields;
    const qsizetype n = line.size();
    qsizetype i = 0;
    auto separator = [](QChar c) { return c.unicode() <= u' ' || c == u','; };
    while (i < n && line.at(i).unicode() <= u' ') ++i;
    while (i < n) {
        QString field;
        if (line.at(i) == u'"') {
            ++i;
            while (i < n) {
                if (line.at(i) == u'"') {
                    // A doubled quote inside a quoted run stands for one quote character and does
                    // not close the run.
                    if (i + 1 < n && line.at(i + 1) == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line.at(i++);
            }
            // Text after the closing quote up to the next separator belongs to it.
            while (i < n && !separator(line.at(i))) field += line.at(i++);
        } else {
            while (i < n && !separator(line.at(i))) field += line.at(i++);
        }
        fields << field;
        // Blanks around one comma make one separator.
        while (i < n && line.at(i).unicode() <= u' ') ++i;
        if (i < n && line.at(i) == u',') {
            ++i;
            while (i < n && line.at(i).unicode() <= u' ') ++i;
            // A comma at the end of the line still announces a field, so "a," gives "a" and an
            // empty one.
            if (i == n) fields << QString();
        }
    }
    return fields;
}

bool ParseFtpListingLine(const QString& line, FtpListingEntry& entry)
{
    const QStringList fields = SplitDelimitedText(line);
    // entry is left untouched when the line is too short.
    if (fields.size() < 4) return false;
    entry.folder = fields.at(2) == QLatin1String("<DIR>");
    entry.name = fields.at(3);
    return true;
}

QStringList FtpListingLines(const QByteArray& listing)
{
    QStringList lines;
    for (QString line : AnsiDecode(listing, CodePage::CP932).split(u'\n')) {
        while (line.endsWith(u'\r')) line.chop(1);
        if (!line.isEmpty()) lines << line;
    }
    return lines;
}

bool IsFollowableFtpName(const QString& name)
{
    // Names come from the server: "." would lead a walk back into the same folder, and ".." or a
    // separator out of it.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/') &&
           !name.contains(u'\\');
}
