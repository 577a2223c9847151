#pragma once

#include <gtest/gtest.h>

#include "platform/core/frame_stepper.h"
#include "static_data/log_capture.h"
#include "static_data/server_static.h"

namespace morvale_test {

// Every test starts from a fresh process's tables and scene, and sees the log lines it causes.
class StaticTablesTest : public ::testing::Test {
protected:
    StaticTablesTest() { Statics::ServerStatic::Reset(); }
    ~StaticTablesTest() override { Statics::ServerStatic::Reset(); }

    platform::testing::SceneFixture scene;
    LogCapture log;
};

}  // namespace morvale_test
