// Why a file or a message was refused. Validators return a Refusal: empty
// when the input is accepted, else a short text naming what was wrong, which
// the caller logs on the error channel (kLogErrors) so that the player's log
// and the tests can tell one refusal from another. Holds no allocation.
#pragma once

class Refusal {
public:
    Refusal() = default;  // accepted
    static Refusal Because(const char* format, ...) __attribute__((format(printf, 1, 2)));

    bool Refused() const { return reason_[0] != '\0'; }
    // The reason; "" when accepted.
    const char* Reason() const { return reason_; }

private:
    char reason_[128] = {};
};
