#pragma once
// Export macro of corelite.dll: the library itself builds with CORELITE_EXPORTS.
#if defined(CORELITE_EXPORTS)
#define CORELITE_API __declspec(dllexport)
#else
#define CORELITE_API __declspec(dllimport)
#endif
