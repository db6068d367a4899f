#include "msgmgr/MsgMgrDlg.h"

#include <string.h>

#include <new>
#include <vector>

#include "AnimCtrlUI.h"
#include "ButtonUI.h"
#include "CalendarUI.h"
#include "EditUI.h"
#include "IMtcContact.h"
#include "LabelUI.h"
#include "ListContainerElementUI.h"
#include "OptionUI.h"
#include "RichEditUI.h"
#include "TabLayoutUI.h"
#include "VerAde.h"
#include "ZqvMtImTypes.h"
#include "chat/RichEditUINotify.h"
#include "chatdlg/ChatMsgFields.h"
#include "chathistory/ChatRecordRenderer.h"
#include "chathistory/RecordPanePictures.h"
#include "chatrecord/ChatRecordFiles.h"
#include "chatrecord/UpdateMsgmgrItem.h"
#include "log/AppLog.h"
#include "msgmgr/MsgMgrListUpdates.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"

using namespace LumoraCore;

namespace {

const UINT kMsgMgrLayout = 1493;
const UINT kMsgMgrAppIcon = 496;
const wchar_t* const kMsgMgrListNames[5] = {L"IDC_LIST_FRIEND", L"IDC_LIST_GROUP", L"IDC_LIST_CONF_GROUP",
                                            L"IDC_LIST_TEMP_CHAT", L"IDC_LIST_SYSMSG"};
const wchar_t* const kMsgMgrOptionNames[5] = {L"IDC_OPT_FRIEND", L"IDC_OPT_GROUP", L"IDC_OPT_CONF_GROUP",
                                              L"IDC_OPT_TEMP_CHAT", L"IDC_OPT_SYSMSG"};
const wchar_t* const kMsgMgrPageNames[4] = {L"IDC_BTN_FIRST_PAGE", L"IDC_BTN_PREV_PAGE", L"IDC_BTN_NEXT_PAGE",
                                            L"IDC_BTN_LAST_PAGE"};

CStdString Std(const CUIString& s) { return CStdString(static_cast<const wchar_t*>(s)); }

// What the chat-index updater holds back reaches the lists before they are read.
void FlushUpdater()
{
    if (CUpdateMsgmgrItem::HasInstance())
        CUpdateMsgmgrItem::Instance()->Flush();
}

}  // namespace

CMsgMgrDlg* CMsgMgrDlg::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CMsgMgrDlg, CAppWindow)
LUMORA_END_MESSAGE_MAP()

CMsgMgrDlg::CMsgMgrDlg(STRINGorID skin, UINT nOpacity, bool bDeleteOnFinalMessage)
    : CAppWindow(skin, nOpacity, bDeleteOnFinalMessage), m_lfHeader()
{
    m_lfHeader.lfHeight = 10;
    m_lfHeader.lfWeight = FW_NORMAL;
    wcscpy(m_lfHeader.lfFaceName, L"微软雅黑");
    m_pUpdates = new CMsgMgrListUpdates(m_apLists, m_source, m_headers);
}

CMsgMgrDlg::~CMsgMgrDlg()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
    if (CUpdateMsgmgrItem::GetMsgMgrDlg() == this)
        CUpdateMsgmgrItem::SetMsgMgrDlg(nullptr);
    delete m_pUpdates;
    delete m_pClipboard;
    delete m_pRenderer;
    CMsgMgrRecordSource::DestroyCaches();
    FlushUpdater();
}

CMsgMgrDlg* CMsgMgrDlg::Instance()
{
    if (!s_pInstance)
    {
        CMsgMgrDlg* pDlg = new (std::nothrow) CMsgMgrDlg(STRINGorID(kMsgMgrLayout), 255, true);
        if (!pDlg)
            return nullptr;
        s_pInstance = pDlg;
        if (!pDlg->Create(nullptr, LangText(L"STRING_MSG_MGR"), 0x00CF0000, 0x00000100, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT))
        {
            s_pInstance = nullptr;
            delete pDlg;
            return nullptr;
        }
        pDlg->CenterWindow();
        pDlg->ShowWindow(SW_SHOW);
    }
    s_pInstance->ShowAndActivate();
    return s_pInstance;
}

void CMsgMgrDlg::OnFinalMessage(HWND hWnd)
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
    CAppWindow::OnFinalMessage(hWnd);
}

void CMsgMgrDlg::ShowAndActivate()
{
    if (::IsIconic(m_hWnd) || !::IsWindowVisible(m_hWnd))
    {
        ::ShowWindow(m_hWnd, SW_RESTORE);
        m_bNudgeArmed = false;
    }
    ::SetForegroundWindow(m_hWnd);
}

CControlUI* CMsgMgrDlg::CreateControl(LPCWSTR pstrClass)
{
    if (pstrClass && _wcsicmp(pstrClass, L"MsgMgrList") == 0)
        return new CUIMsgMgrList(m_PaintManager);
    return CAppWindow::CreateControl(pstrClass);
}

void CMsgMgrDlg::Init()
{
    SetIcon(kMsgMgrAppIcon);
    CPaintManagerUI& pm = m_PaintManager;
    for (int i = 0; i < 5; ++i)
    {
        m_apLists[i] = dynamic_cast<CUIMsgMgrList*>(pm.FindControl(kMsgMgrListNames[i]));
        m_apOptions[i] = dynamic_cast<COptionUI*>(pm.FindControl(kMsgMgrOptionNames[i]));
    }
    for (int i = 0; i < 4; ++i)
        m_apPageButtons[i] = dynamic_cast<CButtonUI*>(pm.FindControl(kMsgMgrPageNames[i]));
    m_pTab = dynamic_cast<CTabLayoutUI*>(pm.FindControl(L"IDC_TAB_LIST"));
    m_pPane = dynamic_cast<CRichEditUI*>(pm.FindControl(L"IDC_RICHEDIT_DISPLAY"));
    m_pEditPage = dynamic_cast<CEditUI*>(pm.FindControl(L"IDC_ET_CURR_PAGE"));
    m_pBtnMax = dynamic_cast<CButtonUI*>(pm.FindControl(L"IDC_BTN_MAX"));
    m_pBtnRestore = dynamic_cast<CButtonUI*>(pm.FindControl(L"IDC_BTN_RESTORE"));
    m_pPageCount = dynamic_cast<CLabelUI*>(pm.FindControl(L"IDC_TEXT_CURR_PAGE"));
    m_pTip = dynamic_cast<CLabelUI*>(pm.FindControl(L"IDC_TEXT_SHOW_ERROR"));
    m_pCalendar = dynamic_cast<CCalendarUI*>(pm.FindControl(L"IDC_BTN_CALENDAR"));
    m_pWait = dynamic_cast<CAnimCtrlUI*>(pm.FindControl(L"IDC_ANIM_WAIT"));
    for (CUIMsgMgrList* pList : m_apLists)
        if (pList)
            pList->SetItemShowHtml(true);
    if (m_pCalendar)
        m_pCalendar->SetLimitDate(true);
    if (m_pPane)
    {
        RECT rc = {};
        ::GetClientRect(m_hWnd, &rc);
        m_pPane->SetPos(rc);
        m_pPane->SetPicCompress(TRUE);
        m_pPane->SetAutoURLDetect(true);
        m_pRenderer = new CChatRecordRenderer(m_pPane);
        m_pRenderer->SetHeaderFont(m_lfHeader);
        m_pRenderer->SetKeepUnknownFaceTags(true);
    }
    m_pToolbar = CFaceToolbarDlg::CreateFor(m_hWnd);
    if (m_pToolbar)
        m_pToolbar->SetEventSink(this);
    if (m_pPane)
    {
        m_pClipboard = new CRichEditUINotify(m_hWnd, m_pPane);
        pm.AddMessageFilter(m_pClipboard);
    }
    CUpdateMsgmgrItem::SetMsgMgrDlg(this);
    FlushUpdater();
    FillContactList();
}

int CMsgMgrDlg::GetCurTab() const { return m_pTab ? m_pTab->GetCurSel() : 0; }

bool CMsgMgrDlg::IsGroupTab() const
{
    const int nTab = GetCurTab();
    return nTab == TAB_GROUP || nTab == TAB_CONF_GROUP;
}

void CMsgMgrDlg::FillContactList()
{
    FlushUpdater();
    if (m_apLists[TAB_CONTACT] && m_source.TakeFillFlag(CMsgMgrRecordSource::LIST_CONTACT))
        CMsgMgrLists::FillContactRows(*m_apLists[TAB_CONTACT], CMsgMgrLists::ReadContactGroups());
}

void CMsgMgrDlg::FillGroupList()
{
    if (!m_apLists[TAB_GROUP] || !m_source.TakeFillFlag(CMsgMgrRecordSource::LIST_GROUP))
        return;
    std::vector<TMsgMgrGroupRow> rows;
    CMsgMgrRecordSource::LoadGroupRows(rows);
    m_headers = CMsgMgrLists::FillGroupRows(*m_apLists[TAB_GROUP], rows);
}

void CMsgMgrDlg::FillConferenceGroupList()
{
    if (!m_apLists[TAB_CONF_GROUP] || !m_source.TakeFillFlag(CMsgMgrRecordSource::LIST_CONF_GROUP))
        return;
    std::vector<TMsgMgrGroupRow> rows;
    CMsgMgrRecordSource::LoadConferenceGroupRows(rows);
    CMsgMgrLists::FillConferenceGroupRows(*m_apLists[TAB_CONF_GROUP], rows);
}

void CMsgMgrDlg::FillTempChatList()
{
    FlushUpdater();
    if (!m_apLists[TAB_TEMP_CHAT] || !m_source.TakeFillFlag(CMsgMgrRecordSource::LIST_TEMP_CHAT))
        return;
    std::vector<_CHATS_INFO_LIST> rows;
    CMsgMgrRecordSource::LoadTempChatRows(rows);
    CMsgMgrLists::FillTempChatRows(*m_apLists[TAB_TEMP_CHAT], rows);
}

void CMsgMgrDlg::FillSystemList()
{
    if (m_apLists[TAB_SYSTEM])
        CMsgMgrLists::FillSystemRows(*m_apLists[TAB_SYSTEM]);
}

void CMsgMgrDlg::SwitchTab(int nTab)
{
    if (nTab < 0 || nTab > 4)
        return;
    if (m_apOptions[nTab] && !m_apOptions[nTab]->IsSelected())
        m_apOptions[nTab]->Selected(true);
    if (m_pTab)
        m_pTab->SelectItem(nTab);
    switch (nTab)
    {
    case TAB_CONTACT: FillContactList(); break;
    case TAB_GROUP: FillGroupList(); break;
    case TAB_CONF_GROUP: FillConferenceGroupList(); break;
    case TAB_TEMP_CHAT: FillTempChatList(); break;
    default: FillSystemList(); break;
    }
}

void CMsgMgrDlg::ShowItem(CUIMsgMgrList* pList, const CUIString& strId)
{
    const bool bGroup = pList == m_apLists[TAB_GROUP] || pList == m_apLists[TAB_CONF_GROUP];
    const bool bChanged =
        m_source.Select(strId, bGroup ? CMsgMgrRecordSource::KIND_GROUP : CMsgMgrRecordSource::KIND_PERSON);
    if (pList == m_apLists[TAB_TEMP_CHAT])
        RequestAccountInfo(strId);
    if (!bChanged)
        return;
    m_bKeepView = false;
    // A kept store reads its page again for what arrived since; a new one read it when made.
    if (!m_source.IsStoreNew())
        m_source.GotoPage(m_source.GetCurPage());
    ShowPage();
}

void CMsgMgrDlg::RequestAccountInfo(const CUIString& strId)
{
    IMtcContact* pContact = GetContactPtr();
    if (!pContact)
        return;
    tagTImMemberInfo_Api* pInfo = new (std::nothrow) tagTImMemberInfo_Api();
    if (!pInfo)
        return;
    char achId[129];
    PutUtf8Field(achId, sizeof(achId), static_cast<const wchar_t*>(strId));
    const int nFound = pContact->GetContactInfo(achId, pInfo);
    if (nFound == 0 || nFound == 1)
        PutUtf8Field(pInfo->achJid, 65, static_cast<const wchar_t*>(strId));
    std::wstring strKey = FieldText(pInfo->achJid);
    if (strKey.empty())
        strKey = FieldText(pInfo->tAccount.achE164);
    if (strKey.empty())
        strKey = FieldText(pInfo->tAccount.achentMail);
    delete pInfo;
    if (strKey.empty())
    {
        WriteChatLog((L"msgmgr: the account of " + std::wstring(static_cast<const wchar_t*>(strId)) + L" is missing")
                         .c_str());
        return;
    }
    std::vector<char> key(strKey.size() * 3 + 1, 0);
    PutUtf8Field(key.data(), key.size(), strKey);
    pContact->GetAccountInfo(key.data());
}

int CMsgMgrDlg::FindItem(CUIMsgMgrList* pList, const CUIString& strId)
{
    if (!pList)
        return -1;
    const int nRow = CMsgMgrLists::FindRow(*pList, static_cast<const wchar_t*>(strId));
    if (nRow < 0)
        return -1;
    Node* pNode = CMsgMgrLists::RowNode(*pList, nRow);
    if (pNode && pNode->parent())
        pList->SetChildVisible(pNode->parent(), true);
    pList->SelectItem(nRow);
    if (!m_pLocatedList || m_nLocatedRow == nRow)
        ShowItem(pList, strId);
    if (m_pCalendar)
        m_PaintManager.SetTimer(m_pCalendar, MSGMGR_TIMER_LOCATE, 10);
    return nRow;
}

bool CMsgMgrDlg::TryLocate(int nTab, const CUIString& strId)
{
    SwitchTab(nTab);
    const int nRow = FindItem(m_apLists[nTab], strId);
    if (nRow < 0)
        return false;
    m_apLists[nTab]->EnsureVisible(nRow);
    m_nLocatedRow = nRow;
    m_pLocatedList = m_apLists[nTab];
    return true;
}

bool CMsgMgrDlg::LocateItem(int nKind, const CUIString& strId)
{
    int anTabs[2] = {-1, -1};
    const wchar_t* pszTip = L"STRING_ERROR_UI_UNSELECT_ITEM";
    switch (nKind)
    {
    case 0: anTabs[0] = TAB_CONTACT; anTabs[1] = TAB_TEMP_CHAT; break;
    case 1: anTabs[0] = TAB_GROUP; anTabs[1] = TAB_CONF_GROUP; pszTip = L"STRING_ERROR_UI_UNSELECT_GROUP"; break;
    case 2: anTabs[0] = TAB_CONF_GROUP; pszTip = L"STRING_ERROR_UI_UNSELECT_GROUP"; break;
    case 3: anTabs[0] = TAB_TEMP_CHAT; break;
    default: return false;
    }
    for (int nTab : anTabs)
        if (nTab >= 0 && TryLocate(nTab, strId))
            return true;
    ShowTip(pszTip);
    return false;
}

void CMsgMgrDlg::SetText(CControlUI* pControl, const wchar_t* pszText)
{
    if (pControl)
        pControl->SetText(pszText);
}

void CMsgMgrDlg::SetPageTexts(int nCur, int nCount)
{
    CUIString s;
    s.Format(L"/%d", nCount);
    SetText(m_pPageCount, s);
    s.Format(L"%d", nCur);
    SetText(m_pEditPage, s);
}

void CMsgMgrDlg::ShowPage()
{
    if (m_pPane)
        m_pPane->SetText(L"");
    SetPageTexts(m_source.GetCurPage(), m_source.GetPageCount());
    RenderPage();
    UpdatePager();
}

void CMsgMgrDlg::UpdatePager()
{
    const int nCur = m_source.GetCurPage();
    const int nCount = m_source.GetPageCount();
    for (int i = 0; i < 4; ++i)
        if (m_apPageButtons[i])
            m_apPageButtons[i]->SetEnabled(i < 2 ? nCur > 1 : nCur < nCount);
    CUIString s;
    s.Format(L"%d", nCur);
    SetText(m_pEditPage, s);
}

void CMsgMgrDlg::RenderPage()
{
    if (IsChatBackupRunning())
    {
        if (m_pPane)
            m_pPane->SetVisible(false);
        SetText(m_pTip, LangText(L"STRING_BACKUPFILE_TIP"));
        return;
    }
    std::vector<TChatRecordItem> items;
    m_source.GetPageRecords(items);
    if (m_pPane && m_pRenderer)
    {
        {
            CRecordPaneBatch batch(m_pPane);
            for (size_t i = 0; i < items.size(); ++i)
            {
                if (m_nTargetRow == static_cast<int>(i) + 1)
                    m_nTargetLine = m_pPane->GetLineCount() - 1;
                if (items[i].dwSent == 0)
                    AppendMessageRecord(items[i]);
                else if (items[i].dwSent == 1)
                    AppendTipRecord(items[i]);
                else if (items[i].dwSent == 2)
                    AppendSystemRecord(items[i], i == 0);
            }
        }
        m_pPane->SetVisible(!items.empty());
    }
    if (items.empty())
    {
        ShowTip(GetCurTab() == TAB_SYSTEM ? L"STRING_NO_SYSTEM_MSG" : L"STRING_CHAT_HISTORY_TIP");
        return;
    }
    if (m_pWait)
    {
        m_pWait->Stop();
        m_pWait->SetVisible(false);
    }
    if (m_pTip)
        m_PaintManager.KillTimer(m_pTip, MSGMGR_TIMER_RETRY);
    if (!m_bNudgeArmed && m_pPane)
    {
        m_PaintManager.SetTimer(m_pPane, MSGMGR_TIMER_NUDGE, 100);
        m_bNudgeArmed = true;
    }
    if (m_pTip)
        m_pTip->SetVisible(false);
    if (m_bKeepView && m_pPane)
    {
        m_pPane->SetFocus();
        m_pPane->HomeUp();
    }
    else
        m_bKeepView = true;
}

void CMsgMgrDlg::ShowTip(const wchar_t* pszKey)
{
    if (m_pTip)
    {
        m_pTip->SetText(LangText(pszKey));
        m_pTip->SetVisible(true);
    }
    if (m_pPane)
    {
        m_pPane->SetText(L"");
        m_pPane->SetVisible(false);
    }
    SetPageTexts(0, 0);
    if (m_source.GetRecordCount() == -1)
    {
        if (m_pWait)
        {
            m_pWait->SetVisible(true);
            if (!m_pWait->IsPlaying())
            {
                m_pWait->Play(ANIMATE_LOOP, 100);
                if (m_pTip)
                    m_PaintManager.SetTimer(m_pTip, MSGMGR_TIMER_RETRY, 500);
            }
        }
        SetText(m_pTip, LangText(L"STRING_PREPARE_CHAT_HISTORY"));
        return;
    }
    if (m_pWait)
    {
        if (m_pWait->IsPlaying())
            m_pWait->Stop();
        m_pWait->SetVisible(false);
    }
    if (m_pTip)
        m_PaintManager.KillTimer(m_pTip, MSGMGR_TIMER_RETRY);
}

void CMsgMgrDlg::OnTimer(UINT nId)
{
    switch (nId)
    {
    case MSGMGR_TIMER_TOOLBAR:
    {
        CUIString strPath;
        long nPicId = -1;
        RECT rcPic = {};
        const bool bPicture = PictureUnderMouse(&strPath, &nPicId, &rcPic);
        if (PictureToolbarLeft(m_pPane, m_hWnd, m_pToolbar ? m_pToolbar->GetHWND() : nullptr, bPicture, rcPic))
            HidePictureToolbar();
        break;
    }
    case MSGMGR_TIMER_NUDGE:
        if (m_pPane)
        {
            m_PaintManager.KillTimer(m_pPane, MSGMGR_TIMER_NUDGE);
            m_pPane->TxSendMessage(WM_VSCROLL, SB_LINEDOWN, 0, nullptr);
        }
        break;
    case MSGMGR_TIMER_LOCATE:
        if (m_pLocatedList && m_nLocatedRow != -1)
        {
            m_pLocatedList->EnsureVisible(m_nLocatedRow);
            if (m_pCalendar)
                m_PaintManager.KillTimer(m_pCalendar);
        }
        break;
    case MSGMGR_TIMER_RETRY:
        m_source.Refresh();
        ShowPage();
        break;
    default:
        break;
    }
}

void CMsgMgrDlg::OnCalendarMonth(const SYSTEMTIME& stShown)
{
    SYSTEMTIME stFirst = stShown;
    stFirst.wDay = 1;
    unsigned char abyDays[32];
    m_source.GetDaysOfMonth(stFirst, stShown, abyDays);
    const std::vector<TMonthTable>& months =
        CMsgMgrRecordSource::StoreMonth(m_source.GetItemId(), stShown.wYear, stShown.wMonth, abyDays);
    if (m_pCalendar)
        m_pCalendar->SetMonthTableList(months);
}

void CMsgMgrDlg::OnCalendarJump(const SYSTEMTIME& stDay)
{
    const int r = m_source.GotoDate(stDay);
    if (r < 0)
    {
        m_nTargetRow = -r;
        m_bKeepView = false;
    }
    ShowPage();
    if (m_nTargetLine >= 0 && m_pPane)
        ScrollRecordLineToTop(m_pPane, m_nTargetLine);
    m_nTargetRow = -1;
    m_nTargetLine = -1;
}

bool CMsgMgrDlg::Notify(TNotifyUI& msg)
{
    const CStdString& type = msg.sType;
    const CUIString strName = msg.pSender ? static_cast<const wchar_t*>(msg.pSender->GetName()) : L"";
    // The sender is a copy of the control; the lists and rows are told by the original.
    CControlUI* pOrig = msg.pOrigSender;
    CUIMsgMgrList* pSenderList = pOrig ? dynamic_cast<CUIMsgMgrList*>(pOrig) : nullptr;
    if (pOrig && pOrig == m_pPane && PaneNotify(msg))
        return true;
    if (type == L"windowinit")
    {
        if (m_pLocatedList && m_nLocatedRow != -1)
            m_pLocatedList->EnsureVisible(m_nLocatedRow);
    }
    else if (type == L"itemclick" && pOrig && wcscmp(pOrig->GetClass(), L"ListContainerElementUI") == 0)
    {
        Node* pNode = reinterpret_cast<Node*>(pOrig->GetTag());
        CUIMsgMgrList* pList = nullptr;
        for (CUIMsgMgrList* p : m_apLists)
            if (p && p->GetItemIndex(pOrig) >= 0)
                pList = p;
        if (pList && pNode && pNode->data().folder && pList->CanExpand(pNode))
            pList->SetChildVisible(pNode, !pNode->data().child_visible);
        return true;
    }
    else if (type == L"itemclick" && (strName == L"MenuCopy" || strName == L"MenuSavePicAs" ||
                                      strName == L"MenuViewPic" || strName == L"MenuAddPicToFace"))
        return OnMenuCommand(strName);
    else if (type == L"itemselect")
    {
        if (strName == L"IDC_BTN_CALENDAR")
        {
            if (msg.wParam)
                OnCalendarJump(*reinterpret_cast<const SYSTEMTIME*>(msg.wParam));
            return true;
        }
        if (pSenderList)
        {
            Node* pNode = CMsgMgrLists::RowNode(*pSenderList, pSenderList->GetCurSel());
            if (pNode && !pNode->data().folder)
                ShowItem(pSenderList, static_cast<const wchar_t*>(pNode->data().text));
            return true;
        }
    }
    else if (type == L"buttondown" && strName == L"IDC_BTN_CALENDAR")
    {
        if (m_pCalendar)
            m_pCalendar->SetMonthTableList(CMsgMgrRecordSource::MonthCache()[m_source.GetItemId()]);
    }
    else if (type == L"killfocus" && strName == L"IDC_ET_CURR_PAGE")
        UpdatePager();
    else if (type == L"timer")
        OnTimer(static_cast<UINT>(msg.wParam));
    else if (type == L"return" && strName == L"IDC_ET_CURR_PAGE")
    {
        if (m_source.GotoPageText(m_pEditPage ? static_cast<const wchar_t*>(m_pEditPage->GetText()) : L""))
            ShowPage();
        else
            UpdatePager();
        return true;
    }
    else if (type == L"click")
    {
        if (strName == L"IDC_BTN_CLOSE")
        {
            Close(1);
            return true;
        }
        if (strName == L"IDC_BTN_MIN")
            ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        else if (strName == L"IDC_BTN_MAX")
        {
            ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
            if (m_pBtnMax)
                m_pBtnMax->SetVisible(false);
            if (m_pBtnRestore)
                m_pBtnRestore->SetVisible(true);
        }
        else if (strName == L"IDC_BTN_RESTORE")
        {
            ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
            if (m_pBtnMax)
                m_pBtnMax->SetVisible(true);
            if (m_pBtnRestore)
                m_pBtnRestore->SetVisible(false);
        }
        else if (strName == kMsgMgrPageNames[1])
        {
            if (m_source.PrevPage())
            {
                m_bKeepView = false;
                ShowPage();
            }
        }
        else if (strName == kMsgMgrPageNames[0] || strName == kMsgMgrPageNames[2] || strName == kMsgMgrPageNames[3])
        {
            const int r = strName == kMsgMgrPageNames[0]   ? m_source.FirstPage()
                          : strName == kMsgMgrPageNames[2] ? m_source.NextPage()
                                                           : m_source.LastPage();
            if (r)
                ShowPage();
        }
        else
            for (int i = 0; i < 5; ++i)
                if (strName == kMsgMgrOptionNames[i])
                {
                    SwitchTab(i);
                    CUIMsgMgrList* pList = m_apLists[i];
                    Node* pNode = pList ? CMsgMgrLists::RowNode(*pList, pList->GetCurSel()) : nullptr;
                    if (pNode && !pNode->data().folder)
                        ShowItem(pList, static_cast<const wchar_t*>(pNode->data().text));
                    else
                    {
                        m_source.Select(L"", CMsgMgrRecordSource::KIND_PERSON);
                        ShowPage();
                    }
                    break;
                }
    }
    return CAppWindow::Notify(msg);
}

LRESULT CMsgMgrDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WMU_CALENDAR_MONTHTABLE:
        if (wParam)
            OnCalendarMonth(*reinterpret_cast<const SYSTEMTIME*>(wParam));
        return 1;
    case WM_MSGMGR_FILELINK_ERR:
        if (wParam == 1)
            ShowTipMsgBox(LangText(L"STRING_NO_FILE_FOR_DELETED"), m_hWnd);
        else if (wParam == 2)
            ShowTipMsgBox(LangText(L"STRING_NO_FOLDER_FOR_DELETED"), m_hWnd);
        return 0;
    case WM_KEYDOWN:
        // Never handled here: every key goes on to the window's own handling.
        KeyDown(wParam);
        break;
    default:
        break;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CMsgMgrDlg::OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    const LRESULT lRes = CAppWindow::OnSize(uMsg, wParam, lParam, bHandled);
    if (m_pBtnMax && m_pBtnRestore && wParam != SIZE_MINIMIZED)
    {
        m_pBtnMax->SetVisible(wParam != SIZE_MAXIMIZED);
        m_pBtnRestore->SetVisible(wParam == SIZE_MAXIMIZED);
    }
    return lRes;
}

void CMsgMgrDlg::InsertContactRow(const CUIString& strJid, const CUIString& strGroupSn, const CUIString& strName)
{
    m_pUpdates->InsertContactRow(Std(strJid), Std(strGroupSn), Std(strName));
}

bool CMsgMgrDlg::RemoveContactRow(const CUIString& strJid, const CUIString& strGroupSn)
{
    return m_pUpdates->RemoveContactRow(Std(strJid), Std(strGroupSn));
}

void CMsgMgrDlg::InsertTempChatRow(const CUIString& strJid, const CUIString& strName, bool bOutside)
{
    m_pUpdates->InsertTempChatRow(Std(strJid), Std(strName), bOutside);
}

bool CMsgMgrDlg::RemoveTempChatRow(const CUIString& strJid)
{
    if (!m_source.IsFilled(CMsgMgrRecordSource::LIST_TEMP_CHAT))
        return true;
    if (!m_pUpdates->RemoveTempChatRow(Std(strJid)))
        return false;
    // The records of a row that is gone are not left on show.
    if (m_source.GetItemId() == strJid)
    {
        m_source.Select(L"", CMsgMgrRecordSource::KIND_PERSON);
        ShowPage();
    }
    return true;
}

void CMsgMgrDlg::RenameContactRow(const CUIString& strJid, const CUIString& strName)
{
    m_pUpdates->RenameContactRow(Std(strJid), Std(strName));
}

void CMsgMgrDlg::InsertContactGroupHeader(const CUIString& strSn, const CUIString& strName)
{
    m_pUpdates->InsertContactGroupHeader(Std(strSn), Std(strName));
}

void CMsgMgrDlg::RemoveContactGroupHeader(const CUIString& strSn) { m_pUpdates->RemoveContactGroupHeader(Std(strSn)); }

void CMsgMgrDlg::RenameContactGroupHeader(const CUIString& strSn, const CUIString& strName)
{
    m_pUpdates->RenameContactGroupHeader(Std(strSn), Std(strName));
}

void CMsgMgrDlg::RedrawTempChatIcon(const char* pszJid)
{
    if (pszJid)
        m_pUpdates->RedrawTempChatIcon(FieldText(pszJid, strlen(pszJid)).c_str());
}

void CMsgMgrDlg::InsertChatGroupRow(const CUIString& strRoomId, const CUIString& strName, bool bPersistent)
{
    m_pUpdates->InsertChatGroupRow(Std(strRoomId), Std(strName), bPersistent);
}

void CMsgMgrDlg::SetConfGroupRow(const CUIString& strRoomId, const CUIString& strName)
{
    m_pUpdates->SetConfGroupRow(Std(strRoomId), Std(strName));
}

void CMsgMgrDlg::MoveGroupRowToExited(const CUIString& strRoomId, const CUIString& strName)
{
    m_pUpdates->MoveGroupRowToExited(Std(strRoomId), Std(strName));
}

void CMsgMgrDlg::RenameChatGroupRow(const CUIString& strRoomId, const CUIString& strName)
{
    m_pUpdates->RenameChatGroupRow(Std(strRoomId), Std(strName));
}
