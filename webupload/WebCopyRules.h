#pragma once
// The rules of a scene's web copy, apart from the dialog so that tests
// reach them without a window: the fitted canvas, the size estimate of the
// upload's first pass, the names the web service sees, and the name a
// description item carries.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class TMf;

// Canvas of the web copy for a picture of orgWidth x orgHeight: widened or
// heightened to 4:3, then fitted into 1600 x 1200 (integer arithmetic), and
// the size the picture takes on it. Pictures of no size keep it.
struct WebCanvasFit {
    int newWidth = 0;
    int newHeight = 0;
    int tmpWidth = 0;
    int tmpHeight = 0;
};
WebCanvasFit FitWebCanvas(int orgWidth, int orgHeight);

// Bytes the web copy of a file of size bytes and a picture of w x h is
// counted with: size divided by (w x h) / (canvas area), truncated. A
// picture of no size counts its plain size.
std::int64_t EstimateWebCopySize(std::int64_t size, int w, int h);

// A generated English name that may go into a server path: letters,
// digits and "_" only.
bool IsWebCopyName(const QString& name);

// The first field of the first item ("English,Japanese") whose second field
// is name; when that is missing or empty, the first field of the first
// "all" item; else empty. fromAll tells which one answered.
QString MatchTextureName(const QStringList& items, const QString& name, bool& matched, bool& fromAll);

// Every mesh row after a folder row whose name has a suffix ("key@suffix"),
// up to the next row that is no mesh row of the folder, takes that suffix
// in place of its own page name's texture part.
void ApplyFolderSuffixes(TMf& mf);

// Page names with their texture part translated: "part@texture@..." becomes
// "part@" + English of "texture", a plain name stays and its English name is
// looked up whole; EnglishPageName gets the English name found. logChange
// sees each mesh whose name had a texture part.
void TranslatePageNames(TMf& mf, const std::function<QString(const QString&)>& english,
                        const std::function<void(int mesh, const QString& name)>& logChange);

// The Japanese name of a description item: the group name when the mesh
// has one, else its page name; cut before the last "@".
QString DescriptionItemName(const QString& originalPageName, const QString& groupName);
