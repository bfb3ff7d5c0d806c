#pragma once
// Registry: the program's per-user settings key.
//
// Stands in for: the class library's registry class (TRegistry) over the
// current user's registry, as the program uses it: set RootKey, open one key
// by its path (optionally creating it), read and write 32-bit integers and
// strings by value name, close. The per-user hive is a QSettings INI file,
// ProgramConfigFolder() + "/TolvexJ.ini" ($XDG_CONFIG_HOME/Brevant/TolvexJ.ini).
// Key paths and value names are kept exactly, so the key
// "\Software\Brevant\TolvexJ\Infomation" appears in the file as the section
// [Software] with entries "Brevant\TolvexJ\Infomation\<value name>".
//
// Value types: a registry value has a type, an INI entry has none. Integers
// are stored the way a registry export writes them, "dword:0000002a"; every
// other entry is a string. A string that itself starts with "dword:" or "sz:"
// is stored with the prefix "sz:" so that it never reads back as an integer.
// GetDataType tells the two apart, so callers can treat a value of the wrong
// type as the original reader did.
//
// Nothing throws. A missing key, a missing value or a value of the other type
// reads as 0 or as the empty string; the Try* readers say which happened.
// Every write is flushed to the file at once and returns false when the file
// cannot be written. The folder is made with mode 0700 and the file kept at
// mode 0600, whatever the umask.
//
// One read-only key is answered from the desktop environment instead of the
// file: "\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders"
// under the current user, whose value "Desktop" is the XDG desktop folder
// (when it exists). The local machine root (HKEY_LOCAL_MACHINE) has no keys.
//
// Does not emulate: case-insensitive key and value names (the program spells
// every name the same way each time), binary and expanded-string values, key
// enumeration, access rights, remote registries, and keeping a key that holds
// no values (an INI file only has entries; the program writes values right
// after creating its key).

#include "platform/Strings.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QSettings;

using HKEY = std::uintptr_t;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// The program's own folder inside the user's configuration folder
// ($XDG_CONFIG_HOME/Brevant, or ~/.config/Brevant), without a trailing "/".
// Read from the environment on every call.
QString ProgramConfigFolder();
// Makes ProgramConfigFolder(), and any missing folder above it, with mode
// 0700 whatever the umask; the program's own folder, when it exists with a
// wider mode, is narrowed to 0700 (the settings choose what the update
// program installs, so no other user may change them). False when it
// cannot be made.
bool MakeProgramConfigFolder();
// The INI file that holds the current user's keys; written with mode 0600.
QString RegistryFilePath();
// The user's desktop folder (XDG user directory), without a trailing "/";
// empty when there is none.
QString ShellDesktopFolder();

class TRegistry {
public:
    TRegistry();
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Opens a key: a path starting with "\" is taken from the root, any other
    // from the key now open. Without canCreate a key that has no values yet
    // does not exist and the call fails. The key opened before is closed.
    bool OpenKey(const UnicodeString& key, bool canCreate);
    bool OpenKeyReadOnly(const UnicodeString& key);
    bool KeyExists(const UnicodeString& key);
    void CloseKey();
    // Path of the open key from the root, without the leading "\"; empty when none is open.
    UnicodeString CurrentPath() const { return current_; }

    bool ValueExists(const UnicodeString& name) const;
    TRegDataType GetDataType(const UnicodeString& name) const;

    // 0 when no key is open, the value is missing or is not an integer.
    int ReadInteger(const UnicodeString& name) const;
    // Empty when no key is open, the value is missing or is not a string.
    UnicodeString ReadString(const UnicodeString& name) const;
    // As above, but false (value untouched) when the value is missing or of the other type.
    bool TryReadInteger(const UnicodeString& name, int& value) const;
    bool TryReadString(const UnicodeString& name, UnicodeString& value) const;

    // False when no key is open for writing or the file cannot be written.
    bool WriteInteger(const UnicodeString& name, int value);
    bool WriteString(const UnicodeString& name, const UnicodeString& value);
    bool DeleteValue(const UnicodeString& name);

    // Setting the root closes the open key, as the class library does.
    HKEY RootKey = HKEY_CURRENT_USER;

private:
    enum class KeyKind { None, File, ShellFolders };
    bool Open(const UnicodeString& key, bool canCreate, bool readOnly);
    bool Raw(const UnicodeString& name, QString& text) const;
    bool Write(const UnicodeString& name, const QString& text);
    bool Flush(const std::function<void(QSettings&)>& change);

    std::unique_ptr<QSettings> settings_;
    UnicodeString current_;
    KeyKind kind_ = KeyKind::None;
    HKEY openRoot_ = HKEY_CURRENT_USER;
    bool readOnly_ = true;
};
