// The private window messages the main window answers, and the name of the single-instance lock.
#pragma once

#include <cstdint>

// Each message acts only when the low byte of wParam is kMessageSignature.
constexpr unsigned WM_USER = 1024;
constexpr unsigned kMessageClose = WM_USER;         // close the program
constexpr unsigned kMessageMinimize = WM_USER + 1;  // minimise
constexpr unsigned kMessageRestore = WM_USER + 2;   // bring to the front
constexpr unsigned kMessageActivate = WM_USER + 3;  // bring to the front (a second start sends it)
constexpr unsigned kMessageForeground = WM_USER + 6;  // make it the foreground window
constexpr std::uintptr_t kMessageSignature = 85;

// Shared by every version of the program, so that any two of them exclude each other.
inline constexpr const char* kInstanceLockName = "1664967b-660d-4d97-a84d-24bb6df5dd99";
