/*
 * Numbers the reader's actions and lets each one permit a single start while fresh; a newer action
 * replaces an unused older one.
 */
#include "shell/user_actions.h"

namespace tarvik {

void UserActions::Act() {
    ++serial_;
    at_ = clock_();
}

uint64_t UserActions::Current() const {
    // An age of exactly three seconds still counts.
    if (serial_ == 0 || clock_() - at_ > kActionLifetime) return 0;
    return serial_;
}

bool UserActions::TakeStart() {
    const uint64_t action = Current();
    if (action == 0 || action == started_) return false;
    started_ = action;
    return true;
}

}  // namespace tarvik
