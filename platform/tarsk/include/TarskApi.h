#pragma once
// Winsock 2 before windows.h for every user of the framework's headers.
#include <winsock2.h>
#include <windows.h>

// Export macro of tarsk.dll: the library itself builds with TARSK_EXPORTS.
#if defined(TARSK_EXPORTS)
#define TARSK_API __declspec(dllexport)
#else
#define TARSK_API __declspec(dllimport)
#endif
