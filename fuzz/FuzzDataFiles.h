#pragma once
// Shared set-up of the data-file fuzz targets that read into the main form:
// one main form for the whole run, on top of the core targets' set-up.

#include "files/FileAc.h"
#include "fuzz/FuzzCore.h"
#include "mainwindow/Main.h"

inline TMf* FuzzMainForm()
{
    FuzzApplication();
    static TMf* mf = [] {
        auto* m = new TMf();
        Mf = m;
        static TFileAc fileAc;
        PFileAc = &fileAc;
        return m;
    }();
    return mf;
}

// The application, the fonts and the main form come up once before the first
// input: their one-time set-up (fontconfig keeps blocks it never frees) is no
// input's leak.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzMainForm();
    return 0;
}

