#pragma once
// Constants the three programs share: version texts, the executable suffix
// and the programs' file names. It sits in the platform library so that the
// update program and the installer need not link the main program.

#include <QString>

// The log's first line and the captions carry these texts.
inline constexpr const char* kProgramVersionText = "Ver.3.51";
inline constexpr const char* kProgramLevelText = "Lev.01";

// The names "TolvexViewer.exe" and "update.exe" name files to find or start;
// on Linux the programs carry no suffix, so this is appended instead of ".exe".
// Words that travel on a command line (the marker "update.exe") stay as they are.
extern const QString ProgramSuffix;

// The running program's executable as the system names it (every link
// resolved), or Qt's name for it when the system does not say.
QString RunningExecutablePath();
// The folder of the running program's executable, with its trailing "/";
// empty when it cannot be found. The three programs find their own folder here.
QString RunningProgramFolder();

QString MainProgramFileName();    // "TolvexViewer" + ProgramSuffix
QString UpdateProgramFileName();  // "update" + ProgramSuffix

// The registry key of the main program's settings; the update program reads
// its server addresses and package key there too.
inline const QString kProgramSettingsKey = QStringLiteral("\\Software\\Brevant\\TolvexJ\\Infomation");

// Developer entry points: the names listed, comma-separated, in the
// environment variable TOLVEX_DEV (for example "print-layouts"). They leave
// the command line alone and change nothing when the variable is unset.
bool DeveloperEntryPoint(const QString& name);
