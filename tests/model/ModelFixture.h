#pragma once
// A host of the image model with its module forms, as start-up makes them
// (no main window), and everything they allocated released afterwards.

#include "files/FileAc.h"
#include "tests/support/ModelHostScope.h"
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
        scope_ = std::make_unique<testsupport::ModelHostScope>();
        ModelHost->ScalePar = 10000;
        ModelHost->MeshLotCnt = 5;
        ModelHost->MeshUnevenSize = 180;
    }
    void TearDown() override
    {
        scope_.reset();
    }

    testsupport::TestModelHost& Host() { return scope_->Host(); }

    // A working image of w x h whose pixel (x, y) has blue x, green y, red x + y.
    void MakeImage(int w, int h)
    {
        ASSERT_TRUE(ModelHost->MakeBInfo(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ModelHost->BImageColorSet(x, y, x + y, y, x);
    }

    std::unique_ptr<testsupport::ModelHostScope> scope_;
};
