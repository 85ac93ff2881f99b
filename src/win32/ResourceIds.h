#pragma once

// The numbers of the templates, controls and pictures that the Windows dialogs name; the
// templates themselves come from res/make_templates.py.
namespace ResourceIds {

inline constexpr int kIcon = 128;
inline constexpr int kBackground = 202;

inline constexpr int kLoginTemplate = 102;
inline constexpr int kListTemplate = 133;
inline constexpr int kConsoleTemplate = 141;
inline constexpr int kBusyTemplate = 194;

inline constexpr int kListBox = 1024;

inline constexpr int kBusyAnimation = 1028;

}  // namespace ResourceIds
