// LoginManagerBase: what the core needs of the login manager. The login area
// derives LoginManager from it and registers it with CVeradeFactory; the
// middleware manager creates it first and offers it every UI id first.
#pragma once

#include "BaseManager.h"
#include "VerAde.h"

class LoginManagerBase : public BaseManager
{
public:
    LoginManagerBase();

    virtual int CancelLogin() = 0;
    virtual void LoginSUS() = 0;
    virtual int Login(const void* pLoginParam) = 0;     // 460-byte login record
    virtual int LoginV4(const void* pLoginParam) = 0;
    // A password change the platform accepted: a non-empty text replaces the stored password.
    virtual void TakeNewPassword(const char* pszPassword) { (void)pszPassword; }

    // Copies a given block (null keeps the last one) and sends
    // MTC_UI_CHANGE_SERVER_STATE to kind 1 with the copy; the send's result.
    LRESULT NotifyServerState(const void* pBlock);
    const unsigned char* GetServerStateBlock() const { return m_abyServerState; }

    int IsUnRegGkByRepeatLogin() const { return m_bUnRegGkByRepeatLogin; }
    void SetUnRegGkByRepeatLogin(int bFlag) { m_bUnRegGkByRepeatLogin = bFlag; }

private:
    unsigned char m_abyServerState[VERADE_SERVER_STATE_SIZE];
    int m_bUnRegGkByRepeatLogin;
};
