/*
 * Blinks a label by swapping its text between the flash text and nothing on each timer tick.
 * SetText and StartFlash decide the flash text, DoEvent does the swapping, and StopFlash ends the
 * timer and puts the text back if it was blank at that moment.
 */
#include "controls/FlashLabelUI.h"

#include <cwchar>

#include "ITranslator.h"
#include "PaintManagerUI.h"

using namespace LumoraCore;

CFlashLabelUI::CFlashLabelUI() : m_bFlashing(false), m_nFlashInterval(300), m_strFlashText(m_sText) {}

CFlashLabelUI::~CFlashLabelUI() = default;

LPCWSTR CFlashLabelUI::GetClass() const { return L"FlashLabel"; }

LPVOID CFlashLabelUI::GetInterface(LPCWSTR pstrName)
{
    if (wcscmp(pstrName, L"FlashLabel") == 0)
        return this;
    return CLabelUI::GetInterface(pstrName);
}

void CFlashLabelUI::SetText(LPCWSTR pstrText)
{
    const wchar_t* text = pstrText ? pstrText : L"";
    // Only a whole key is translated: a user's group name that merely holds
    // "STRING_" stays as it is.
    ITranslator* pTranslator = GetLanPtr();
    const bool bKeyLike = wcsncmp(text, L"STRING_", 7) == 0;
    const wchar_t* translated = (bKeyLike && pTranslator) ? pTranslator->GetText(text) : text;
    m_strFlashText = (translated && wcscmp(translated, text) != 0) ? translated : text;
    CControlUI::SetText(text);
}

void CFlashLabelUI::DoEvent(TEventUI& event)
{
    if (event.Type == EVT_TIMER)
    {
        // The shown text itself records the phase, so no separate flag is needed.
        if (m_sText == m_strFlashText.GetData())
            CControlUI::SetText(L"");
        else
            CControlUI::SetText(m_strFlashText);
        return;
    }
    CLabelUI::DoEvent(event);
}

void CFlashLabelUI::StartFlash()
{
    // A second start during the blank phase would save the empty text as the flash text and lose
    // the label.
    if (m_bFlashing)
        return;
    m_strFlashText = m_sText;
    if (m_pManager)
        m_pManager->SetTimer(this, FLASH_TIMER_ID, static_cast<UINT>(m_nFlashInterval));
    m_bFlashing = true;
}

bool CFlashLabelUI::StopFlash()
{
    if (!m_bFlashing)
        return false;
    if (m_pManager)
        m_pManager->KillTimer(this, FLASH_TIMER_ID);
    m_bFlashing = false;
    // Stopped in the blank phase, the label needs its text back; otherwise a repaint is enough.
    if (m_sText != m_strFlashText.GetData())
        CControlUI::SetText(m_strFlashText);
    else
        Invalidate();
    return true;
}
