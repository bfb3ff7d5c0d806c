#pragma once
// A fresh main form with the module forms of the image model, as start-up
// makes them, and everything they allocated released afterwards.

#include "files/FileAc.h"
#include "mainwindow/Main.h"
#include "tests/support/MainFormScope.h"
#include "model/Layer.h"
#include "model/Mask.h"
#include "model/Mesh.h"
#include "platform/Memory.h"

#include <gtest/gtest.h>

#include <memory>

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form_ = std::make_unique<testsupport::MainFormScope>();
        Mf->ScalePar = 10000;
        Mf->MeshLotCnt = 5;
        Mf->MeshUnevenSize = 180;
    }
    void TearDown() override
    {
        form_.reset();
    }

    // A working image of w x h whose pixel (x, y) has blue x, green y, red x + y.
    void MakeImage(int w, int h)
    {
        ASSERT_TRUE(Mf->MakeBInfo(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) Mf->BImageColorSet(x, y, x + y, y, x);
    }

    std::unique_ptr<testsupport::MainFormScope> form_;
};
