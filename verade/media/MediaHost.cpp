// The media modules' host over the running middleware: the middleware
// manager's notifications, the hub's device detection, the translator.
#include "media/IMediaHost.h"

#include "ITranslator.h"
#include "core/MainManager.h"
#include "core/StateMachine.h"

namespace
{
class CMediaHost : public IMediaHost
{
public:
    int SendUiMsg(unsigned short wId, WPARAM wParam, LPARAM lParam) override
    {
        CMainManager* p = CMainManager::Existing();
        return p ? p->SendMsg(wId, wParam, lParam) : 0;
    }
    void MarkWaveInArrived() override
    {
        if (StateMachine* p = StateMachine::Get())
            p->MarkWaveInArrived();
    }
    void MarkWaveOutArrived() override
    {
        if (StateMachine* p = StateMachine::Get())
            p->MarkWaveOutArrived();
    }
    CUIString Text(const wchar_t* pszKey) override
    {
        ITranslator* p = GetLanPtr();
        const wchar_t* psz = p ? p->GetText(pszKey) : nullptr;
        return CUIString(psz ? psz : pszKey);
    }
};

CMediaHost g_mediaHost;
IMediaHost* g_pMediaHost = nullptr;
}

void SetMediaHost(IMediaHost* pHost)
{
    g_pMediaHost = pHost;
}

IMediaHost* GetMediaHost()
{
    return g_pMediaHost ? g_pMediaHost : &g_mediaHost;
}
