// The demo scene opened from the command line, with the window's kept
// pattern pictures forgotten at the end so that no test inherits them.
#pragma once

#include "mainwindow/PatternKeep.h"
#include "tests/mainwindow/MainFixture.h"

class KeptPatternSceneTest : public DemoSceneTest {
protected:
    void SetUp() override
    {
        DemoSceneTest::SetUp();
        WriteDemo();
        OpenScene();
    }
    void TearDown() override
    {
        if (Mf) ForgetKeptPatterns(*Mf);
        DemoSceneTest::TearDown();
    }
};
