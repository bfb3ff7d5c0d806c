#pragma once
// Strings: the text type and the run-time library's string helpers that the
// program calls, with the semantics the original Windows run-time gave them.
//
// Stands in for: the class library's wide string type and its file-name and
// number helpers (ExtractFileExt, ChangeFileExt, IntToStr, StrToInt ...).
// UnicodeString is QString, which is UTF-16 like the original.
//
// Does not emulate: exceptions. StrToInt never throws; it reports failure by
// its result. Path helpers accept both "\" and "/" as separators (stored
// paths come from Windows files) and the drive colon as a delimiter.

#include <QString>

#include <cstddef>
#include <cstdint>

using UnicodeString = QString;

// Separators that end the directory part of a path.
inline constexpr char16_t kPathDelimiters[] = u"\\/:";

// 1-based position of the last character of s that is in delimiters; 0 if none.
int LastDelimiter(const QString& delimiters, const QString& s);

// Extension with its dot ("a/b.txt" -> ".txt"); empty when the name has none.
QString ExtractFileExt(const QString& path);
// Replaces (or appends) the extension; ext carries its dot or is empty.
QString ChangeFileExt(const QString& path, const QString& ext);
// Name after the last separator.
QString ExtractFileName(const QString& path);
// Directory part with its trailing separator ("a/b.txt" -> "a/").
QString ExtractFilePath(const QString& path);
// Directory part without the trailing separator, except a root.
QString ExtractFileDir(const QString& path);
QString IncludeTrailingPathDelimiter(const QString& path);
QString ExcludeTrailingPathDelimiter(const QString& path);

QString IntToStr(long long value);
// Parses a whole decimal integer (optional sign, optional surrounding blanks,
// or "$"/"0x" hexadecimal as the original accepted). False on anything else
// or on overflow of int; value is then left unchanged.
bool StrToInt(const QString& text, int& value);
int StrToIntDef(const QString& text, int fallback);
bool StrToFloat(const QString& text, double& value);

// ASCII-only case mapping, as the run-time's UpperCase/LowerCase.
QString UpperCase(const QString& s);
QString LowerCase(const QString& s);
// Removes leading and trailing characters up to the blank (<= U+0020).
QString Trim(const QString& s);
QString TrimLeft(const QString& s);
QString TrimRight(const QString& s);
// Case-insensitive comparison of the whole Unicode range (file names).
int CompareText(const QString& a, const QString& b);
bool SameText(const QString& a, const QString& b);

// Fixed wide-character fields of the program's records (char16_t arrays,
// zero-terminated when shorter than the array).
void StrToFixed(char16_t* dst, std::size_t capacity, const QString& src);
// The first n UTF-16 units of s, one fewer when the cut would split a
// surrogate pair.
QString LeftUnits(const QString& s, int n);
QString FixedToStr(const char16_t* src, std::size_t capacity);
template <std::size_t N>
inline void StrToFixed(char16_t (&dst)[N], const QString& src) { StrToFixed(dst, N, src); }
template <std::size_t N>
inline QString FixedToStr(const char16_t (&src)[N]) { return FixedToStr(src, N); }
