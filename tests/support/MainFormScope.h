#pragma once
// A fresh main form with the image model's module forms installed in their
// globals, as start-up makes them; on destruction every page, record and
// buffer they allocated is released and the globals are cleared.

#include "mainwindow/Main.h"
#include "model/ModuleForms.h"
#include "platform/Memory.h"

#include <memory>

namespace testsupport {

class MainFormScope {
public:
    MainFormScope() : mf_(std::make_unique<TMf>())  // far too large for the stack
    {
        Mf = mf_.get();
    }
    ~MainFormScope()
    {
        MemFailNthAllocation(0);
        MemRelease(Mf->DLinePt);
        forms_.FreePages();
        Mf->FreeImageBuffers();
        Mf = nullptr;
    }
    MainFormScope(const MainFormScope&) = delete;
    MainFormScope& operator=(const MainFormScope&) = delete;

    TMf& Host() { return *mf_; }

private:
    std::unique_ptr<TMf> mf_;
    TModuleForms forms_;
};

}  // namespace testsupport

// The program folder (with its trailing separator) the main form answers.
inline void SetProgramFolder(TMf& host, const QString& folder) { StrToFixed(host.TolvexJExePath, folder); }
