#pragma once
// Winsock 2 before windows.h, so that headers of the IP helpers can follow.
#include <winsock2.h>
#include <windows.h>

// Export macro of corvane.dll: the library itself builds with CORVANE_EXPORTS.
#if defined(CORVANE_EXPORTS)
#define CORVANE_API __declspec(dllexport)
#else
#define CORVANE_API __declspec(dllimport)
#endif
