// The version check at start-up and after a local package import, the
// hand-over to the update program, and the import of the local data package
// "update.zip" from the hidden spot of the background pictures.

#include "web/VersionCheck.h"

#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "platform/AnsiCodec.h"
#include "platform/BinaryFile.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/ProgramInfo.h"
#include "platform/Process.h"
#include "platform/ServiceSettings.h"
#include "platform/TextFile.h"
#include "update/PackageInstall.h"
#include "update/UpdateCommandLine.h"
#include "web/UpdateData.h"
#include "web/UpdateSystem.h"

#include <QFileInfo>
#include <QTimer>

#include <memory>

namespace {

const QString kLinePrefix = QStringLiteral("<datastructure ");
constexpr int kMaxValueChars = kVersionValueChars - 1;
constexpr int kMaxTextChars = kVersionTextChars - 1;
// A version file is a few lines; a bigger body is not one.
constexpr std::int64_t kMaxVersionBodyBytes = 64 * 1024;
const QString kNoProxyArgument = QStringLiteral("X");

struct KnownName {
    const char* name;
    QString TDataStructureValues::*value;
};
const KnownName kNames[] = {
    {"version=", &TDataStructureValues::Version},
    {"lastversion=", &TDataStructureValues::LastVersion},
    {"update=", &TDataStructureValues::Update},
};

const KnownName* NameAtStart(const QString& rest)
{
    for (const KnownName& known : kNames)
        if (rest.startsWith(QLatin1String(known.name))) return &known;
    return nullptr;
}

// One "<datastructure " line without its prefix. Every pass moves on: a
// quoted value cuts the line behind it, a known name without its quoted
// value reads as empty and the scan resumes at the next blank, and anything
// else advances the position by one.
bool ScanAttributes(QString rest, TDataStructureValues& values)
{
    bool found = false;
    const KnownName* name = NameAtStart(rest);
    qsizetype pos = name ? qsizetype(qstrlen(name->name)) : 0;
    const auto restart = [&](qsizetype from) {
        rest = from < rest.size() ? rest.mid(from) : QString();
        name = NameAtStart(rest);
        pos = name ? qsizetype(qstrlen(name->name)) : 0;
    };
    while (pos < rest.size()) {
        if (rest.at(pos) == u'"') {
            const qsizetype close = rest.indexOf(u'"', pos + 1);
            const QString value = rest.mid(pos + 1, close < 0 ? -1 : close - pos - 1);
            // A value after any other name is dropped.
            if (name) values.*(name->value) = value.left(kMaxValueChars);
            found = true;
            restart(close < 0 ? rest.size() : close + 2);
            continue;
        }
        if (name) {
            values.*(name->value) = QString();
            const qsizetype blank = rest.indexOf(u' ', pos);
            restart(blank < 0 ? rest.size() : blank + 1);
            continue;
        }
        ++pos;
    }
    if (name) values.*(name->value) = QString();
    return found;
}

QString ProgramFolderOf(const TMf& mf) { return FixedToStr(mf.TolvexJExePath); }

QString VersionFileName(int iNumber) { return iNumber == 0 ? kSystemStructureFile : kDataStructureFile; }

void CopyValues(const TDataStructureValues& values, char16_t* cVersion, char16_t* cLastVersion, char16_t* cUpdate)
{
    if (cVersion) StrToFixed(cVersion, kVersionValueChars, values.Version);
    if (cLastVersion) StrToFixed(cLastVersion, kVersionValueChars, values.LastVersion);
    if (cUpdate) StrToFixed(cUpdate, kVersionValueChars, values.Update);
}

}  // namespace

bool ScanDataStructureText(const QString& text, TDataStructureValues& values)
{
    bool found = false;
    const QString bounded = text.left(kMaxTextChars);
    for (const QString& line : bounded.split(u'\n')) {
        if (!line.startsWith(kLinePrefix)) continue;
        if (ScanAttributes(line.mid(kLinePrefix.size()), values)) found = true;
    }
    return found;
}

bool ReadVersionNumber(const QString& text, int& number)
{
    if (text.isEmpty() || text.size() > kMaxValueChars) return false;
    qsizetype i = (text.at(0) == u'-' || text.at(0) == u'+') ? 1 : 0;
    if (i == text.size()) return false;
    for (qsizetype k = i; k < text.size(); ++k)
        if (text.at(k) < u'0' || text.at(k) > u'9') return false;
    bool ok = false;
    number = text.toInt(&ok, 10);
    return ok;
}

QString DataStructureUrl(const QString& productServer, const QString& userCode, const QString& fileName)
{
    if (productServer.isEmpty()) return QString();
    return productServer + QStringLiteral("/tolvexj-win/tolvexviewer/") + userCode + u'/' + fileName;
}

QStringList UpdateProgramArguments(const QString& title, bool proxyMode, const QString& proxyHost,
                                   const QString& proxyPort, bool newerData, const QString& userCode)
{
    const auto orX = [](const QString& v) { return v.trimmed().isEmpty() ? kNoProxyArgument : v.trimmed(); };
    return {title, proxyMode ? orX(proxyHost) : kNoProxyArgument, proxyMode ? orX(proxyPort) : kNoProxyArgument,
            newerData ? QStringLiteral("1") : QStringLiteral("0"), userCode};
}

QString MaskedUserCode(const QString& text, const QString& userCode)
{
    if (userCode.isEmpty()) return text;
    QString masked = text;
    return masked.replace(userCode, QStringLiteral("********"));
}

bool InLocalPackageSpot(int x, int y) { return y >= 480 && y <= 505 && x >= 130 && x <= 250; }

bool TMf::ConvertDataStructureXml(const char16_t* wcBuffer, char16_t* cVersion, char16_t* cLastVersion,
                                  char16_t* cUpdate)
{
    if (!wcBuffer || !wcBuffer[0]) return false;
    TDataStructureValues values;
    const bool found =
        ScanDataStructureText(FixedToStr(wcBuffer, std::size_t(kVersionTextChars)), values);
    CopyValues(values, cVersion, cLastVersion, cUpdate);
    // The versions must be numbers; a text whose versions are not is not
    // understood at all, so nothing of its kind is offered.
    int number = 0;
    return found && ReadVersionNumber(values.Version, number) && ReadVersionNumber(values.LastVersion, number);
}

bool TMf::HttpDataStructureXml(int iNumber, char16_t* cVersion, char16_t* cLastVersion, char16_t* cUpdate)
{
    if (iNumber < 0 || iNumber >= kDataStructureTexts) return false;
    const QString url = DataStructureUrl(ReadServiceSettings().ProductServer,
                                         FixedToStr(WebUserID), VersionFileName(iNumber));
    if (url.isEmpty()) {
        DebugString(QStringLiteral("HttpDataStructureXml: no product server set"));
        return false;
    }
    CheckInternetProxy(ProxyMode, ProxyHttpAdr, ProxyHttpPort, ProxyFtpAdr, ProxyFtpPort, ProxyUserName,
                       ProxyPassword);
    net::NetProxy proxy{net::ProxyKind::Direct};
    if (ProxyMode) {
        int port = 0;
        if (!ReadProxyPort(ProxyHttpPort.trimmed(), port)) {
            DebugString(QStringLiteral("HttpDataStructureXml: proxy port is not a number: ") + ProxyHttpPort);
            return false;
        }
        proxy = {net::ProxyKind::Named, ProxyHttpAdr.trimmed(), port > 0 ? QString::number(port) : QString()};
    }
    IdHTTP1->SetProxy(proxy);
    IdHTTP1->SetFollowRedirects(false);
    QByteArray body;
    net::NetResult result;
    if (!IdHTTP1->Get(url, body, result, kMaxVersionBodyBytes)) {
        DebugString(QStringLiteral("HttpDataStructureXml: ") + VersionFileName(iNumber) + QStringLiteral(": ") +
                    MaskedUserCode(result.ErrorText(), FixedToStr(WebUserID)));
        return false;
    }
    const QString text = QString::fromUtf8(body).left(kMaxTextChars);
    StrToFixed(DataStructureBuffer[iNumber], text);
    return !text.isEmpty() && ConvertDataStructureXml(DataStructureBuffer[iNumber], cVersion, cLastVersion, cUpdate);
}

bool TMf::HddDataStructureXml(int iNumber, char16_t* cVersion, char16_t* cLastVersion, char16_t* cUpdate)
{
    if (iNumber < 0 || iNumber >= kDataStructureTexts) return false;
    const QString path = JoinPath(ProgramFolderOf(*this), VersionFileName(iNumber));
    if (FileGetAttr(path) < 0) return false;
    TextFile file;
    if (!file.OpenRead(path)) return false;
    QString text;
    QString line;
    while (text.size() < kMaxTextChars && file.ReadLine(line, kVersionTextChars)) text += line;
    file.Close();
    char16_t buffer[kVersionTextChars] = {};
    StrToFixed(buffer, text.left(kMaxTextChars));
    return buffer[0] && ConvertDataStructureXml(buffer, cVersion, cLastVersion, cUpdate);
}

bool TMf::SaveDataStructureXml(int iNumber)
{
    if (iNumber < 0 || iNumber >= kDataStructureTexts) return false;
    // As the text writer puts it: the ANSI code page, "\n" as CR LF; written
    // to a temporary file and renamed, so a failed write keeps the old copy.
    QByteArray bytes = AnsiEncode(FixedToStr(DataStructureBuffer[iNumber]), CurrentCodePage());
    bytes.replace("\n", "\r\n");
    const bool ok = WriteFileAtomic(JoinPath(ProgramFolderOf(*this), VersionFileName(iNumber)), bytes);
    if (!ok) DebugString(QStringLiteral("SaveDataStructureXml: cannot write ") + VersionFileName(iNumber));
    return ok;
}

namespace {

// Whether the web copy of version file iNumber is newer than the local one.
bool NewerVersionOffered(TMf& mf, int iNumber)
{
    char16_t webVersion[kVersionValueChars] = {};
    char16_t webLast[kVersionValueChars] = {};
    char16_t webUpdate[kVersionValueChars] = {};
    if (!mf.HttpDataStructureXml(iNumber, webVersion, webLast, webUpdate)) return false;
    int web = 0;
    if (!ReadVersionNumber(FixedToStr(webVersion), web)) return false;
    char16_t localVersion[kVersionValueChars] = {};
    char16_t localLast[kVersionValueChars] = {};
    char16_t localUpdate[kVersionValueChars] = {};
    int local = 0;
    if (!mf.HddDataStructureXml(iNumber, localVersion, localLast, localUpdate) ||
        !ReadVersionNumber(FixedToStr(localVersion), local))
        return true;
    return local < web;
}

template <typename Form>
int ShowCentred(TMf& mf, Form& form)
{
    form.SetLeft(mf.Width() / 2 - form.Width() / 2 + mf.Left());
    form.SetTop(mf.Height() / 2 - form.Height() / 2 + mf.Top());
    return form.ShowModal();
}

}  // namespace

bool TMf::StartUpdateProgram(bool bNewerData)
{
    CheckInternetProxy(ProxyMode, ProxyHttpAdr, ProxyHttpPort, ProxyFtpAdr, ProxyFtpPort, ProxyUserName,
                       ProxyPassword);
    // Only the program folder's own update program, never one of the current folder.
    const QString program = JoinPath(ProgramFolderOf(*this), UpdateProgramFileName());
    const QFileInfo info(program);
    if (!info.exists()) {
        DebugString(QStringLiteral("update program not found: ") + program);
        return false;
    }
    const QStringList arguments = UpdateProgramArguments(ExecuteName, ProxyMode, ProxyHttpAdr, ProxyHttpPort,
                                                         bNewerData, FixedToStr(WebUserID));
    if (!info.isFile() || !StartDetachedProgram(program, arguments)) {
        DebugString(QStringLiteral("update program could not be started: ") + program);
        MessageBox(this, QStringLiteral("アップデートプログラムを起動できませんでした。"), QStringLiteral("更新通知"),
                   MB_OK | MB_ICONWARNING | MB_TOPMOST);
        return false;
    }
    DebugString(QStringLiteral("update program started"));
    return true;
}

void TMf::DisplayMainImage()
{
    if (UpdateExecuteFlag) return;
    char16_t code[kWebUserCodeCapacity] = {};
    if (!PFileAc || !PFileAc->UserAuthernticationFileRead(code)) return;
    // Only a well-formed code goes into an address or onto a command line.
    StrToFixed(WebUserID, UsableWebUserCode(FixedToStr(code)));

    const bool newerData = NewerVersionOffered(*this, 1);
    const bool newerProgram = NewerVersionOffered(*this, 0);
    DebugString(QStringLiteral("version check: program %1, data %2")
                    .arg(newerProgram ? QStringLiteral("newer") : QStringLiteral("current"),
                         newerData ? QStringLiteral("newer") : QStringLiteral("current")));

    if (newerProgram) {
        // A newer program, whatever the answer, means no data update in this run.
        auto form = std::make_unique<TUpdateSystemForm>(this);
        if (ShowCentred(*this, *form) != mrCancel && StartUpdateProgram(newerData)) {
            SaveDataStructureXml(0);
            if (newerData) SaveDataStructureXml(1);
            // The program ends through its normal close once control is back
            // in the message loop (at start-up, before the window is shown).
            TerminateRequested = true;
            QTimer::singleShot(0, this, [this] { close(); });
        }
    } else if (newerData) {
        auto form = std::make_unique<TUpdateDataForm>(this);
        if (ShowCentred(*this, *form) != mrCancel) SaveDataStructureXml(1);
    }
    UpdateExecuteFlag = true;
}

bool TMf::QueryUnzip32()
{
    return FileGetAttr(JoinPath(ProgramFolderOf(*this), kLocalDataPackage)) >= 0;
}

bool TMf::ExecuteUnzip32()
{
    if (!QueryUnzip32()) return false;
    if (MessageBox(this, QStringLiteral("最新データ(update.zip)があります。取り込みますか?"),
                   QStringLiteral("最新データ"), MB_YESNO | MB_ICONWARNING | MB_TOPMOST) != IDYES)
        return false;
    const QString folder = ProgramFolderOf(*this);
    const QString package = JoinPath(folder, kLocalDataPackage);
    // Checked, staged and only then moved into place; the textures stay and
    // receive the package's files.
    const TInstallResult result = InstallDataPackage(folder, package, TTextureFolder::Merge);
    if (result != TInstallResult::Installed) {
        DebugString(QStringLiteral("update.zip not imported"));
        MessageBox(this, QStringLiteral("update.zipを取り込めませんでした。データは変更されていません。"),
                   QStringLiteral("最新データ"), MB_OK | MB_ICONWARNING | MB_TOPMOST);
        return false;
    }
    FileSetReadOnly(package, false);
    DeleteFile(package);
    return true;
}

void TMf::MainImageMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
    if (Button != mbLeft) return;
    TimerFlag = false;
    if (InLocalPackageSpot(X, Y) && ExecuteUnzip32()) {
        SetTopFolder();
        // The folder column and the album show what the rescan found.
        if (SelectPanel && SelectPanel->Visible()) DisplaySelectImage();
        DisplayMainImage();
    }
    TimerFlag = true;
}

void TMf::AttachBackgroundPress()
{
    for (TImage* image : {MainImage, SimBackImage, SelectBackImage})
        if (image)
            image->OnMouseDown = std::bind_front(&TMf::MainImageMouseDown, this);
}
