#pragma once
#include "CorvaneApi.h"

extern "C" {

// Room for a stored password text and its terminating zero.
enum { PWD_CIPHER_TEXT_MAX = 1024 };

// Enciphers a saved account's password (UTF-8, at most 32 bytes) for the
// current Windows user (DPAPI, no UI) into plain 8-bit text that an ini value
// can hold: "2" and base64url, longer than 63 characters, always shorter
// than PWD_CIPHER_TEXT_MAX. Another user or machine cannot decipher it.
// FALSE, with an empty text, for a null or too long password, a short buffer
// or a failed cipher.
CORVANE_API BOOL EncryptPwd(const char* pszPlain, char* pszOut, int nOutSize = PWD_CIPHER_TEXT_MAX);

// Deciphers a text of EncryptPwd, or of the earlier per-machine form ("1"),
// into the plain password (a 33-byte buffer suffices). A text that is not
// ours, was changed, or belongs to another user or machine gives FALSE and an
// empty password, never a garbled one.
CORVANE_API BOOL DecryptPwd(const char* pszText, char* pszOut, int nOutSize = 33);

// The earlier per-machine form (at most 63 characters), whose key any local
// user can derive. The product no longer writes it; tests make old files with it.
CORVANE_API BOOL EncryptPwdV1(const char* pszPlain, char* pszOut, int nOutSize = 64);

}
