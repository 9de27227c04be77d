#pragma once
// The tool's name and version, shared by the window's caption and --version.
inline constexpr const char* kApplicationTitle = "Vazoza KR5100SK";
inline constexpr const char* kMainWindowCaption = "Vazoza KR5100SK 1.1_beta4";
