// The texture folder of a mesh page name, kept inside the texture root.

#include "files/TextureDirectory.h"

#include "model/ModelHost.h"
#include "platform/Language.h"
#include "platform/Paths.h"
#include "platform/Strings.h"

QString TextureRootName(int windowsLanguage)
{
    return TextureCatalogueFolderName(windowsLanguage) + kPathSeparator;
}

bool SplitTextureFolder(QString& name, QString& folderPart)
{
    folderPart.clear();
    const qsizetype at = name.lastIndexOf(u'@');
    if (at < 1) return false;
    folderPart = name.mid(at + 1);
    name.truncate(at);
    return true;
}

QString TextureFolderPath(const QString& programFolder, int windowsLanguage, const QString& folderPart)
{
    const QString root = programFolder + TextureRootName(windowsLanguage);
    QString joined;
    if (folderPart.isEmpty() || !ConfinePath(root, folderPart, joined)) return root;
    if (!joined.endsWith(kPathSeparator)) joined += kPathSeparator;
    return joined;
}

bool GetTextureDirectory(char16_t* wcPageName, char16_t* wcTexturePath)
{
    // Names reach here from the 257-unit page name and the 31-unit group
    // name; cutting only ever shortens them, in place.
    QString name = QString::fromUtf16(wcPageName);
    QString folderPart;
    const bool found = SplitTextureFolder(name, folderPart);
    if (found) wcPageName[name.size()] = 0;
    const QString folder = ModelHost ? ModelHost->TextureFolder(folderPart) : QString();
    StrToFixed(wcTexturePath, 260, folder);
    return found;
}
