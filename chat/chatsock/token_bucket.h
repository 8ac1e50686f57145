// A token bucket: tokens come at a steady rate up to a burst, and sending
// spends them. Time is passed in, so that the arithmetic is testable.
#pragma once

#include <algorithm>
#include <chrono>

namespace chatsock {

class TokenBucket {
public:
    using Clock = std::chrono::steady_clock;

    // Starts full.
    TokenBucket(double perSecond, double burst, Clock::time_point now)
        : perSecond_(perSecond), burst_(burst), tokens_(burst), last_(now) {}

    // How long until amount tokens are there (an amount past the burst needs
    // a full bucket); zero when they are there now.
    Clock::duration Wait(double amount, Clock::time_point now) {
        Refill(now);
        const double missing = std::min(amount, burst_) - tokens_;
        if (missing <= 0) return Clock::duration::zero();
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(missing / perSecond_)) +
               Clock::duration(1);
    }

    // Spends amount; the bucket may go below zero, which later sends repay.
    void Take(double amount, Clock::time_point now) {
        Refill(now);
        tokens_ -= amount;
    }

private:
    void Refill(Clock::time_point now) {
        if (now <= last_) return;
        tokens_ = std::min(burst_, tokens_ + std::chrono::duration<double>(now - last_).count() * perSecond_);
        last_ = now;
    }

    double perSecond_;
    double burst_;
    double tokens_;
    Clock::time_point last_;
};

}  // namespace chatsock
