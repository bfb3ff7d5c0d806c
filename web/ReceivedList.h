#pragma once
// The received-image list files and the rule for the names they carry.
//
// "WQreceive.txt": a count N, then N file names. "WQreceive2.txt": a version
// V (no entries when V <= 0), a count N, then N pairs of local and remote
// names. Both are white-space-separated tokens in the code page. The names
// come from the web service or a CD and become local file names and FTP
// names, so each one is checked with ReceivedNameUsable before it is used.

#include "platform/AnsiCodec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// At most this many entries are read from a list, whatever its count says.
inline constexpr int kReceiveListCap = 10000;
// A token longer than this (in bytes of the code page) ends the list.
inline constexpr int kReceiveNameBytes = 259;

// The names of "WQreceive.txt". A first token that is not a number gives an
// empty list; fewer names than the count stop at the last name read; a name
// longer than kReceiveNameBytes ends the list before it.
QStringList ParseReceiveList(const QByteArray& text, CodePage cp = CurrentCodePage());

struct ReceiveList2 {
    QStringList local;   // names in the program folder and on the CD
    QStringList remote;  // names in the receive folder of the HTTP service
};
// The pairs of "WQreceive2.txt", with the same bounds; a pair missing its
// remote name is dropped.
ReceiveList2 ParseReceiveList2(const QByteArray& text, CodePage cp = CurrentCodePage());

// True when name may become a file name in a local folder and a name on the
// service: a plain name (no "/", "\" or ":", not "." or "..", no control
// character, at most 255 bytes in the code page) ending in one of the
// extensions (".jpg", ...), compared without regard to case.
bool ReceivedNameUsable(const QString& name, const QStringList& extensions, CodePage cp = CurrentCodePage());
// The kinds the received-image album shows: ".jpg", ".bmp", ".qva".
const QStringList& ReceivedImageExtensions();

// The FTP name of a remote path: its bytes in the code page, each widened
// to one character of code 0 to 255, as the transfers send such a name byte
// for byte; empty when the path does not fit 255 bytes or does not convert.
QString ReceivedFtpName(const QString& remote, CodePage cp = CurrentCodePage());

// True when code may become part of a server path: exactly 8 ASCII letters
// or digits.
bool OperationCodeUsable(const QString& code);
