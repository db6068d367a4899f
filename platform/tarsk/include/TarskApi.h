#pragma once
// Winsock 2 goes before windows.h; a caller that included windows.h first
// has chosen its own order.
#ifndef _WINDOWS_
#include <winsock2.h>
#endif
#include <windows.h>

// Export macro of tarsk.dll: the library itself builds with TARSK_EXPORTS.
#if defined(TARSK_EXPORTS)
#define TARSK_API __declspec(dllexport)
#else
#define TARSK_API __declspec(dllimport)
#endif
