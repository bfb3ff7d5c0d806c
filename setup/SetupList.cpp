/*
 * Turns the installer's list file into three ordered lists: accepted, refused and left over. Each
 * line gives at most one word, and its place in the count is decided before its form is checked.
 */
#include "setup/SetupList.h"

#include "platform/TextFile.h"

namespace {

bool IsSeparator(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

bool IsPlainEntryName(const QString& entry)
{
    if (entry.isEmpty() || entry == u"." || entry == u"..") return false;
    for (const QChar c : entry)
        if (c == u'/' || c == u'\\' || c == u':' || c == QChar(0)) return false;
    return true;
}

// "  DATA  extra" gives "DATA"; a line of separators only runs begin to the end and gives an empty
// word.
QString FirstWord(const QString& line)
{
    qsizetype begin = 0;
    while (begin < line.size() && IsSeparator(line.at(begin))) ++begin;
    qsizetype end = begin;
    while (end < line.size() && !IsSeparator(line.at(end))) ++end;
    return line.mid(begin, end - begin);
}

TSetupList ReadSetupList(TextFile& file)
{
    TSetupList list;
    int words = 0;
    QString line;
    while (file.ReadLine(line, kSetupLineBuffer)) {
        // The rest of a longer line comes back in pieces; it is no entry.
        QString piece = line;
        // Draining into piece keeps the first part in line for FirstWord; a last line without a
        // newline ends when ReadLine fails.
        while (!piece.endsWith(u'\n') && file.ReadLine(piece, kSetupLineBuffer)) {
        }
        const QString word = FirstWord(line);
        if (word.isEmpty()) continue;
        if (++words > kMaxSetupEntries)
            list.LeftOver << word;
        else if (!IsPlainEntryName(word))
            list.Refused << word;
        else
            list.Entries << word;
    }
    return list;
}
