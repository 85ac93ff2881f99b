#pragma once

// The periods of the clocks both front-ends run; their timer ids are in res/ResourceIds.h.
namespace UiClocks {

// The console's status message blinks while a flow waits.
inline constexpr int kStatusBlinkPeriodMs = 450;

// The busy dialog's animation.
inline constexpr int kBusyAnimationPeriodMs = 100;

}  // namespace UiClocks
