// One-line settings files in the program folder: the web user code
// "UserAuther.ini" and the operation code "Zarar.ini", each rewritten in one
// atomic step, and the file operations that were declared for callers that
// never came.

#include "files/FileAc.h"
#include "model/ModelHost.h"
#include "platform/AnsiCodec.h"
#include "platform/BinaryFile.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <QFile>

#include <cstring>

namespace {
constexpr int kLineBufferUnits = 256;  // fgetws buffer of the original readers
constexpr int kOperationCodeBytes = 256;

QString ProgramFile(const char16_t* name)
{
    return JoinPath(ModelHost->ProgramFolder(), QString::fromUtf16(name));
}
}  // namespace

bool TFileAc::UserAuthernticationFileRead(char16_t* wcUserCode, int iCapacity)
{
    TextFile file;
    if (!file.OpenRead(ProgramFile(u"UserAuther.ini"))) return false;
    QString line;
    if (file.ReadLine(line, kLineBufferUnits) && wcUserCode && iCapacity > 0) {
        // The line break ends the code; it is not part of it.
        while (line.endsWith(u'\n') || line.endsWith(u'\r')) line.chop(1);
        StrToFixed(wcUserCode, std::size_t(iCapacity), line);
    }
    file.Close();
    return true;
}

bool TFileAc::UserAuthernticationFileWrite(const char16_t* wcUserCode)
{
    // As the text writer puts it: in the ANSI code page, "\n" as CR LF.
    QByteArray bytes = AnsiEncode(wcUserCode ? QString::fromUtf16(wcUserCode) : QString(), CurrentCodePage());
    bytes.replace("\n", "\r\n");
    // The code opens the user's folder on the web service: owner only. A
    // failed write keeps the previous code.
    return WriteOwnerOnlyFileAtomic(ProgramFile(u"UserAuther.ini"), bytes);
}

bool TFileAc::OperationCodeFileRead(char* cOpeCode)
{
    QFile file(ResolvePath(ProgramFile(u"Zarar.ini")));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = file.readLine(kOperationCodeBytes);
    if (cOpeCode && !line.isEmpty()) {
        std::memcpy(cOpeCode, line.constData(), std::size_t(line.size()));
        cOpeCode[line.size()] = '\0';
    }
    return true;
}

bool TFileAc::OperationCodeFileWrite(const char* cOpeCode)
{
    // A failed write keeps the previous code and reports the failure.
    return WriteFileAtomic(ProgramFile(u"Zarar.ini"), QByteArray(cOpeCode ? cOpeCode : ""));
}

bool TFileAc::QorvAreaFileRead(int&) { return true; }
bool TFileAc::QorvAreaFileWrite(int) { return true; }
bool TFileAc::PrintANameFileRead() { return true; }
bool TFileAc::PrintANameFileWrite() { return true; }
bool TFileAc::PrintAMatFileRead(UnicodeString) { return true; }
bool TFileAc::PrintAMatFileWrite(UnicodeString) { return true; }
bool TFileAc::LoadBenFromFile(UnicodeString) { return true; }
bool TFileAc::SaveBenFromFile(UnicodeString) { return true; }
bool TFileAc::ListPltLoadFromFile(UnicodeString) { return true; }
bool TFileAc::ListPltSaveToFile(UnicodeString) { return true; }
bool TFileAc::LoadConceptFromFile(UnicodeString) { return true; }
bool TFileAc::SaveConceptFromFile(UnicodeString) { return true; }
