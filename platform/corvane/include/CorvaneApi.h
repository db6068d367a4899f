#pragma once
// Winsock 2 goes before windows.h; a caller that included windows.h first
// has chosen its own order.
#ifndef _WINDOWS_
#include <winsock2.h>
#endif
#include <windows.h>

// Export macro of corvane.dll: the library itself builds with CORVANE_EXPORTS.
#if defined(CORVANE_EXPORTS)
#define CORVANE_API __declspec(dllexport)
#else
#define CORVANE_API __declspec(dllimport)
#endif
