// The middleware operations that no module interface offers yet. Every call
// site of the main program reaches them here; the default answers "not
// available" (false, 0, empty) and does nothing, so no caller ever sees a
// success it did not have. A module that grows the operation replaces its
// answer here; tests put a fake in place.
#pragma once

#include "UIString.h"

class IMtcSeam
{
public:
    virtual ~IMtcSeam() {}
    // The middleware's IsLogin, passed through so that tests can stand in.
    virtual bool IsLogin();
    // The configuration's quit question and conference close tip, passed
    // through likewise (0 without the module).
    virtual int GetQuitTipMode();
    virtual int GetConfCloseTipMode();
    // Conference module.
    virtual bool IsCalling();
    virtual bool IsWaitAnswer();
    virtual bool IsInConf();
    // Ends (bEnd, the chairman) or leaves the running conference or call.
    virtual void QuitConf(int bEnd);
    virtual CUIString GetGKRegFailText();
    // Chat module.
    virtual bool IsSwitchtoMainUISuccess() { return false; }
    virtual bool GetServerTimeCmd() { return false; }
    // Audio and camera modules.
    virtual bool IsMicMute() { return false; }
    virtual bool IsSpeakerQuiet() { return false; }
    virtual int GetInputVol() { return 0; }
    virtual int GetOutputVol() { return 0; }
    virtual void UpdateInputVol(int /*nVol*/) {}
    virtual void MuteLocalMic(int /*bMute*/) {}
    virtual void MuteLocalSpeaker(int /*bMute*/) {}
    virtual void CameraGetParamReq() {}
    // Video-window module: the media settings of a session, and the call
    // statistics (answered through the conference receiver).
    virtual void SetAudioPrecedenceCfg(int /*nValue*/) {}
    virtual void SetLostPackResendCfg() {}
    virtual void ResetVidBitRationCfg() {}
    virtual void SetPcAssVideoPriorCfg(int /*nPriority*/) {}
    virtual void ReqStatisticInfo() {}
    // Update module.
    virtual bool IsAutoVerChecking();
    virtual bool IsVerChecking();
    virtual void SetAutoVerChecking(int bOn);
    virtual void SetUpdUiFlag(int bOn);
    virtual void SetVerChecking(int bOn);
    // Chat-record database: closes every table file of the login.
    virtual void ReleaseChatRecordHandle();
};

// The seam in force; never null.
IMtcSeam& GetMtcSeam();
// Puts another answerer in place (null: the default); the previous one.
IMtcSeam* SetMtcSeam(IMtcSeam* pSeam);
