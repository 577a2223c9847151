/*
 * Holds one process-wide flag that UrlHandler reads before it touches the desktop; it starts
 * false, and a registry reset puts it back to false.
 */
#include "platform/services/device_services.h"

#include "platform/core/reset_registry.h"

namespace platform {
namespace {

bool live = false;

[[maybe_unused]] const bool registered =
    ResetRegistry::Add(ResetRegistry::Stage::Platform, "DeviceServices", &DeviceServices::Reset);

}  // namespace

void DeviceServices::SetLive(bool isLive) {
    live = isLive;
}

bool DeviceServices::IsLive() {
    return live;
}

void DeviceServices::Reset() {
    live = false;
}

}  // namespace platform
