/*
 * Converts text to and from one of two double-byte code pages and cuts encoded text to a byte
 * limit without splitting a character. The page is one atomic shared by the whole program:
 * SetAnsiLanguage sets it, and a call that omits cp reads it afresh. Writing a field runs
 * AnsiEncode, then AnsiCharBoundary, then a copy.
 */
#include "platform/AnsiCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <atomic>
#include <cstring>

namespace {
std::atomic<int> g_codePage{int(CodePage::CP932)};

const char* CodecName(CodePage cp) { return cp == CodePage::CP936 ? "GBK" : "windows-31j"; }
}  // namespace

CodePage CodePageForLanguage(int windowsLanguage)
{
    return windowsLanguage == 2 ? CodePage::CP936 : CodePage::CP932;
}

void SetAnsiLanguage(int windowsLanguage) { g_codePage = int(CodePageForLanguage(windowsLanguage)); }

CodePage CurrentCodePage() { return CodePage(g_codePage.load()); }

QByteArray AnsiEncode(const QString& text, CodePage cp)
{
    QStringEncoder enc(CodecName(cp));
    QByteArray out = enc.encode(text);
    return out;
}

QString AnsiDecode(QByteArrayView bytes, CodePage cp)
{
    QStringDecoder dec(CodecName(cp));
    QString out = dec.decode(bytes);
    return out;
}

QString AnsiDecodeField(const char* data, std::size_t size, CodePage cp)
{
    std::size_t n = 0;
    while (n < size && data[n] != 0) ++n;
    return AnsiDecode(QByteArrayView(data, qsizetype(n)), cp);
}

bool IsAnsiLeadByte(std::uint8_t b, CodePage cp)
{
    if (cp == CodePage::CP936) return b >= 0x81 && b <= 0xFE;
    // Bytes 0xA0 to 0xDF lie between the two ranges and count as single bytes.
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

qsizetype AnsiByteLength(const QString& text, CodePage cp) { return AnsiEncode(text, cp).size(); }

qsizetype AnsiCharBoundary(QByteArrayView bytes, qsizetype limit, CodePage cp)
{
    if (limit >= bytes.size()) return bytes.size();
    if (limit <= 0) return 0;
    // The scan starts at the first byte because a trail byte can have a lead byte's value. For 41
    // 82 A0 in CP932 with limit 2, i reaches 1, the next step of 2 would pass the limit, and 1 is
    // returned.
    qsizetype i = 0;
    while (i < limit) {
        const qsizetype step = (IsAnsiLeadByte(std::uint8_t(bytes[i]), cp) && i + 1 < bytes.size()) ? 2 : 1;
        if (i + step > limit) break;
        i += step;
    }
    return i;
}

QByteArray AnsiEncodeLimited(const QString& text, qsizetype maxBytes, CodePage cp)
{
    QByteArray b = AnsiEncode(text, cp);
    b.truncate(AnsiCharBoundary(b, maxBytes, cp));
    return b;
}

void AnsiToField(char* dst, std::size_t size, const QString& text, bool keepTerminator, CodePage cp)
{
    // With size 0 the size - 1 below would wrap around.
    if (size == 0) return;
    std::memset(dst, 0, size);
    const qsizetype room = qsizetype(keepTerminator ? size - 1 : size);
    const QByteArray b = AnsiEncodeLimited(text, room, cp);
    std::memcpy(dst, b.constData(), std::size_t(b.size()));
}
