// The terminal SDK's configuration, certificate, self-test, port and picture
// calls that the configuration module makes. Every call takes the session
// number last and returns a status (0 = ok); a getter fills its out argument.
#pragma once

#include "ZqvMtDefs.h"
#include "ZqvMtCfgTypes.h"

// orvash: call protocol, proxies and servers.
ORVASH_API u32 ZqvMt_CFGGetCSUAdrCfg(TMtCsuAddrCfg* ptCfg, u32 dwSession);
// Setting takes a whole 344-byte record in which just dwDestIp has a name. A caller that wants to
// change the address alone fills the record with the getter first, so that the other 340 bytes go
// back as they were.
ORVASH_API u32 ZqvMt_CFGSetCSUCfgCmd(const TMtCsuAddrCfg* ptCfg, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetH323PxyCfg(TMtH323PxyCfg* ptCfg, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetH323PxyCfgCmd(const TMtH323PxyCfg* ptCfg, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetSipSvrCfg(TMtSipSvrCfg* ptCfg, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetSipSvrCfgCmd(const TMtSipSvrCfg* ptCfg, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetConfCallProtocol(u32* pdwProtocol, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetCallProtocolCfgCmd(u32 dwProtocol, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetSipConnectCfg(u32* pdwValue, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetSipConnectCfgCmd(u32 dwValue, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetTerminalNameCfg(TMtTerminalName* ptName, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetTerminalNameCfgCmd(const TMtTerminalName* ptName, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetServerLoginPortCfg(TMtLoginPort* ptPort, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetServerLoginPortCfgCmd(const TMtLoginPort* ptPort, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetKeepAliveIntervalCfg(u32* pdwSeconds, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetKeepAliveItrvlCfgCmd(u32 dwSeconds, u32 dwSession);
// The two words go in as separate arguments but come back from the getter as one
// TMtForceH323Stack, in the same order: forced flag, then stack.
ORVASH_API u32 ZqvMt_CFGForceSetH323StackCfgCmd(u32 bForced, u32 dwStack, u32 dwSession);
ORVASH_API u32 ZqvMt_CfgGetForceH323StackCfg(TMtForceH323Stack* ptStack, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetH323CallingPortRt(u32* pdwPort, u32 dwSession);

// orvash: network and ports.
ORVASH_API u32 ZqvMt_SendUsedNetInfoNtf(const TMtUsedNetInfo* ptInfo, u32 dwSession);
// The UDP base is a 32-bit field but the two TCP ports are 16-bit ones. A port held in a u32 must
// be at most 65535 before it is narrowed into them: 65536 would become 0.
ORVASH_API u32 ZqvMt_SetUdpTcpBasePortCfg(const TMtUdpTcpBasePort* ptPort, u32 dwSession);
ORVASH_API u32 ZqvMt_GetUdpTcpBasePortCfg(TMtUdpTcpBasePort* ptPort, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetAsymmetricNetCfgCmd(const TMtAsymmetricNet* ptInfo, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetAsymmetricNetInfoCfg(TMtAsymmetricNet* ptInfo, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetBandwidthCheckCfgCmd(u32 dwValue, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetCallRateLevelCmd(u32 dwLevel, u32 dwSession);
// The value goes in by address, unlike the u32 in the two setters above. A literal 0 would still
// compile, as a null pointer, so the caller needs a variable that holds the value.
ORVASH_API u32 ZqvMt_CFGSetTRtpSamePortCfgCmd(const u32* pdwValue, u32 dwSession);

// orvash: audio and video preferences.
ORVASH_API u32 ZqvMt_CFGGetAudioPriorCfg(TMtAudioPrior* ptCfg, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetAudioPriorCfgCmd(const TMtAudioPrior* ptCfg, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetPriVidPriorCfg(TMtPriVidPrior* ptCfg, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetPriVidPriorCfgCmd(const TMtPriVidPrior* ptCfg, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetAudAgcCfg(u32* pdwValue, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetAudAgcCfgCmd(u32 dwValue, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetAnswerModeCfg(u32* pdwMode, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetAnswerModeCfgCmd(const u32* pdwMode, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGIsUsedCallFirewall(u32* pdwValue, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetIncomingCallFWCfgCmd(u32 dwValue, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetIsUseIpcCfg(u32* pdwValue, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetIsUseIpcCfgCmd(u32 dwValue, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetVidDecTypeModeCfgCmd(u32 dwMode, u32 dwSession);
// Both records have the same type, so swapping them compiles without complaint; keep ptCapA before
// ptCapB. Each is 21592 bytes, and a caller with both on its stack uses 43184.
ORVASH_API u32 ZqvMt_SetCallCap(const TMtCallCap* ptCapA, const TMtCallCap* ptCapB, u32 dwCallType,
                                u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetStaticPicCfgCmd(u32 dwValue, const char* pszUtf8Path, u32 dwSession);
ORVASH_API u32 ZqvMt_SetAddLogoIntoEncStreamCmd(u32 bOn, const TMtLogoInfo* ptLogo, u32 dwSession);

// orvash: encryption, certificates and self tests.
ORVASH_API u32 ZqvMt_CFGGetConfEncryptTypeCfg(u32* pdwType, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetConfEncryptTypeCfgCmd(u32 dwType, u32 dwSession);
// There is no out argument: the identifiers arrive in EV_ZQVMT_CA_ID_ITEMS_NTF batches of up to
// 32, and EV_ZQVMT_CA_ID_LIST_END_NTF closes the list. 70 certificates take at least three
// batches, so a reader appends each batch and treats the list as complete at the end event.
ORVASH_API u32 ZqvMt_CFGGetCACertIDListReq(u32 dwSession);
ORVASH_API u32 ZqvMt_CFGQueryCACertInfoReq(TMtCaId tId, u32 dwSession);
ORVASH_API u32 ZqvMt_ResumeZorvikCaCert_Cmd(u32 dwSession);
// The return value covers just the request. Whether the certificate is gone is told later by
// EV_ZQVMT_CA_DELETE_RSP, where 0 means done.
ORVASH_API u32 ZqvMt_CFGDeleteCACertByIDReq(TMtCaId tId, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGImportCACertCmd(u32 dwValue, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGExportCACertByIDReq(TMtCaId tId, u32 dwValue, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetEnableStrongAutCmd(u32 dwValue, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetEnableStrongAut(u32* pdwValue, u32 dwSession);
// The results arrive in EV_ZQVMT_SELF_TEST_RSP, which has room for nine pairs, so a reader clamps
// dwPairCount to 9 before it walks them.
ORVASH_API u32 ZqvMt_GmAndRandomNumSelfTestCmd(u32 dwSession);
ORVASH_API u32 ZqvMt_SecTestQTDeviceReq(u32 dwValue, u32 dwSession);
// The 304-byte setting is passed by value, so its size is part of the call itself: caller and
// library must be built with the same TMtQtSetting.
ORVASH_API u32 ZqvMt_CfgSetQtSettingCfgCmd(TMtQtSetting tSetting, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetQtSettingCfg(TMtQtSetting* ptSetting, u32 dwSession);
ORVASH_API u32 ZqvMt_CfgSetQtKeyUpdateModeCfgCmd(TMtQtKeyUpdateMode tMode, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetQtKeyUpdateModeCfg(TMtQtKeyUpdateMode* ptMode, u32 dwSession);
// ptAdapter is not const, so the call can write to the record; pass one that the caller may
// modify.
ORVASH_API u32 ZqvMt_SecKeyAdapterCreateResCfg(TMtKeyAdapter* ptAdapter, u32 dwSession);

// pelmar: conference stack, recall dial and the camera.
PELMAR_API u32 ZqvMt_ConfStackOnOff_Cmd(u32 bOn, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfSetRecallDial(u32 dwValue, u32 dwSession);
PELMAR_API u32 ZqvMt_ConfDetermineRecallDial(u32 dwValue, const char* pszUtf8Text, u32 dwSession);
PELMAR_API u32 ZqvMt_VidCapCtrlCmd(u32 dwParam1, u32 dwParam2, u32 dwValue, u32 dwSession);

// falvri: port diagnosis; the answer arrives as the port-information event.
FALVRI_API u32 ZqvMt_DiagnoseCallGetPortInfoReq(u32 dwSession);
