/*
 * Wraps a Windows critical section for the object's lifetime; one thread may lock it repeatedly,
 * unlocking as often.
 */
#include "UICriticalSection.h"

CUICriticalSection::CUICriticalSection() { InitializeCriticalSection(&m_sect); }
CUICriticalSection::~CUICriticalSection() { DeleteCriticalSection(&m_sect); }
void CUICriticalSection::Lock() { EnterCriticalSection(&m_sect); }
void CUICriticalSection::Unlock() { LeaveCriticalSection(&m_sect); }
