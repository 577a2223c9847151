/*
 * Removes a handler from the event system during destruction, whatever its subclass.
 */
#include "platform/ui/pointer_handler.h"

#include "platform/ui/event_system.h"

namespace platform {

PointerHandler::~PointerHandler() {
    EventSystem::Forget(this);
}

}  // namespace platform
