#pragma once
// AnsiCodec: the ANSI code page of the running language.
//
// Stands in for: the system's default ANSI code page as the original program
// used it (wide-to-multibyte conversion with the user's default locale, the
// lead-byte test, byte lengths of text fields). Language 0 (Japan) and 1
// (other countries) use CP932 (Shift-JIS as Windows extends it), language 2
// (People's Republic of China) uses CP936 (GBK). Conversion goes through Qt's
// codecs "windows-31j" and "GBK", never through the C library locale.
//
// Does not emulate: other code pages, or the best-fit mapping of characters
// that have no form in the code page (they become "?", as the default
// replacement of the original conversion).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>

enum class CodePage { CP932, CP936 };

CodePage CodePageForLanguage(int windowsLanguage);

// The running language sets the code page for the whole program.
void SetAnsiLanguage(int windowsLanguage);
CodePage CurrentCodePage();

QByteArray AnsiEncode(const QString& text, CodePage cp = CurrentCodePage());
QString AnsiDecode(QByteArrayView bytes, CodePage cp = CurrentCodePage());
// Decodes a zero-padded fixed field: stops at the first zero byte.
QString AnsiDecodeField(const char* data, std::size_t size, CodePage cp = CurrentCodePage());

bool IsAnsiLeadByte(std::uint8_t byte, CodePage cp = CurrentCodePage());
qsizetype AnsiByteLength(const QString& text, CodePage cp = CurrentCodePage());

// Largest length <= limit that does not split a double-byte character of bytes.
qsizetype AnsiCharBoundary(QByteArrayView bytes, qsizetype limit, CodePage cp = CurrentCodePage());
// The text encoded and cut to at most maxBytes on a character boundary.
QByteArray AnsiEncodeLimited(const QString& text, qsizetype maxBytes, CodePage cp = CurrentCodePage());
// Writes the text into a zero-filled fixed field of size bytes, keeping room
// for a terminating zero when keepTerminator is set.
void AnsiToField(char* dst, std::size_t size, const QString& text, bool keepTerminator = true,
                 CodePage cp = CurrentCodePage());
