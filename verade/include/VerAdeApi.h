// Export macros of ovra_verade.dll: the library builds with VERADE_EXPORTS.
#pragma once

#if defined(VERADE_EXPORTS)
#define VERADE_API extern "C" __declspec(dllexport)
#define VERADE_CLASS __declspec(dllexport)
#else
#define VERADE_API extern "C" __declspec(dllimport)
#define VERADE_CLASS __declspec(dllimport)
#endif
