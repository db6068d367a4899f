// Common definitions of the terminal SDK: fixed-width types, the session
// number, the notify callback and the export macros of the ten modules.
#pragma once

#include <stdint.h>

typedef uint8_t  u8;
typedef uint16_t u16;
typedef uint32_t u32;
typedef int32_t  s32;

// Every command and request of the middleware carries this session number.
#define ZQVMT_SESSION 1

// Status of a call: 0 is success.
#define ZQVMT_OK 0

// The base module's notify callback: event id, the two bodies and their lengths.
// Plain C calling convention, so that a forwarder may pass extra arguments.
typedef int (*PFN_ZqvMtNotify)(u32 dwEvent, void* pBody1, void* pBody2, u32 dwLen1, u32 dwLen2);

#if defined(ORVASH_EXPORTS)
#define ORVASH_API extern "C" __declspec(dllexport)
#else
#define ORVASH_API extern "C" __declspec(dllimport)
#endif
#if defined(PELMAR_EXPORTS)
#define PELMAR_API extern "C" __declspec(dllexport)
#else
#define PELMAR_API extern "C" __declspec(dllimport)
#endif
#if defined(TUSQUEL_EXPORTS)
#define TUSQUEL_API extern "C" __declspec(dllexport)
#else
#define TUSQUEL_API extern "C" __declspec(dllimport)
#endif
#if defined(ZEMLOR_EXPORTS)
#define ZEMLOR_API extern "C" __declspec(dllexport)
#else
#define ZEMLOR_API extern "C" __declspec(dllimport)
#endif
#if defined(QUENTA_EXPORTS)
#define QUENTA_API extern "C" __declspec(dllexport)
#else
#define QUENTA_API extern "C" __declspec(dllimport)
#endif
#if defined(FALVRI_EXPORTS)
#define FALVRI_API extern "C" __declspec(dllexport)
#else
#define FALVRI_API extern "C" __declspec(dllimport)
#endif
#if defined(NIRROW_EXPORTS)
#define NIRROW_API extern "C" __declspec(dllexport)
#else
#define NIRROW_API extern "C" __declspec(dllimport)
#endif
#if defined(SOBREK_EXPORTS)
#define SOBREK_API extern "C" __declspec(dllexport)
#else
#define SOBREK_API extern "C" __declspec(dllimport)
#endif
#if defined(HALLUM_EXPORTS)
#define HALLUM_API extern "C" __declspec(dllexport)
#else
#define HALLUM_API extern "C" __declspec(dllimport)
#endif
#if defined(YESTRI_EXPORTS)
#define YESTRI_API extern "C" __declspec(dllexport)
#else
#define YESTRI_API extern "C" __declspec(dllimport)
#endif
