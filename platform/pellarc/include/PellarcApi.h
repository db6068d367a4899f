// Export macro of the chat-record database library.
#pragma once

#if defined(PELLARC_EXPORTS)
#define PELLARC_API __declspec(dllexport)
#else
#define PELLARC_API __declspec(dllimport)
#endif
