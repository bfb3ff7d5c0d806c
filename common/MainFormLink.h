#pragma once
// MainFormLink: the few values of the main form TMf that the shared helpers
// read, without the helpers depending on the main form.
//
// The main form owns these values; at start-up it installs a provider for
// each (for example SetMfHouseProjectModeProvider([] { return Mf->HouseProjectMode; })).
// Until a provider is installed the defaults noted below apply; tests
// install their own. The language's code page is not here: it comes from
// CurrentCodePage() of platform/AnsiCodec.h, which the main form sets from
// TMf::WindowsLanguage.

#include <functional>

// TMf::HouseProjectMode: the open scene is a house scene. Default false.
bool MfHouseProjectMode();
void SetMfHouseProjectModeProvider(std::function<bool()> provider);
