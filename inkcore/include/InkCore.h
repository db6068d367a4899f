// inkcore.dll: the whiteboard engine's flat interface for the window library.
// Every export first checks that the engine exists and otherwise answers the
// fixed value its comment names; none reports an error otherwise. All run on
// the window library's UI thread.
#pragma once

#include <windows.h>
#include <list>
#include <stdint.h>
#include <vector>
#include "UIString.h"
#include "WbMessages.h"
#include "WbTypes.h"
#include "ZqvMtConfTypes.h"
#include "ZqvMtDcsTypes.h"
#include "ZqvMtImTypes.h"

#ifdef INKCORE_EXPORTS
// The library's own build defines INKCORE_EXPORTS and exports these functions; a user of the
// header leaves it undefined and imports them. The names have C++ linkage, and strings, vectors
// and lists cross the boundary, so both sides need a matching compiler and runtime.
#define INKCORE_API __declspec(dllexport)
#else
#define INKCORE_API __declspec(dllimport)
#endif

// ---- life cycle and windows ----
INKCORE_API int InitWbSdk(int bStartMiddleware);    // 1; replaces an engine that exists
// Afterwards the engine-backed calls give their fallback answers until InitWbSdk runs again.
// Calling it twice does no harm.
INKCORE_API void QuitWbSdk();
INKCORE_API int ResetWbSdk();                         // 1; 0 without engine
// Also decides where GetSdkMultiVideoConfName takes its text from, so set the mode before asking
// for the name.
INKCORE_API void SetWbSdkVeradeType(int bHost);
// Both bodies come before both lengths: nLen1 belongs to pBody1 and nLen2 to pBody2.
INKCORE_API void MtApiMsgSdkNotify(unsigned nEvent, unsigned char* pBody1, unsigned char* pBody2, unsigned nLen1,
                                   unsigned nLen2, unsigned nUnused);
// Has no effect while the module is absent, and the value is not remembered.
INKCORE_API void SetConnectSessionId(unsigned nSession);
// Needs no engine, so it may come before InitWbSdk.
INKCORE_API int SetSdkMsgCbWnd(HWND hWnd);            // 1
INKCORE_API int SetWbMsgCbWndToVerade();              // 1
INKCORE_API void DestroyMsgDispatchWnd();
INKCORE_API int SetWhiteBoardWnd(HWND hWnd);          // 0 without engine
// The handle goes to the current engine object, so set it again after InitWbSdk has replaced the
// engine.
INKCORE_API int SetCanvasWnd(HWND hWnd);              // 0 without engine
INKCORE_API HWND GetCanvasWnd();                      // null without engine
INKCORE_API unsigned GetCanvasWidth();                // 0 without engine
INKCORE_API unsigned GetCanvasHeight();               // 0 without engine
INKCORE_API int ResetCanvas(HDC hdc, unsigned nWidth, unsigned nHeight);   // 0 without engine
INKCORE_API void SetImageStateTipTxtList(std::list<tagTImageStateTipText>& lst);

// ---- conference context and data conference (0 or null without the module) ----
INKCORE_API int IsDcsConfCalling();
INKCORE_API int IsInDcsConf();
INKCORE_API int IsInP2PVideoConf();
INKCORE_API int IsInMultiVideoConf();
INKCORE_API void SetCurAccountE164(const char* pszE164);
INKCORE_API void SetEnableDcs(int bEnable);
INKCORE_API void SetSdkP2PVideoConf(int b);
INKCORE_API void SetSdkMultiVideoConf(int b);
INKCORE_API void SetSdkVideoConfManager(int b);
INKCORE_API void SetSdkP2PVideoConfCallId(const char* psz);
INKCORE_API void SetSdkP2PVideoConfCallerName(const char* psz);
INKCORE_API void UpdateSdkMultiVideoConfName(const char* psz);
// The text belongs to the module: do not free or modify it, and be ready for null.
INKCORE_API char* GetSdkP2PVideoConfCallerName();
INKCORE_API void SetSdkMultiVideoConfInfo(const tagTMtConfInfo_Api& tInfo);
// May be null. Outside host mode the text sits in one shared buffer that the next call overwrites,
// so copy it if it has to last.
INKCORE_API char* GetSdkMultiVideoConfName();
INKCORE_API void HardMTInDcsConfNtf(const tagTDCSCreateConfResult_Api& tResult, const char* pszAccount);
// Also 0 when the engine or the module is absent.
INKCORE_API int CreateDcsConf(const tagTDCSCreateConf_Api& tConf);    // 0 unless in a video conference
// Points to text the caller does not own.
INKCORE_API const char* GetDcsConfId();
// With bForce 0 the answer is 0 outside a data conference; a nonzero bForce skips that test but
// still needs engine and module.
INKCORE_API int EndDcsConf(const char* pszConfId, int bForce);
// Follows the same bForce rule as EndDcsConf.
INKCORE_API int QuitDcsConf(const char* pszConfId, unsigned nReason, int bForce);
INKCORE_API int AddDcsOperator(const tagTDCSOperator_Api& tOper);
INKCORE_API int DelDcsOperator(const tagTDCSOperator_Api& tOper);
INKCORE_API unsigned AcceptDcsOperator(const tagTDCSOperator_Api& tOper);
INKCORE_API unsigned RefuseDcsOperator(const tagTDCSOperator_Api& tOper);
// Applies to the conference the module is currently in; no id is passed.
INKCORE_API unsigned ReqDcsOperator();
// v is replaced only if the module has a list. Empty it before the call to tell a fresh list from
// an old one.
INKCORE_API int GetDcsConfUserList(std::vector<tagTDCSConfUserInfo_Api>& v);   // always 0
// Even with 1, v may be unchanged, because the module can lack a list.
INKCORE_API int GetDcsOperReqList(std::vector<tagTDCSUserInfo_Api>& v);       // 1; 0 without module
INKCORE_API void ClearDcsOperReqList();
INKCORE_API int IsDcsConfManager();
INKCORE_API int IsDcsConfOperator();
INKCORE_API int RemoveAllWb();                        // 1; 0 without module
// Depends on the engine, not on the module like most of its neighbours.
INKCORE_API int SynDcsConf();                         // 0 without engine
INKCORE_API void HardMTInDcsConf(int b);
INKCORE_API void EnableReqOper(int b);
INKCORE_API int IsEnableReqOper();                    // 0 without engine

// ---- tabs and sub-pages ----
INKCORE_API int NewPage(CUIString strName, CUIString& strId, EmDcsWbMode_Api emMode, unsigned nPages, int bSend,
                        int nUnused, int bOwnerIsSelf, CUIString strOwner, unsigned nSequence, unsigned nAnonymous,
                        unsigned nOrder);
INKCORE_API int GetAnonymousIndexForNewPage();
INKCORE_API int RemoveSelectPage(CUIString strTab, int bSend);
INKCORE_API void GoToPage(CUIString strTab, int bSend, int bClear);
// nPage is signed here but is converted to unsigned on the way in, so do not pass a negative page.
INKCORE_API int ClearPage(CUIString strTab, int nPage, int bSend);
INKCORE_API int Undo(CUIString strTab, unsigned nPage, int bSend);
// Takes its page unsigned, as Undo does, while the two history queries below take it signed.
INKCORE_API int Redo(CUIString strTab, unsigned nPage, int bSend);
INKCORE_API CUIString GetTabPageName(CUIString strTab);
INKCORE_API int SetTabPageName(CUIString strTab, CUIString strName);
INKCORE_API unsigned GetTabPageZoomValue(CUIString strTab);    // 100 without engine
INKCORE_API int GetCurSubPageId(CUIString strTab);
INKCORE_API int GetSubPageCount(CUIString strTab);
INKCORE_API int IsUndoSetEmpty(CUIString strTab, int nPage);   // 1 without engine
INKCORE_API int IsRedoSetEmpty(CUIString strTab, int nPage);   // 1 without engine
INKCORE_API int IsTagPageHasImage(CUIString strTab, int nPage);
INKCORE_API unsigned GetTabImageCount(CUIString strTab, unsigned nPage);
INKCORE_API int IsTabPageInfoEmpty(CUIString strTab);          // 1 without engine
INKCORE_API int IsLock();
INKCORE_API CUIString GetCurTabId();
INKCORE_API int IsWbAllTabClosed();                            // 1 without engine
INKCORE_API int IsNeedSaveTabPage(CUIString strTab);
// bMore and strTab are reset on entry, so values passed in are lost even without an engine.
INKCORE_API int IsWbNeedSave(int& bMore, CUIString& strTab);
INKCORE_API int IsWbSynFinished();
INKCORE_API CUIString GetSynFinshTabId();

// ---- drawing state, pointer input and view ----
INKCORE_API int SetFunctionMode(EFunctionMode eMode);
INKCORE_API EFunctionMode GetFunMode();
// Answers 0 without an engine, otherwise 1; the engine's view of the value is not reported.
INKCORE_API int SetEntityType(EmDcsWbEntityType_Api eType);
INKCORE_API EmDcsWbEntityType_Api GetEntityType();
INKCORE_API int SetEarseMode(EmEarseMode eMode);
INKCORE_API EmEarseMode GetEraseMode();
INKCORE_API void SetPointParam(EDrawArgument eKey, Gdiplus::PointF pt);
INKCORE_API void SetIntParam(EDrawArgument eKey, unsigned n);
// Same path as SetIntParam, so the two are interchangeable for a given key.
INKCORE_API void SetClrParam(EDrawArgument eKey, unsigned clr);
// Fractions are cut off toward zero. pt is left alone without an engine or when the engine does
// not change the value, so initialise it first.
INKCORE_API void GetPointParam(EDrawArgument eKey, Gdiplus::Point& pt);
// n is both input and output: it keeps its value if nothing is written, so give it a sensible
// default.
INKCORE_API void GetIntParam(EDrawArgument eKey, unsigned& n);
INKCORE_API void GetClrParam(EDrawArgument eKey, unsigned& clr);
INKCORE_API int ReadyDraw(Gdiplus::PointF pt);
INKCORE_API int MouseMoveDrawing(Gdiplus::PointF pt);
INKCORE_API int FinishDraw(Gdiplus::PointF pt);
INKCORE_API int IsDoErasing();
// Returned by value, so changing the record does not affect the engine.
INKCORE_API EarseData GetEraseData();
INKCORE_API int OnDraw(HDC hdc, EmDrawMode eMode);
INKCORE_API int DoZoomChange(unsigned nPercent);
INKCORE_API void ShowThumbnail();
// Overwrites m even when there is no engine.
INKCORE_API void GetTransformMatrix(CUIString strTab, Gdiplus::Matrix& m);
// pMatrix is read and then overwritten with its inverse, so pass a copy if the original is still
// needed. Null, or no engine, gives an empty rectangle and changes nothing.
INKCORE_API Gdiplus::RectF GetCanvasRect(Gdiplus::Matrix* pMatrix);

// ---- selection tracker and pictures ----
INKCORE_API void InitEntityTracker(HICON c1, HICON c2, HICON c3, HICON c4, HICON c5);
INKCORE_API int SetTrackerCursor(unsigned nHit);
INKCORE_API void ResetEntityTracker();
INKCORE_API Gdiplus::Rect GetTrackerRect();
INKCORE_API int IsNeedShowToolbar();
INKCORE_API void DragImage(float dx, float dy);
INKCORE_API void ScaleImage(float sx, float sy);
// Each call turns the picture by one quarter, whatever angle is passed; a half turn takes two
// calls.
INKCORE_API void RotateImage(float fUnused);
INKCORE_API void DeleteImage();

// ---- files and saving ----
INKCORE_API int OpenDocFile(CUIString strPath, int& nResult, CUIString strTab, unsigned nPage);
INKCORE_API int SaveToImage(CUIString strTab, unsigned nPage, CUIString strPath);
INKCORE_API int SaveTabToImage(CUIString strTab, CUIString strPath);
INKCORE_API int SaveAllTabToImage(CUIString strFolder);
INKCORE_API CUIString GetWbImageSavePath();
INKCORE_API int IsSaving();
INKCORE_API void SetNeedAutoSave(int b);
INKCORE_API int IsNeedAutoSave();
INKCORE_API CUIString GetWbConfName();

// ---- contacts ----
INKCORE_API int GetContactInfo(const char* pszId, tagTImMemberInfo_Api& tInfo);
// Gives an empty string when the contact interface is absent; no engine is needed.
INKCORE_API CUIString GetContactShowName(const tagTImMemberInfo_Api& tInfo);
