#pragma once
// Export macro of pellarc.dll: the library itself builds with PELLARC_EXPORTS.
#if defined(PELLARC_EXPORTS)
#define PELLARC_API __declspec(dllexport)
#else
#define PELLARC_API __declspec(dllimport)
#endif
