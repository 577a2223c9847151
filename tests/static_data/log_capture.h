#pragma once

#include "platform/core/log_capture.h"

namespace morvale_test {

using LogCapture = platform::testing::LogCapture;

}  // namespace morvale_test
