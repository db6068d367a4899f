// The terminal SDK functions the middleware calls to start, connect and stop
// the SDK, grouped by the module library that exports them. Commands and
// requests take the session number last; every call returns a status (0 = ok).
// Configuration commands beyond the start-up ones live in their own headers.
#pragma once

#include "ZqvMtDefs.h"
#include "ZqvMtTypes.h"

// zemlor: kernel, start and stop.
ZEMLOR_API u32 ZqvMt_SetSysWorkPathPrefix(const char* pszUtf8Path);
ZEMLOR_API u32 ZqvMt_MtStart(TZqvMtStartInfo tInfo);
ZEMLOR_API u32 ZqvMt_MtStop();

// orvash: base services, session, notify callback, services, start-up configuration.
ORVASH_API u32 ZqvMt_BSInitalize(u32 dwParam1, u32 dwParam2, const char* pszParam);
ORVASH_API u32 ZqvMt_BSUnInitalize();
ORVASH_API u32 ZqvMt_CreateSession(u32* pdwSession, const TZqvSessionParam* ptParam);
ORVASH_API u32 ZqvMt_BSSetNotify(PFN_ZqvMtNotify pfnNotify);
ORVASH_API u32 ZqvMt_SetIsUsedFileLogon(u32 bUsed, u32 dwSession);
ORVASH_API u32 ZqvMt_SYSBindService(const TZqvServiceTable* ptTable, u32 dwSession);
ORVASH_API u32 ZqvMt_SYSStartService(const char* pszService, u32 dwSession);
ORVASH_API u32 ZqvMt_AgentShoudConnectServersReportCmd(const TZqvServerKindList* ptKinds, u32 dwCount,
                                                       u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetPriVidEncParamCfg(TZqvVidEncParam* ptParam, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetPriVidEncParamCfgCmd(const TZqvVidEncParam* ptParam, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGGetAssVidEncParamCfg(TZqvVidEncParam* ptParam, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetAssVidEncParamCfgCmd(const TZqvVidEncParam* ptParam, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetFecInfoCfgCmd(const TZqvFecInfo* ptInfo, u32 dwSession);
ORVASH_API u32 ZqvMt_CFGSetLoadAdaptiveVideoCfgCmd(u32 bLoad, u32 dwSession);

// quenta: instant messaging.
QUENTA_API u32 ZqvMt_IMInitalize();
QUENTA_API u32 ZqvMt_IMUnInitalize();

// falvri: diagnostics.
FALVRI_API u32 ZqvMt_DiagnoseInitalize();
FALVRI_API u32 ZqvMt_DiagnoseUnInitalize();

// nirrow: contacts and address book.
NIRROW_API u32 ZqvMt_CMInitalize();
NIRROW_API u32 ZqvMt_CMUnInitalize();

// pelmar: calls and video conferences.
PELMAR_API u32 ZqvMt_VCInitalize();
PELMAR_API u32 ZqvMt_VCUnInitalize();
// Device lists: answered by the list and current-device events.
PELMAR_API u32 ZqvMt_AudGetCurWaveInDevCmd(u32 dwSession);
PELMAR_API u32 ZqvMt_AudGetWaveInDevListCmd(u32 dwSession);
PELMAR_API u32 ZqvMt_AudGetCurWaveOutDevCmd(u32 dwSession);
PELMAR_API u32 ZqvMt_AudGetWaveOutDevListCmd(u32 dwSession);
PELMAR_API u32 ZqvMt_GetVidCapDevListCmd(u32 dwSession);

// tusquel: meeting management.
TUSQUEL_API u32 ZqvMt_MGInitalize();
TUSQUEL_API u32 ZqvMt_MGUnInitalize();

// hallum: desktop sharing (it has no un-initialise call).
HALLUM_API u32 ZqvMt_VNCInitalize();

// sobrek: data conference.
SOBREK_API u32 ZqvMt_DCSInitalize();
SOBREK_API u32 ZqvMt_DCSUnInitalize();
