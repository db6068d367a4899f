// A history list and page that write down, in order, what a history store
// asks of them.
#pragma once
#include <string>
#include <vector>

#include "contact/ICallHistoryInterface.h"

// Each list call is turned into one line of text appended to calls: a word for the method, then
// its arguments separated by single spaces, so a test can compare a whole sequence as plain
// strings. View updates go to nViews and views instead, so their order relative to the list calls
// is not kept. Nothing here empties the records, and RemoveAll only adds its own line.
class CRecordingHistoryList : public ICallHistoryInterface, public IHistoryPageInterface
{
public:
    std::vector<std::wstring> calls;
    // Goes up together with views, so it equals views.size() unless a test resets just one of
    // them.
    int nViews = 0;
    std::vector<int> views;   // the arguments of UpdateHistoryView, in order
    void RemoveAll() override { calls.push_back(L"RemoveAll"); }
    void HideAllItems() override { calls.push_back(L"HideAllItems"); }
    // An empty field still gets its separator: number 1001, no szXmppID, name Ann, mode 9 and
    // state 1 leave two spaces after 1001.
    void AddContactItem(TCallHistoryItem t) override
    {
        calls.push_back(L"AddContact " + std::wstring(t.szE164) + L" " + std::wstring(t.szXmppID) + L" " +
                        std::wstring(t.szName) + L" " + std::to_wstring(t.nCallMode) + L" " + std::to_wstring(t.nState));
    }
    // The flag picks the form: true with number 1001 gives "Add 1001 1", false with room r1 named
    // Team gives "AddRoom r1 Team". r is read in both cases, so it must not be null; its text is
    // copied and the pointer is not kept.
    void AddRecordItem(const TCallHistoryRecord* r, bool b) override
    {
        if (b)
            calls.push_back(L"Add " + std::wstring(r->szE164) + L" 1");
        else
            calls.push_back(L"AddRoom " + std::wstring(r->szRoomID) + L" " + std::wstring(r->szName));
    }
    void UpdateContactCallMode(CUIString e, CUIString j, int n, CUIString t) override
    {
        calls.push_back(L"ContactMode " + std::wstring(e) + L" " + std::wstring(j) + L" " + std::to_wstring(n) + L" " +
                        std::wstring(t));
    }
    // Room lines start with plain "Mode", contact lines with "ContactMode", so expected strings
    // must use the right word.
    void UpdateRoomCallMode(CUIString s, int n, CUIString t) override
    {
        calls.push_back(L"Mode " + std::wstring(s) + L" " + std::to_wstring(n) + L" " + std::wstring(t));
    }
    void RemoveContactItem(CUIString e, CUIString j) override
    {
        calls.push_back(L"RemoveContact " + std::wstring(e) + L" " + std::wstring(j));
    }
    void RemoveRoomItem(CUIString s) override { calls.push_back(L"RemoveRoom " + std::wstring(s)); }
    void RemoveContactDetail(CUIString e, CUIString j, CUIString t) override
    {
        calls.push_back(L"RemoveContactDetail " + std::wstring(e) + L" " + std::wstring(j) + L" " + std::wstring(t));
    }
    // Written as "RemoveDetail", without the word Room.
    void RemoveRoomDetail(CUIString s, CUIString t) override
    {
        calls.push_back(L"RemoveDetail " + std::wstring(s) + L" " + std::wstring(t));
    }
    void ShowContactItem(CUIString e, CUIString j) override
    {
        calls.push_back(L"ShowContact " + std::wstring(e) + L" " + std::wstring(j));
    }
    void ShowRoomItem(CUIString s) override { calls.push_back(L"Show " + std::wstring(s)); }
    void SetAllOffline() override { calls.push_back(L"AllOffline"); }
    void UpdateContactState(CUIString e, CUIString j, int n) override
    {
        calls.push_back(L"State " + std::wstring(e) + L" " + std::wstring(j) + L" " + std::to_wstring(n));
    }
    void UpdateContactInfo(CUIString e, CUIString j, CUIString n) override
    {
        calls.push_back(L"Info " + std::wstring(e) + L" " + std::wstring(j) + L" " + std::wstring(n));
    }
    void UpdateRoomName(CUIString s, CUIString n) override
    {
        calls.push_back(L"RoomName " + std::wstring(s) + L" " + std::wstring(n));
    }
    void UpdateItemName(CUIString s, CUIString n, int f) override
    {
        calls.push_back(L"Name " + std::wstring(s) + L" " + std::wstring(n) + L" " + std::to_wstring(f));
    }
    void SetSearchMode(bool b) override { calls.push_back(b ? L"Search on" : L"Search off"); }
    void UpdateHistoryView(int n) override
    {
        ++nViews;
        views.push_back(n);
    }
};
