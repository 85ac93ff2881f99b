#pragma once

// The numbers of the templates, controls and pictures that the Windows dialogs name; the
// templates themselves come from res/make_templates.py.
namespace ResourceIds {

inline constexpr int Icon = 128;
inline constexpr int Background = 202;

inline constexpr int LoginTemplate = 102;
inline constexpr int ListTemplate = 133;
inline constexpr int ConsoleTemplate = 141;
inline constexpr int BusyTemplate = 194;

inline constexpr int ListBox = 1024;

inline constexpr int BusyAnimation = 1028;
// The busy animation's frames, in the order they are shown.
inline constexpr int AnimationFrames[] = {185, 186, 187, 188, 189, 190, 191, 184};

} // namespace ResourceIds
