// The text rules of the overwrite question, apart from the form itself.

#include "common/FileWriteQuery.h"

namespace {
// The name is limited in characters, but the two limits below count bytes of the encoded text,
// where a Japanese character may take two.
constexpr int kShownNameLimit = 40;
constexpr int kFirstPartLimit = 33;  // bytes
constexpr int kQuestionCut = 22;     // bytes of the question on the first line
}  // namespace

QString FileWriteQueryShownName(const QString& path)
{
    if (path.size() <= kShownNameLimit) return path;
    return path.left(kShownNameLimit) + QStringLiteral("...");
}

void FileWriteQueryLabels(const QString& shownName, QString& label1, QString& label2, CodePage cp)
{
    const QByteArray first = AnsiEncode(QStringLiteral("ファイル '") + shownName, cp);
    const QByteArray question = AnsiEncode(QStringLiteral("' は読み取り専用です。上書きしてもよろしいですか？"), cp);
    label2.clear();
    // In a Japanese double-byte code page the prefix takes 10 bytes, so a name of 23 bytes stays
    // on one line and one of 24 is split.
    if (first.size() > kFirstPartLimit) {
        // The fixed byte count can fall inside a character in another code page, so the cut is
        // first brought to a character boundary; half a character would decode wrongly in both
        // labels.
        const qsizetype cut = AnsiCharBoundary(question, kQuestionCut, cp);
        label1 = AnsiDecode(first + question.left(cut), cp);
        label2 = AnsiDecode(question.mid(cut), cp);
    } else {
        label1 = AnsiDecode(first + question, cp);
    }
}

TPoint CentreOverOwner(const TRect& owner, int dialogWidth, int dialogHeight)
{
    // Each half is truncated by itself: an owner 101 wide and a dialog 50 wide give 50 - 25 = 25
    // plus Left.
    return TPoint{owner.Width() / 2 - dialogWidth / 2 + owner.Left, owner.Height() / 2 - dialogHeight / 2 + owner.Top};
}
