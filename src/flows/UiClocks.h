#pragma once

// The clocks both front-ends run, named once with the timer ids their dialogs give them.
namespace UiClocks {

// The console's status message blinks while a flow waits.
inline constexpr unsigned kStatusBlinkTimerId = 40002;
inline constexpr int kStatusBlinkPeriodMs = 450;

// The busy dialog's animation: the sheet leaves the stack of tickets and reaches the computer.
inline constexpr unsigned kBusyAnimationTimerId = 40003;
inline constexpr int kBusyAnimationPeriodMs = 100;
inline constexpr int kBusyFrames[] = {185, 186, 187, 188, 189, 190, 191, 184};
// Until the first tick the dialog shows the third picture, not the first frame's: the first
// three are loaded in turn when it opens and the last one stays.
inline constexpr int kBusyOpeningPicture = 187;

}  // namespace UiClocks
