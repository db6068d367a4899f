/*
 * Runs the login form: it fills the account and password boxes from saved accounts or a command
 * line, checks what was typed and hands a login record to Login. Init builds the controls and ends
 * by loading the account list; after that, notifications and raw key messages drive the form. The
 * hints are real text inside the boxes, so the code compares with them to tell an empty field from
 * a filled one. The button, the Enter key and the start-up login meet in DoLogin. Clearing an
 * account removes its row and saved record and, if the settings say so, its user folder.
 */
#include "login/LoginDlg.h"
#include "app/StartSteps.h"

#include <regex>
#include <string.h>
#include <string>

#include "ButtonUI.h"
#include "CheckBoxUI.h"
#include "ComboBoxUI.h"
#include "ContainerUI.h"
#include "CorvaneString.h"
#include "DialogBuilder.h"
#include "EditUI.h"
#include "IMtcConfig.h"
#include "IMtcPivra.h"
#include "LabelUI.h"
#include "TextUI.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "chatrecord/ChatRecordFiles.h"
#include "log/AppLog.h"
#include "login/AccountListItem.h"
#include "login/ClearAccountDlg.h"
#include "login/FindPwdDlg.h"
#include "login/LoginLogic.h"
#include "mainframe/DialogList.h"
#include "mainframe/MainFrameWnd.h"
#include "mainframe/MainLogic.h"
#include "mainframe/ToolLibrary.h"
#include "popup/LangText.h"
#include "setting/IniSettings.h"
#include "system/AppPaths.h"
#include "system/FileHelpers.h"
#include "update/AppDlg.h"

using namespace LumoraCore;

namespace {

const DWORD kLoginDlgHintColor = 0xFFC1C1C1;
const DWORD kLoginDlgTextColor = 0xFF000000;
const DWORD kLoginDialogStyle = 0x80CC0000;
const int kLoginDlgConfigPage = 7;
// The middleware's text for a failed organisation-permission check of the
// platform API server.
const wchar_t kOrgPermissionError[] = L"对API服务器进行组织架构权限认证时响应没有成功";

// Null gives an empty string. The result is a trimmed copy, so the control's own text is not
// changed.
CUIString LoginDlgTrimmed(LPCWSTR psz)
{
    CUIString s = psz ? psz : L"";
    s.Trim();
    return s;
}

// A missing configuration counts as not V4, so DoLogin then insists on a password and uses the
// general account format.
bool LoginDlgIsV4()
{
    IMtcConfig* pConfig = GetConfigPtr();
    return pConfig && pConfig->IsLoginPlatformV4();
}

// The whole field is zeroed first, so nothing of an earlier value stays behind a shorter one. The
// last byte is set to zero again after the copy, so the field is terminated whatever the
// conversion wrote. nSize must be at least 1, because nSize - 1 is used as an index.
void LoginDlgPutUtf8(char* pField, size_t nSize, const CUIString& str)
{
    memset(pField, 0, nSize);
    CopyCStringTToUtf8(str, pField, static_cast<int>(nSize));
    pField[nSize - 1] = '\0';
}

// Overwrites the characters before the string is emptied; Empty alone could release the memory
// with the password still in it. SecureZeroMemory is used because a compiler may drop a plain
// memset on a buffer that is not read again.
void LoginDlgWipe(CUIString& str)
{
    const int n = str.GetLength();
    if (n > 0)
    {
        wchar_t* p = str.GetBuffer(n);
        SecureZeroMemory(p, n * sizeof(wchar_t));
        str.ReleaseBuffer(0);
    }
    str.Empty();
}

}  // namespace

int CheckAccountFormat(const CUIString& strAccount)
{
    // 一-龥: the CJK unified ideographs U+4E00 to U+9FA5.
    static const std::wregex s_aPatterns[] = {
        std::wregex(L"[\u4e00-\u9fa5A-Za-z0-9]+"),
        std::wregex(L"[\u4e00-\u9fa5A-Za-z0-9][\u4e00-\u9fa5A-Za-z0-9_.@\\-]*[\u4e00-\u9fa5A-Za-z0-9]"),
        std::wregex(L"[A-Za-z0-9_]+(\\.[A-Za-z0-9_]+)*@[A-Za-z0-9_]+(\\.[A-Za-z0-9_]+)+"),
        std::wregex(L"[0-9_*#. \\-]{1,15}"),
        std::wregex(L"[0-9]{13}"),
    };
    const std::wstring text = static_cast<const wchar_t*>(strAccount);
    for (const std::wregex& re : s_aPatterns)
        if (std::regex_match(text, re))
            return 1;
    return 0;
}

LUMORA_BEGIN_MESSAGE_MAP(CLoginDlg, CNotifyUIImpl)
LUMORA_ON_NOTIFY(CLoginDlg, L"click", L"BtnSavePwd", OnSavePwdClick)
LUMORA_ON_NOTIFY(CLoginDlg, L"click", L"BtnAutoLogin", OnAutoLoginClick)
LUMORA_ON_NOTIFY(CLoginDlg, L"click", L"BtnLogin", OnLogin)
LUMORA_ON_NOTIFY(CLoginDlg, L"click", L"BtnFindPwd", OnFindPwd)
LUMORA_ON_NOTIFY(CLoginDlg, L"click", L"BtnApp", OnAppDownload)
LUMORA_ON_NOTIFY(CLoginDlg, L"click", L"BtnClearAccount", OnClearAccountClick)
LUMORA_ON_NOTIFY(CLoginDlg, L"textchanged", L"ComboAccount", OnAccountChanged)
LUMORA_ON_NOTIFY(CLoginDlg, L"itemselect", L"ComboAccount", OnAccountChanged)
LUMORA_ON_NOTIFY(CLoginDlg, L"textchanged", L"EditPwd", OnPwdTextChanged)
LUMORA_ON_NOTIFY(CLoginDlg, L"setfocus", L"ComboAccount", OnAccountSetFocus)
LUMORA_ON_NOTIFY(CLoginDlg, L"killfocus", L"ComboAccount", OnAccountKillFocus)
LUMORA_ON_NOTIFY(CLoginDlg, L"setfocus", L"EditPwd", OnPwdSetFocus)
LUMORA_ON_NOTIFY(CLoginDlg, L"killfocus", L"EditPwd", OnPwdKillFocus)
LUMORA_ON_NOTIFY(CLoginDlg, L"return", L"EditPwd", OnLogin)
LUMORA_ON_NOTIFY(CLoginDlg, L"return", L"ComboAccount", OnLogin)
LUMORA_END_MESSAGE_MAP()

CLoginDlg::CLoginDlg()
    : m_pRoot(nullptr), m_pManager(nullptr), m_hWnd(nullptr), m_pComboAccount(nullptr), m_pEditPwd(nullptr),
      m_pBtnAutoLogin(nullptr), m_pBtnSavePwd(nullptr), m_pLoginError(nullptr), m_pBtnLogin(nullptr),
      m_pHeadIcon(nullptr), m_pAccountName(nullptr), m_pDot(nullptr), m_pErrorInfo(nullptr),
      m_pEntBottomArea(nullptr), m_pLoginArea(nullptr), m_pTabFocus(nullptr)
{
    m_strPortraitDir = GetAppDataDir() + L"pic\\";
}

CLoginDlg::~CLoginDlg() {}

CControlUI* CLoginDlg::Init(UINT nSkin, CPaintManagerUI* pManager, HWND hWnd)
{
    // Init can be called again: the existing tree is returned, and the notifier and message filter
    // are not registered twice.
    if (m_pRoot)
        return m_pRoot;
    if (!pManager)
        return nullptr;
    m_pManager = pManager;
    m_hWnd = hWnd;
    pManager->SetNextTabControl(false);
    CDialogBuilder builder;
    m_pRoot = builder.Create(STRINGorID(nSkin), L"xml", nullptr, pManager);
    if (!m_pRoot)
        return nullptr;
    // Both registrations are needed: the notifier gets the clicks and text changes of the message
    // map, the filter brings raw window messages to MessageHandler. They follow the null test, so
    // a failed layout registers nothing.
    pManager->AddNotifier(this);
    pManager->AddMessageFilter(this);
    InitControls();
    return m_pRoot;
}

// Caches the controls by layout name. One that is missing or of another type ends up null, which
// is why the other methods test each pointer before use. LoadAccountList comes last because it
// fills the controls found here.
void CLoginDlg::InitControls()
{
    CContainerUI* pRoot = dynamic_cast<CContainerUI*>(m_pRoot);
    // The root's own name is tested before the search below it, so a layout whose root carries the
    // wanted name works too.
    auto find = [pRoot, this](const wchar_t* pszName) -> CControlUI* {
        if (pRoot && wcscmp(pRoot->GetName(), pszName) == 0)
            return pRoot;
        return pRoot ? pRoot->FindSubControl(pszName) : nullptr;
    };
    m_pLoginArea = find(L"LoginArea");
    m_pComboAccount = dynamic_cast<CComboBoxUI*>(find(L"ComboAccount"));
    m_pEditPwd = dynamic_cast<CEditUI*>(find(L"EditPwd"));
    if (m_pComboAccount)
        m_pComboAccount->LimitText(64);
    SetPwdHint();
    m_pLoginError = dynamic_cast<CTextUI*>(find(L"LoginError"));
    m_pBtnSavePwd = dynamic_cast<CCheckBoxUI*>(find(L"BtnSavePwd"));
    // Remember has nothing to save yet. It is enabled once there is a password: by
    // OnPwdTextChanged, by a remembered account or by a command line.
    if (m_pBtnSavePwd)
        m_pBtnSavePwd->SetEnabled(false);
    m_pBtnAutoLogin = dynamic_cast<CCheckBoxUI*>(find(L"BtnAutoLogin"));
    m_pBtnLogin = dynamic_cast<CButtonUI*>(find(L"BtnLogin"));
    m_pHeadIcon = dynamic_cast<CLabelUI*>(find(L"headicon"));
    m_pAccountName = dynamic_cast<CLabelUI*>(find(L"accountname"));
    if (m_pAccountName)
        m_pAccountName->SetText(L"");
    m_pDot = find(L"dot");
    m_pErrorInfo = find(L"errorinfo");
    m_pEntBottomArea = find(L"EntBottomAera");
    if (m_pEntBottomArea)
        m_pEntBottomArea->SetVisible(true);
    if (CControlUI* pFind = find(L"BtnFindPwd"))
        pFind->SetVisible(true);
    if (CControlUI* pApp = find(L"BtnApp"))
        pApp->SetVisible(false);
    LoadAccountList();
}

// V4 logins may leave the password empty, so their hint calls it optional. IsPwdEmpty and
// OnPwdSetFocus compare the box with this text, so the hint on display must be the one this method
// returns at that moment.
CUIString CLoginDlg::GetPwdHintText() const
{
    IMtcConfig* pConfig = GetConfigPtr();
    const bool bOptional = pConfig && pConfig->GetLoginPlatformType() == emPlatformV4;
    return LangText(bOptional ? L"STRING_OPT_ENTER_PWD" : L"STRING_ENTER_PSW");
}

// Tries the .jpg first, then the .png, then falls back to default.jpg without testing that it
// exists. strJid goes into the path as it is, so the caller must check it first, as SetPortrait
// does.
CUIString CLoginDlg::GetPortraitPath(const CUIString& strJid) const
{
    CUIString strPath = m_strPortraitDir + strJid + L".jpg";
    if (GetFileAttributesW(strPath) != INVALID_FILE_ATTRIBUTES)
        return strPath;
    strPath = m_strPortraitDir + strJid + L".png";
    if (GetFileAttributesW(strPath) != INVALID_FILE_ATTRIBUTES)
        return strPath;
    return m_strPortraitDir + L"default.jpg";
}

// The hint counts as empty. The comparison is exact, so the text must be passed as the box shows
// it; DoLogin therefore calls this before it changes the account to lower case.
bool CLoginDlg::IsAccountEmpty(LPCWSTR pszText) const
{
    const CUIString strText = pszText ? pszText : L"";
    return strText.IsEmpty() || strText == LangText(L"STRING_ENTER_ACCOUNT");
}

bool CLoginDlg::IsPwdEmpty(LPCWSTR pszText) const
{
    const CUIString strText = pszText ? pszText : L"";
    return strText.IsEmpty() || strText == GetPwdHintText();
}

// Shows the portrait for a jid taken from a fixed-size field. strnlen limits the read to nJidSize,
// so the field need not be terminated. A null pointer selects the default picture, which callers
// use when no saved account matches. The chosen image string stays in m_strHeadImage even when the
// icon control is missing.
void CLoginDlg::SetPortrait(const char* pszJid, size_t nJidSize)
{
    const CUIString strJid = pszJid ? CopyUtf8ToCStringT(std::string(pszJid, strnlen(pszJid, nJidSize)).c_str()) : CUIString();
    // A jid that names another folder is not a portrait of ours.
    if (!strJid.IsEmpty() && IsSafeUserFolderName(strJid))
        m_strHeadImage = L"file='" + GetPortraitPath(strJid) + L"'";
    else
        m_strHeadImage = L"file='" + m_strPortraitDir + L"default.jpg'";
    if (m_pHeadIcon)
    {
        m_pHeadIcon->SetBkImage(m_strHeadImage);
        m_pHeadIcon->Invalidate();
    }
}

void CLoginDlg::SetShownName(const CUIString& strName)
{
    m_strShowName = strName;
    if (m_pAccountName)
    {
        m_pAccountName->SetText(strName);
        m_pAccountName->SetToolTip(strName);
    }
}

// Puts the hint in the password box as readable grey text. Password mode goes off before the text
// is set, otherwise the hint would be masked. SetPwdText is the counterpart and must be used for
// real passwords, since it turns the masking on again.
void CLoginDlg::SetPwdHint()
{
    if (!m_pEditPwd)
        return;
    m_pEditPwd->SetPasswordMode(false);
    m_pEditPwd->SetPasswordChar(0);
    m_pEditPwd->SetTextColor(kLoginDlgHintColor);
    m_pEditPwd->SetText(GetPwdHintText());
}

// Masking is switched on before the text is set, so a password is not shown in clear after the
// hint was displayed.
void CLoginDlg::SetPwdText(const CUIString& strPwd)
{
    if (!m_pEditPwd)
        return;
    m_pEditPwd->SetPasswordMode(true);
    m_pEditPwd->SetPasswordChar(L'*');
    m_pEditPwd->SetTextColor(kLoginDlgTextColor);
    m_pEditPwd->SetText(strPwd);
}

// The form's state without a saved account: default portrait, no name, both hints and both boxes
// unticked. A drop icon of width 0 and an empty arrow image take away the arrow, as there is no
// list to open; LoadAccountList sets them again when it has rows.
void CLoginDlg::ResetLoginView()
{
    m_strHeadImage = L"file='" + m_strPortraitDir + L"default.jpg'";
    if (m_pHeadIcon)
    {
        m_pHeadIcon->SetBkImage(m_strHeadImage);
        m_pHeadIcon->SetEnabled(false);
    }
    SetShownName(L"");
    if (m_pComboAccount)
    {
        m_pComboAccount->SetAttribute(L"dropiconwidth", L"0");
        m_pComboAccount->SetAttribute(L"dropboxsize", L"180,150");
        m_pComboAccount->SetAttribute(L"textpadding", L"4,0,6,0");
        m_pComboAccount->SetAttribute(L"arrowimage", L"");
        m_pComboAccount->SetTextColor(kLoginDlgHintColor);
        if (CEditUI* pEdit = m_pComboAccount->GetEdit())
            pEdit->SetTextColor(kLoginDlgHintColor);
        m_pComboAccount->SetText(LangText(L"STRING_ENTER_ACCOUNT"));
    }
    SetPwdHint();
    if (m_pBtnSavePwd)
        m_pBtnSavePwd->Selected(false);
    if (m_pBtnAutoLogin)
        m_pBtnAutoLogin->Selected(false);
}

// Rebuilds the rows and picks what to show. With accounts 1001 and 1002 saved, a command line for
// 1002 selects row 1; one for 1003 matches nothing and fills in the command line's own values;
// without a command line row 0 is taken. An empty list resets the form first. The local list holds
// passwords, so each exit after rows were loaded wipes them, and a new early return must do the
// same.
void CLoginDlg::LoadAccountList()
{
    if (!m_pComboAccount)
        return;
    m_pComboAccount->RemoveAll();
    CLoginLogic& logic = CLoginLogic::Instance();
    std::vector<TLoginUserInfo> list;
    logic.GetAccountList(list);
    const bool bCmdLine = logic.IsCmdLineLogin();

    // A command-line login fills in what it brought, without ticking Remember
    // or Auto-login: it logs in once when the link is up, and the password is
    // saved only when the user asks for it.
    auto useCmdLine = [this, &logic]() {
        m_pComboAccount->SetTextColor(kLoginDlgTextColor);
        if (CEditUI* pEdit = m_pComboAccount->GetEdit())
            pEdit->SetTextColor(kLoginDlgTextColor);
        m_pComboAccount->SetText(logic.GetCmdLineAccount());
        SetPwdText(logic.GetCmdLinePassword());
        if (m_pBtnSavePwd)
        {
            m_pBtnSavePwd->SetEnabled(true);
            m_pBtnSavePwd->Selected(false);
        }
        if (m_pBtnAutoLogin)
            m_pBtnAutoLogin->Selected(false);
        // Lets AutoLoginOnStart log in although Auto-login is not ticked.
        m_bCmdLineFilled = true;
    };

    if (list.empty())
    {
        // The reset comes first because it writes the hints and the hint colour, which would
        // otherwise replace the command line's values.
        ResetLoginView();
        if (bCmdLine)
            useCmdLine();
        return;
    }

    m_pComboAccount->SetTextColor(kLoginDlgTextColor);
    if (CEditUI* pEdit = m_pComboAccount->GetEdit())
        pEdit->SetTextColor(kLoginDlgTextColor);
    m_pComboAccount->SetAttribute(L"dropiconwidth", L"16");
    m_pComboAccount->SetAttribute(L"dropboxsize", L"180,150");
    m_pComboAccount->SetAttribute(
        L"arrowimage", L"res='IDB_BTN_ACCOUNT_DROP_DOWN' restype='png' source='0,0,24,23' dest='174,8,180,31' ");
    m_pComboAccount->SetAttribute(L"textpadding", L"7,0,0,0");

    int nChosen = -1;
    const CUIString strCmdAccount = logic.GetCmdLineAccount();
    for (size_t i = 0; i < list.size(); ++i)
    {
        CAccountListItem* pItem = new CAccountListItem();
        pItem->SetManager(m_pManager, nullptr, false);
        pItem->CreateContent(m_pManager);
        const CUIString strNum = CopyUtf8ToCStringT(
            std::string(list[i].achNum, strnlen(list[i].achNum, sizeof(list[i].achNum))).c_str());
        // The row's text is the account number. OnClearAccountClick reads it back to know which
        // account to remove.
        pItem->SetText(strNum);
        pItem->SetFixedHeight(33);
        // Rows keep the order of the saved list, because OnAccountChanged passes the row number to
        // GetAccountAt.
        m_pComboAccount->AddAt(pItem, static_cast<int>(i));
        if (bCmdLine && strNum == strCmdAccount)
            nChosen = static_cast<int>(i);
    }

    if (nChosen < 0)
    {
        if (bCmdLine)
        {
            useCmdLine();
            // No saved record belongs to this account, so the default portrait is shown.
            SetPortrait(nullptr, 0);
            for (TLoginUserInfo& t : list)
                SecureZeroMemory(t.achPwd, sizeof(t.achPwd));
            return;
        }
        nChosen = 0;
    }
    m_pComboAccount->SelectItem(nChosen, false);

    const TLoginUserInfo& t = list[static_cast<size_t>(nChosen)];
    SetShownName(CopyUtf8ToCStringT(std::string(t.achUserName, strnlen(t.achUserName, sizeof(t.achUserName))).c_str()));
    SetPortrait(t.achUserJid, sizeof(t.achUserJid));
    // The saved password goes into the box only for a remembered account. The temporary copy is
    // wiped as soon as the box has it.
    if (t.bIsRem)
    {
        if (m_pBtnSavePwd)
        {
            m_pBtnSavePwd->SetEnabled(true);
            m_pBtnSavePwd->Selected(true);
        }
        CUIString strPwd = CopyUtf8ToCStringT(std::string(t.achPwd, strnlen(t.achPwd, sizeof(t.achPwd))).c_str());
        SetPwdText(strPwd);
        LoginDlgWipe(strPwd);
    }
    else if (m_pBtnSavePwd)
        m_pBtnSavePwd->Selected(false);
    if (m_pEditPwd && m_pManager)
        m_pManager->SetFocus(m_pEditPwd);
    if (m_pBtnAutoLogin)
        m_pBtnAutoLogin->Selected(t.bAutoLogin != 0);
    // t refers into list, so the wipe has to wait until its password was used.
    for (TLoginUserInfo& e : list)
        SecureZeroMemory(e.achPwd, sizeof(e.achPwd));
}

// Serves both typing in the account box and choosing a row. A chosen row restores the saved name,
// portrait, password and ticks; text without a selected row only clears the ticks and leaves the
// password as it is.
bool CLoginDlg::OnAccountChanged(TNotifyUI&)
{
    if (!m_pComboAccount || !m_pEditPwd)
        return false;
    CLoginLogic& logic = CLoginLogic::Instance();
    if (m_pComboAccount->GetCurSel() < 0)
    {
        if (m_pBtnSavePwd)
        {
            m_pBtnSavePwd->SetEnabled(false);
            m_pBtnSavePwd->Selected(false);
        }
        if (m_pBtnAutoLogin)
            m_pBtnAutoLogin->Selected(false);
    }
    else
    {
        TLoginUserInfo tSel;
        // This call only confirms that the row has a record. The copy brings a password along,
        // which is wiped at once.
        if (!logic.GetAccountAt(m_pComboAccount->GetCurSel(), tSel))
            return false;
        SecureZeroMemory(tSel.achPwd, sizeof(tSel.achPwd));
        m_pComboAccount->SetTextColor(kLoginDlgTextColor);
        if (CEditUI* pEdit = m_pComboAccount->GetEdit())
            pEdit->SetTextColor(kLoginDlgTextColor);

        // The record is looked up by the text shown, not by the row number, so the details belong
        // to the account the user sees. The match is exact after trimming the box's text.
        const CUIString strText = LoginDlgTrimmed(m_pComboAccount->GetText());
        std::vector<TLoginUserInfo> list;
        logic.GetAccountList(list);
        const TLoginUserInfo* pFound = nullptr;
        for (const TLoginUserInfo& t : list)
            if (CopyUtf8ToCStringT(std::string(t.achNum, strnlen(t.achNum, sizeof(t.achNum))).c_str()) == strText)
            {
                pFound = &t;
                break;
            }
        if (!pFound)
        {
            SetPortrait(nullptr, 0);
            SetShownName(L"");
            SetPwdHint();
            if (m_pBtnSavePwd)
            {
                m_pBtnSavePwd->SetEnabled(false);
                m_pBtnSavePwd->Selected(false);
            }
            if (m_pBtnAutoLogin)
                m_pBtnAutoLogin->Selected(false);
            if (m_pLoginError)
                m_pLoginError->SetText(L"");
        }
        else
        {
            m_pEditPwd->SetPasswordMode(true);
            if (pFound->bIsRem)
            {
                CUIString strPwd =
                    CopyUtf8ToCStringT(std::string(pFound->achPwd, strnlen(pFound->achPwd, sizeof(pFound->achPwd))).c_str());
                SetPwdText(strPwd);
                LoginDlgWipe(strPwd);
                if (m_pBtnSavePwd)
                {
                    m_pBtnSavePwd->SetEnabled(true);
                    m_pBtnSavePwd->Selected(true);
                }
            }
            else
            {
                // Nothing is saved for this account, so the box is left empty with masking on,
                // ready for typing, instead of showing the hint.
                SetPwdText(L"");
                if (m_pBtnSavePwd)
                {
                    m_pBtnSavePwd->SetEnabled(false);
                    m_pBtnSavePwd->Selected(false);
                }
            }
            if (m_pBtnAutoLogin)
                m_pBtnAutoLogin->Selected(pFound->bAutoLogin != 0);
            SetShownName(
                CopyUtf8ToCStringT(std::string(pFound->achUserName, strnlen(pFound->achUserName, sizeof(pFound->achUserName))).c_str()));
            if (m_pLoginError)
                m_pLoginError->SetText(L"");
            SetPortrait(pFound->achUserJid, sizeof(pFound->achUserJid));
        }
        // pFound points into list, so its fields were all used before this. Only the passwords are
        // erased, and the pointer still serves the null test below.
        for (TLoginUserInfo& t : list)
            SecureZeroMemory(t.achPwd, sizeof(t.achPwd));
        // Without a match the box holds the readable hint, so this path leaves before the mask
        // character is set.
        if (!pFound)
            return true;
    }
    m_pEditPwd->SetPasswordChar(0);
    m_pEditPwd->SetPasswordChar(L'*');
    return true;
}

// Remember can be ticked only while there is a password; the hint counts as none. Real input also
// removes the error line, so a Caps Lock notice goes away with the first character typed.
bool CLoginDlg::OnPwdTextChanged(TNotifyUI&)
{
    if (!m_pEditPwd)
        return false;
    if (!IsPwdEmpty(m_pEditPwd->GetText()))
    {
        if (m_pBtnLogin)
            m_pBtnLogin->SetVisible(true);
        HideLoginError();
        if (m_pBtnSavePwd)
            m_pBtnSavePwd->SetEnabled(true);
    }
    else if (m_pBtnSavePwd)
    {
        m_pBtnSavePwd->SetEnabled(false);
        m_pBtnSavePwd->Selected(false);
    }
    return true;
}

// Auto-login needs a saved password, so it cannot stay ticked without Remember. OnAutoLoginClick
// keeps the same rule from the other side by ticking Remember.
bool CLoginDlg::OnSavePwdClick(TNotifyUI&)
{
    if (m_pBtnSavePwd && !m_pBtnSavePwd->IsSelected() && m_pBtnAutoLogin)
        m_pBtnAutoLogin->Selected(false);
    return true;
}

bool CLoginDlg::OnAutoLoginClick(TNotifyUI&)
{
    if (m_pBtnAutoLogin && m_pBtnAutoLogin->IsSelected() && m_pBtnSavePwd)
        m_pBtnSavePwd->Selected(true);
    return true;
}

bool CLoginDlg::OnAccountSetFocus(TNotifyUI&)
{
    HideLoginError();
    // Only the hint is cleared; an account already entered stays. The colour changes as well, so
    // typed text does not appear in hint grey.
    if (m_pComboAccount && CUIString(static_cast<LPCWSTR>(m_pComboAccount->GetText())) == LangText(L"STRING_ENTER_ACCOUNT"))
    {
        m_pComboAccount->SetText(L"");
        m_pComboAccount->SetTextColor(kLoginDlgTextColor);
        if (CEditUI* pEdit = m_pComboAccount->GetEdit())
            pEdit->SetTextColor(kLoginDlgTextColor);
    }
    return true;
}

bool CLoginDlg::OnAccountKillFocus(TNotifyUI&)
{
    // Blanks alone count as empty and are replaced by the hint.
    if (m_pComboAccount && LoginDlgTrimmed(m_pComboAccount->GetText()).IsEmpty())
    {
        m_pComboAccount->SetTextColor(kLoginDlgHintColor);
        if (CEditUI* pEdit = m_pComboAccount->GetEdit())
            pEdit->SetTextColor(kLoginDlgHintColor);
        m_pComboAccount->SetText(LangText(L"STRING_ENTER_ACCOUNT"));
    }
    return true;
}

bool CLoginDlg::OnPwdSetFocus(TNotifyUI&)
{
    HideLoginError();
    // The low bit of GetKeyState is the toggle state, so this tells whether Caps Lock is on, not
    // whether the key is held down. The notice uses the error line, so it has to follow
    // HideLoginError.
    if ((GetKeyState(VK_CAPITAL) & 1) != 0)
        ShowLoginError(LangText(L"STRING_CAPS_LOCK_ON"));
    // Removing the hint through SetPwdText also turns masking on before the first character is
    // typed.
    if (m_pEditPwd && CUIString(static_cast<LPCWSTR>(m_pEditPwd->GetText())) == GetPwdHintText())
        SetPwdText(L"");
    return true;
}

bool CLoginDlg::OnPwdKillFocus(TNotifyUI&)
{
    HideLoginError();
    if (m_pEditPwd && LoginDlgTrimmed(m_pEditPwd->GetText()).IsEmpty())
    {
        SetPwdHint();
        m_pEditPwd->SetPasswordChar(L'*');
    }
    return true;
}

// Shows a message and swaps the dot for the error marker; HideLoginError reverses the swap. A text
// that contains the middleware's permission message, anywhere including position 0, is replaced by
// the general login failure.
void CLoginDlg::ShowLoginError(const CUIString& strText)
{
    CUIString strShown = strText;
    if (strShown.Find(kOrgPermissionError) >= 0)
        strShown = LangText(L"STRING_LOGIN_FAIL");
    if (m_pLoginError)
    {
        m_pLoginError->SetText(strShown);
        // One line with an ellipsis: the whole text is the tool tip.
        m_pLoginError->SetToolTip(strShown);
        m_pLoginError->SetVisible(true);
    }
    if (m_pErrorInfo)
        m_pErrorInfo->SetVisible(true);
    if (m_pDot)
        m_pDot->SetVisible(false);
}

void CLoginDlg::HideLoginError()
{
    if (m_pLoginError)
    {
        m_pLoginError->SetText(L"");
        m_pLoginError->SetToolTip(L"");
    }
    if (m_pErrorInfo)
        m_pErrorInfo->SetVisible(false);
    if (m_pDot)
        m_pDot->SetVisible(true);
}

bool CLoginDlg::OnLogin(TNotifyUI&) { return DoLogin(); }

// Checks the form and sends the login. False means that nothing was sent, and except when a box is
// missing an error line tells why. The order matters: read both boxes, test for empty, check the
// format, then move the focus and build the record. strPwd is a plain copy of the password, so it
// is wiped as soon as the record holds it.
bool CLoginDlg::DoLogin()
{
    MarkStartStep(L"login: button");
    if (!m_pComboAccount || !m_pEditPwd)
        return false;
    WriteContactLog(L"[CLoginDlg::OnLogin] ");
    CUIString strAccount = LoginDlgTrimmed(m_pComboAccount->GetText());
    CUIString strPwd = LoginDlgTrimmed(m_pEditPwd->GetText());
    char szAccount[260] = {};
    CopyCStringTToChar(strAccount, szAccount, sizeof szAccount);
    UiLog("[CLoginDlg::OnLogin] 用户名 : %s. \n", szAccount);

    if (IsAccountEmpty(strAccount))
    {
        ShowLoginError(LangText(L"STRING_LOGIN_AFTER_ENTER_ACCOUNT"));
        LoginDlgWipe(strPwd);
        return false;
    }
    strAccount.MakeLower();
    CLoginLogic& logic = CLoginLogic::Instance();
    // For V4 this is only a first value; the resolved name replaces it further down.
    logic.SetLoginAccount(strAccount);

    const bool bV4 = LoginDlgIsV4();
    if (IsPwdEmpty(strPwd))
    {
        if (!bV4)
        {
            m_pEditPwd->SetVisible(true);
            if (m_pManager)
                m_pManager->SetFocus(m_pEditPwd);
            // Comes after the focus change, because OnPwdSetFocus clears the error line.
            ShowLoginError(LangText(L"STRING_PSW_EMPTY"));
            return false;
        }
        // On V4 an empty password is allowed, but strPwd may hold the hint text. Without this the
        // hint would be sent as the password.
        LoginDlgWipe(strPwd);
    }

    if (bV4)
    {
        // V4 accounts may contain only digits and '#'. The loop stops at the first other
        // character: "12#34" runs to the terminator and passes, "12a" stops at 'a' and is refused.
        const wchar_t* p = strAccount;
        for (; *p; ++p)
            if (!wcschr(L"0123456789#", *p))
                break;
        if (*p)
        {
            if (m_pManager)
                m_pManager->SetFocus(m_pComboAccount);
            ShowLoginError(LangText(L"STRING_WRONG_ACCOUNT_FORMAT_V4"));
            LoginDlgWipe(strPwd);
            return false;
        }
    }
    else if (!CheckAccountFormat(strAccount))
    {
        // Focus first: the box's focus handler clears the error line.
        if (m_pManager)
            m_pManager->SetFocus(m_pComboAccount);
        ShowLoginError(LangText(L"STRING_WRONG_ACCOUNT_FORMAT"));
        LoginDlgWipe(strPwd);
        return false;
    }

    // Both texts were read before this: a password box that is empty when it loses the focus fills
    // itself with the hint.
    if (m_pBtnLogin && m_pManager)
        m_pManager->SetFocus(m_pBtnLogin);

    TLoginUserInfo t;
    memset(&t, 0, sizeof(t));
    LoginDlgPutUtf8(t.achNum, sizeof(t.achNum), strAccount);
    CUIString strResolved = strAccount;
    if (bV4)
    {
        IMtcConfig* pConfig = GetConfigPtr();
        const CUIString strAlias = pConfig ? pConfig->GetV4AccountAlias(strAccount) : CUIString();
        // achNum keeps the number as typed, while achUserName gets the alias. Without an alias,
        // 1001 becomes "Jyve1001", the same form ClearAccount uses for the user's folder.
        strResolved = strAlias.IsEmpty() ? CUIString(L"Jyve") + strAccount : strAlias;
        logic.SetLoginAccount(strResolved);
    }
    LoginDlgPutUtf8(t.achUserName, sizeof(t.achUserName), strResolved);
    LoginDlgPutUtf8(t.achPwd, sizeof(t.achPwd), strPwd);
    LoginDlgWipe(strPwd);
    t.bIsRem = m_pBtnSavePwd && m_pBtnSavePwd->IsSelected() ? 1 : 0;
    t.bAutoLogin = m_pBtnAutoLogin && m_pBtnAutoLogin->IsSelected() ? 1 : 0;
    logic.SetCurLoginInfo(t);
    // The command-line password has done its work once the record holds it.
    logic.WipeCmdLinePassword();
    Login(&t);
    LoadChatRecordLibraryAside();
    MarkStartStep(L"login: request sent");
    // Login was given a pointer to this local record, so nothing may use that pointer after the
    // call. The record still holds the password, which is why it is wiped here.
    SecureZeroMemory(&t, sizeof(t));
    if (g_pMainLogic && g_pMainLogic->GetMainFrame())
        g_pMainLogic->GetMainFrame()->InitImDlgControls();
    return true;
}

// Logs in without a click, but not after a restart. It needs either a ticked Auto-login box or a
// form filled from the command line whose password is still there. DoLogin wipes that password, so
// a later call does not repeat the command line's login.
void CLoginDlg::AutoLoginOnStart()
{
    if (g_bRestart)
        return;
    if (!m_pBtnAutoLogin || !m_pBtnAutoLogin->IsSelected())
    {
        // A command line's login runs once, at the first link.
        if (!m_bCmdLineFilled || CLoginLogic::Instance().GetCmdLinePassword().IsEmpty())
            return;
    }
    WriteContactLog(L"[!g_bRestart] ");
    DoLogin();
}

// Switches the dotted focus mark of a check box. A null box is accepted, so callers need not test
// for a missing control.
void CLoginDlg::SetDots(CCheckBoxUI* pBox, bool bDraw)
{
    if (pBox)
        pBox->SetAttribute(L"drawdot", bDraw ? L"draw" : L"");
}

// Steps through account, password, Remember, Auto-login, Login and back to account. The dots move
// along: each box gets them when the focus comes to it and loses them when Tab leaves it. With the
// focus on some other control, or with the next control missing, the focus stays where it is.
void CLoginDlg::MoveTabFocus()
{
    if (!m_pManager)
        return;
    CControlUI* pFocus = m_pManager->GetFocus();
    // While the user types, the focus may be on the edit inside the combo box, so both controls
    // count as the account step.
    CControlUI* pComboEdit = m_pComboAccount ? m_pComboAccount->GetEdit() : nullptr;
    CControlUI* pNext = nullptr;
    if (!pFocus || pFocus == m_pLoginArea || pFocus == m_pComboAccount || (pComboEdit && pFocus == pComboEdit))
        pNext = m_pEditPwd;
    else if (pFocus == m_pEditPwd)
    {
        pNext = m_pBtnSavePwd;
        SetDots(m_pBtnSavePwd, true);
    }
    else if (pFocus == m_pBtnSavePwd)
    {
        pNext = m_pBtnAutoLogin;
        SetDots(m_pBtnSavePwd, false);
        SetDots(m_pBtnAutoLogin, true);
    }
    else if (pFocus == m_pBtnAutoLogin)
    {
        pNext = m_pBtnLogin;
        SetDots(m_pBtnAutoLogin, false);
    }
    else if (pFocus == m_pBtnLogin)
        pNext = m_pComboAccount;
    if (!pNext)
        return;
    m_pManager->SetFocus(pNext);
    // MessageHandler uses this to see whether a step took place and which box still shows its
    // dots.
    m_pTabFocus = pNext;
}

// Watches the window's raw messages for Enter, Caps Lock, Tab and the loss of focus. Apart from
// Enter, they go on to the base class afterwards; bHandled is set here only when Tab made a step.
LRESULT CLoginDlg::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    if (uMsg == WM_KEYDOWN && wParam == VK_RETURN)
    {
        DoLogin();
        return 0;
    }
    if (uMsg == WM_KEYDOWN && wParam == VK_CAPITAL)
    {
        if ((GetKeyState(VK_CAPITAL) & 1) != 0)
            ShowLoginError(LangText(L"STRING_CAPS_LOCK_ON"));
        else
            HideLoginError();
    }
    else if (uMsg == WM_KEYDOWN && wParam == VK_TAB)
    {
        // MoveTabFocus leaves m_pTabFocus alone when it finds no next control, so comparing with
        // the old value tells a step from none. For example, from the password box the value
        // changes from the edit to Remember, and Tab counts as handled.
        CControlUI* pBefore = m_pTabFocus;
        MoveTabFocus();
        // Our order moved the focus: the window's own Tab order stays out.
        if (m_pManager && m_pManager->GetFocus() == m_pTabFocus && m_pTabFocus != pBefore)
            bHandled = true;
    }
    else if (uMsg == WM_KILLFOCUS)
    {
        // Being equal to one of the two boxes is what makes the cast valid. If the box is missing
        // and both pointers are null, SetDots ignores the call.
        if (m_pTabFocus == m_pBtnSavePwd || m_pTabFocus == m_pBtnAutoLogin)
            SetDots(static_cast<CCheckBoxUI*>(m_pTabFocus), false);
    }
    return CNotifyUIImpl::MessageHandler(uMsg, wParam, lParam, bHandled);
}

bool CLoginDlg::OnFindPwd(TNotifyUI&)
{
    CFindPwdDlg::ShowFor(m_hWnd);
    return true;
}

bool CLoginDlg::OnAppDownload(TNotifyUI&)
{
    CAppDlg::Run();
    return true;
}

bool CLoginDlg::OnClearAccountClick(TNotifyUI& msg)
{
    CControlUI* pButton = msg.pOrigSender ? msg.pOrigSender : msg.pSender;
    // The clear button sits two levels below its list row. A change to the nesting inside the
    // account row must be matched here, or the wrong control's text is taken for the account.
    CControlUI* pRow = pButton && pButton->GetParent() ? pButton->GetParent()->GetParent() : nullptr;
    if (!pRow || !m_pComboAccount)
        return true;
    const CUIString strAccount = static_cast<LPCWSTR>(pRow->GetText());
    if (!ClearAccount(strAccount))
        return true;
    // The row goes only after ClearAccount agreed, so a refused question leaves the list as it
    // was.
    m_pComboAccount->Remove(pRow);
    // No selection is left after the removal, so the form returns to its hints instead of showing
    // the details of the cleared account.
    if (m_pComboAccount->GetCurSel() < 0)
    {
        ResetLoginView();
        if (m_pManager && m_pEditPwd)
            m_pManager->SetFocus(m_pEditPwd);
    }
    return true;
}

// Forgets one account, after a question unless the settings turn it off. Returns true when the
// account was removed and false when the user refused or the dialog could not be created; the
// caller removes the list row only on true.
bool CLoginDlg::ClearAccount(const CUIString& strAccount)
{
    bool bResult = false;
    IMtcConfig* pConfig = GetConfigPtr();
    bool bGoOn = true;
    // Without a configuration the question is asked.
    if (!pConfig || pConfig->GetClearTipMode() != 0)
    {
        CClearAccountDlg dlg;
        // Set to false before Create, so a dialog that cannot be opened counts as a refusal.
        bGoOn = false;
        if (dlg.Create(m_hWnd, LangText(L"STRING_CLEAR_ACCOUNT_TIP"), kLoginDialogStyle, WS_EX_WINDOWEDGE))
        {
            dlg.CenterWindow();
            CDialogList* pList = GetDialogList();
            if (pList)
                pList->AddDialog(&dlg);
            const UINT nRet = dlg.ShowModal();
            // dlg lives on the stack, so it must leave the dialog list before this block ends.
            if (pList)
                pList->RemoveDialog(&dlg);
            bGoOn = nRet == 1;
        }
    }
    if (bGoOn)
    {
        // The password in the box belongs to the account being cleared, so it goes too; for
        // another row the box stays untouched.
        if (m_pComboAccount && LoginDlgTrimmed(m_pComboAccount->GetText()) == strAccount && m_pEditPwd)
            m_pEditPwd->SetText(L"");
        const CUIString strFolderAccount = CLoginLogic::Instance().RemoveAccount(strAccount);
        if (CIniSettings::Instance().GetClearSelectMode() == 1)
        {
            const bool bV4 = LoginDlgIsV4();
            // On V4 the folder carries the prefix, so 1001 lives in "Jyve1001". The bare name is
            // tested as well as the full one, because the prefix would turn a name such as ".."
            // into "Jyve..".
            CUIString strName = bV4 ? CUIString(L"Jyve") + strFolderAccount : strFolderAccount;
            // Only a name that stays one folder below Users is ever deleted.
            if (IsSafeUserFolderName(strFolderAccount) && IsSafeUserFolderName(strName))
                DeleteFolderTree(GetAppDataDir() + L"Users\\" + strName + L"\\");
            else
            {
                CUIString strLog = L"[CLoginDlg::ClearAccount] not a user folder name, nothing deleted: ";
                strLog += strFolderAccount;
                WriteContactLog(strLog);
            }
            // The alias is looked up by the account as shown in the row, not by the folder name.
            if (bV4 && pConfig)
                pConfig->DelV4AccountAlias(strAccount);
        }
        bResult = true;
    }
    // Also runs after a refusal, so an open settings window is refreshed either way.
    if (g_pMainLogic && g_pMainLogic->IsConfigWndVisible())
        CToolLibrary::Settings().Call<void, int>(MIRVO_UPDATE_CONFIG_PAGE, kLoginDlgConfigPage);
    return bResult;
}
