/*
 * Gives the printable name of a sign-in error code. Each result is a string literal, so the caller
 * never frees it and may keep the pointer.
 */
#include "platform/services/cloud/cloud_task.h"

namespace platform {

const char* CloudTask::AuthErrorName(AuthError code) {
    switch (code) {
        case AuthError::NetworkRequestFailed:
            return "NetworkRequestFailed";
        case AuthError::TooManyRequests:
            return "TooManyRequests";
        case AuthError::InvalidUserToken:
            return "InvalidUserToken";
        case AuthError::UserNotFound:
            return "UserNotFound";
        case AuthError::InvalidApiKey:
            return "InvalidApiKey";
        case AuthError::Failure:
            return "Failure";
    }
    // Reached only by a value from outside the enumeration.
    return "Failure";
}

}  // namespace platform
