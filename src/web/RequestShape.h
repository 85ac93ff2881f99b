#pragma once

// What every request of the program says about itself, whatever library carries it.
namespace RequestShape {

inline constexpr const char* kUserAgent = "Appli Dadudez Version 1.4.4";
// The service and any proxy between must answer afresh.
inline constexpr const char* kNoCacheHeaders[] = {"Pragma: no-cache", "Cache-Control: no-cache"};
// Redirects followed, to HTTPS only; more than this many is a circle.
inline constexpr long kMaxRedirects = 10;

}  // namespace RequestShape
