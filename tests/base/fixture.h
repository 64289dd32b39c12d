// A headless desktop with an anchor block and a queue for the thread.
#pragma once

#include <gtest/gtest.h>

#include "os2.h"
#include "pmheadless.h"

class HeadlessDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Use(1024, 768);
        hab = WinInitialize(0);
        ASSERT_NE(hab, NULLHANDLE);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_NE(hmq, NULLHANDLE);
    }
    void TearDown() override {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
};
