// Written by make_templates.py; edit the script, not this file.
// The numbers of the templates, controls, pictures and timers, named by role once for both
// front-ends and the tests. A picture static's id is its picture's.
#pragma once

namespace ResourceIds {

// A picture button's faces; 0 where the button has none.
struct ButtonPictures
{
    int normal;
    int pressed;
    int disabled;
};

// The program's icon.
inline constexpr int kIcon = 128;
// The painted background behind every dialog.
inline constexpr int kBackground = 202;

namespace Login {
inline constexpr int kTemplate = 102;
inline constexpr int kLoginCaption = 1007;
inline constexpr int kLoginEdit = 1003;
inline constexpr int kPasswordCaption = 1008;
inline constexpr int kPasswordEdit = 1004;
inline constexpr int kKeepPassword = 1045;
inline constexpr int kValiderButton = 1028;
inline constexpr ButtonPictures kValiderButtonPictures = {156, 157, 164};
}  // namespace Login

namespace List {
inline constexpr int kTemplate = 133;
inline constexpr int kEntryList = 1024;
inline constexpr int kOkButton = 1;
inline constexpr ButtonPictures kOkButtonPictures = {167, 168, 169};
}  // namespace List

namespace Console {
inline constexpr int kTemplate = 141;
inline constexpr int kLampPanel = 210;
inline constexpr int kEventButton = 1028;
inline constexpr int kPrintButton = 1029;
inline constexpr int kDrainButton = 1072;
inline constexpr int kLampConnected = 1044;
inline constexpr int kLampServiceUpdated = 1045;
inline constexpr int kLampTerminalUpdated = 1046;
inline constexpr int kStatusText = 1063;
inline constexpr int kPortList = 1064;
inline constexpr int kProgressBar = 1065;
inline constexpr int kEventText = 1067;
inline constexpr int kPerformanceText = 1068;
inline constexpr int kEventCaption = 1071;
inline constexpr int kPortCaption = 1069;
inline constexpr int kStatusCaption = 1070;
inline constexpr ButtonPictures kEventButtonPictures = {158, 160, 163};
inline constexpr ButtonPictures kPrintButtonPictures = {204, 205, 206};
inline constexpr ButtonPictures kDrainButtonPictures = {211, 214, 213};
inline constexpr ButtonPictures kLampConnectedPictures = {209, 0, 208};
inline constexpr ButtonPictures kLampServiceUpdatedPictures = {209, 0, 208};
inline constexpr ButtonPictures kLampTerminalUpdatedPictures = {209, 0, 208};
}  // namespace Console

namespace Busy {
inline constexpr int kTemplate = 194;
inline constexpr int kAnimation = 1028;
inline constexpr int kFrames[] = {185, 186, 187, 188, 189, 190, 191, 184};
inline constexpr int kOpeningPicture = 187;
}  // namespace Busy

namespace Timer {
// The console's status message blinks while a flow waits.
inline constexpr unsigned kStatusBlink = 40002;
// The busy dialog's next frame.
inline constexpr unsigned kBusyAnimation = 40003;
}  // namespace Timer

}  // namespace ResourceIds
