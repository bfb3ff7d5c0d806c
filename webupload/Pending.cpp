// Operations of the scene upload dialog that are not built yet: each fails
// cleanly.

#include "webupload/WebQvaUpload.h"

void TWebQvaUploadForm::SetWorkingFolder() {}

void TWebQvaUploadForm::DisplaySelectTypePanel() {}

void TWebQvaUploadForm::SelectUploadCheckBoxClick(TObject*) {}

void TWebQvaUploadForm::SaveWebPathFile(const UnicodeString&, const UnicodeString&, const UnicodeString&, bool) {}

// Reports that no path is stored: iNum becomes -1 and the folder name empty, so a caller that
// reads them after false finds no values from an earlier call. The unnamed bool and string
// references stay as the caller passed them.
bool TWebQvaUploadForm::LoadWebPathFile(const UnicodeString&, int& iNum, UnicodeString& usFolName_en, bool&,
                                        UnicodeString&)
{
    iNum = -1;
    usFolName_en.clear();
    return false;
}

// Both bool references keep the caller's values; only the false result says anything.
bool TWebQvaUploadForm::LoadSceneCategoryInfo(int, const UnicodeString&, const UnicodeString&, const UnicodeString&,
                                              bool&, bool&)
{
    return false;
}

bool TWebQvaUploadForm::Upload_SceneCategoryInfo(const UnicodeString&, const UnicodeString&) { return false; }

bool TWebQvaUploadForm::GetFolderName3(const UnicodeString&) { return false; }

bool TWebQvaUploadForm::SaveDesktopSimulationFile() { return false; }
