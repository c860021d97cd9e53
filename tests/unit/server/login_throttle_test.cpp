/*
 * Drives LoginThrottle with explicit time points, so no test sleeps. Admit returns the earliest
 * time an attempt for an account and address pair may proceed, Failed lengthens that pair's wait
 * and returns it, and Succeeded clears it.
 */
#include <gtest/gtest.h>

#include "login_throttle.h"

namespace {

using std::chrono::milliseconds;
using Clock = LoginThrottle::Clock;

TEST(LoginThrottle, DelaysDoubleUpToTheCapAndASuccessClearsThem) {
  LoginThrottle throttle(milliseconds(100), milliseconds(500));
  const Clock::time_point start = Clock::now();
  Clock::time_point now = start;
  EXPECT_EQ(throttle.Admit("#1", "10.0.0.1", now), now) << "nothing failed yet";

  const milliseconds expected[] = {milliseconds(100), milliseconds(200), milliseconds(400), milliseconds(500),
                                   milliseconds(500)};
  // Each failure doubles the delay from 100 ms up to the 500 ms cap: 100, 200, 400, then 800
  // clipped to 500, twice. One millisecond early, Admit answers with the end of the delay.
  for (const milliseconds delay : expected) {
    ASSERT_EQ(throttle.Admit("#1", "10.0.0.1", now), now);
    EXPECT_EQ(throttle.Failed("#1", "10.0.0.1", now), delay);
    EXPECT_EQ(throttle.Admit("#1", "10.0.0.1", now + delay - milliseconds(1)), now + delay) << "too soon";
    now += delay;
  }
  EXPECT_EQ(throttle.Admit("#1", "10.0.0.2", start), start) << "another address";
  EXPECT_EQ(throttle.Admit("#2", "10.0.0.1", start), start) << "another account";

  ASSERT_EQ(throttle.Admit("#1", "10.0.0.1", now), now);
  throttle.Succeeded("#1", "10.0.0.1");
  EXPECT_EQ(throttle.Admit("#1", "10.0.0.1", now), now);
  EXPECT_EQ(throttle.Failed("#1", "10.0.0.1", now), milliseconds(100)) << "counted anew";
}

TEST(LoginThrottle, AttemptsArrivingWhileOneIsCheckedWaitForItsVerdict) {
  LoginThrottle throttle(milliseconds(100), milliseconds(1000));
  const Clock::time_point now = Clock::now();
  throttle.Failed("admin", "10.0.0.1", now);
  const Clock::time_point later = now + milliseconds(100);
  ASSERT_EQ(throttle.Admit("admin", "10.0.0.1", later), later);
  // After one failure set 100 ms, the first attempt admitted at later is still pending, so a
  // parallel one waits the 200 ms a second failure would set.
  EXPECT_EQ(throttle.Admit("admin", "10.0.0.1", later), later + milliseconds(200))
      << "a second attempt in parallel waits as long as a failure of the first would make it";
}

}  // namespace
