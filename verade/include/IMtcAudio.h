// IMtcAudio: the audio devices module's interface, in slot order. Slot 0 is the destructor and
// slot 1 CDispEvent::OnEvent; the host calls neither and never frees the module.
#pragma once

#include <stdint.h>
#include "DispEvent.h"
#include "ZqvMtEvent.h"

#pragma pack(push, 1)
// A device self-check result: 2 the device works, 1 none; texts of the current language.
struct TDevCheckResult
{
    int32_t nState;
    // Both lengths count wide characters including the terminator, so a title holds at most 254
    // and a reason 512.
    wchar_t achTitle[255];
    wchar_t achReason[513];
};
// With two-byte wide characters the sum is 4 + 510 + 1026 = 1540.
static_assert(sizeof(TDevCheckResult) == 1540, "device check result is 1,540 bytes");
#pragma pack(pop)

// Callers reach the methods by slot, so the order of declaration is part of the interface. A
// method inserted in the middle shifts those after it, and a caller built with the older header
// would then land in the wrong one. The numbers count one slot for the destructor, as MSVC lays it
// out. Copying is deleted in CDispEvent, so a module is handled by pointer or reference.
class IMtcAudio : public CDispEvent
{
public:
    virtual int AudGetWaveInDevListCmd() = 0;                               // 2
    virtual int AudGetWaveOutDevListCmd() = 0;                              // 3
    virtual const TMtDevList* GetWaveInDevList() = 0;                       // 4
    virtual const TMtDevList* GetWaveOutDevList() = 0;                      // 5
    // The caller passes the record's address, so both sides must be built with the same 1,540-byte
    // TDevCheckResult.
    virtual TDevCheckResult* GetMicCheckResult(TDevCheckResult* ptOut) = 0;      // 6
    virtual TDevCheckResult* GetSpeakerCheckResult(TDevCheckResult* ptOut) = 0;  // 7
    virtual int IsMicAvailable() = 0;                                       // 8
    virtual int IsSpeakerAvailable() = 0;                                   // 9
    virtual uint32_t AudSetCurWaveInDevCmd(int nIndex) = 0;                 // 10
    virtual uint32_t AudSetCurWaveOutDevCmd(int nIndex) = 0;                // 11
    virtual int GetCurWaveInDevIndex() = 0;                                 // 12
    virtual int GetCurWaveOutDevIndex() = 0;                                // 13
    virtual uint32_t SpeakerTest(int bStart) = 0;                           // 14
    virtual uint32_t MicTest(int bStart) = 0;                               // 15
    virtual int IsSpeakerQuiet() = 0;                                       // 16
    virtual int IsMicMute() = 0;                                            // 17
    virtual uint32_t MuteLocalSpeaker(int bQuiet) = 0;                      // 18
    virtual uint32_t MuteLocalMic(int bMute) = 0;                           // 19
    virtual uint32_t GetOutputVol() = 0;                                    // 20
    virtual uint32_t GetInputVol() = 0;                                     // 21
    virtual uint32_t UpdateInputVol(uint32_t dwVolume) = 0;                 // 22
    virtual uint32_t UpdateOutputVol(uint32_t dwVolume) = 0;                // 23
    virtual int GetNewWaveInDevIndex() = 0;                                 // 24
    // Last slot. An added method belongs after it, under a name not used above, since MSVC groups
    // overloads together in the table and that would shift existing slots.
    virtual int GetNewWaveOutDevIndex() = 0;                                // 25
};
