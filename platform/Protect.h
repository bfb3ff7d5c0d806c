#pragma once
// Protect: the per-user protected form of stored passwords.
//
// Stands in for: the platform's data protection in the current user's scope
// (CryptProtectData / CryptUnprotectData), which the settings use for the
// proxy and mail passwords.
//
// A protected value is text: "sbx1:" followed by the base64 of a random
// 24-byte nonce and the libsodium secretbox (XSalsa20-Poly1305) of the UTF-8
// password. The key is 32 random bytes in ProgramConfigFolder() +
// "/TolvexJ.key", created with mode 0600 the first time something is
// protected. A value protected under another user's (or an older) key fails
// authentication and does not decrypt.
//
// A stored value without the prefix is a password kept in plain form (from
// an older or hand-made settings file) and reads as itself; the next write
// stores it protected.
//
// Does not emulate: the optional entropy, prompts, machine scope, or
// recovery through the user's logon password: losing the key file loses the
// stored passwords (the user types them again).

#include <QString>

inline constexpr char kProtectPrefix[] = "sbx1:";

// Path of the per-user key file.
QString ProtectKeyFilePath();

// Protects plain into its stored form. False (out untouched) when the key
// file cannot be read or created.
bool ProtectString(const QString& plain, QString& out);

// Recovers the password from its stored form. A value without the prefix is
// returned as it stands. False (out untouched) when a protected value is
// damaged, was protected under another key, or the key file is missing or
// unreadable.
bool UnprotectString(const QString& stored, QString& out);

// True when stored carries the protected form's prefix.
bool IsProtectedString(const QString& stored);
