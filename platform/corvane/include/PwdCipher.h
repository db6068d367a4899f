#pragma once
#include "CorvaneApi.h"

extern "C" {

// Enciphers a saved account's password (UTF-8, at most 32 bytes) into plain
// 8-bit text that an ini value can hold (at most 63 characters, so a 64-byte
// buffer always suffices). The key belongs to this machine: a text copied to
// another machine does not decipher there. FALSE, with an empty text, for a
// null or too long password, a short buffer or a failed cipher.
CORVANE_API BOOL EncryptPwd(const char* pszPlain, char* pszOut, int nOutSize = 64);

// Deciphers a text of EncryptPwd into the plain password (a 33-byte buffer
// suffices). A text that is not ours, was changed, or comes from another
// machine gives FALSE and an empty password, never a garbled one.
CORVANE_API BOOL DecryptPwd(const char* pszText, char* pszOut, int nOutSize = 33);

}
