/*
 * Connects notifications and window messages to member functions through constant tables that the
 * macros below write out for each class. A row names either a notification type and control or a
 * window message, and carries its handler behind one common pointer type. A window class puts the
 * declare macro in its body and the begin, row and end macros in one source file. GetMessageMap is
 * virtual, so code in the base class gets the table of the derived class.
 */
#pragma once
#include "INotifyUI.h"
#include "IMessageFilterUI.h"

namespace LumoraCore {

class CNotifyUIImpl;

// Handler kinds of a message-map entry.
enum {
    MSGSIG_VOID = 0,    // void (T::*)()
    MSGSIG_NOTIFY = 1,  // bool (T::*)(TNotifyUI&)
    MSGSIG_WINMSG = 2   // LRESULT (T::*)(WPARAM, LPARAM, bool&)
};

// One pointer type lets handlers of different signatures share an array. Before a call it must be
// cast back to the type that nSig names, because calling through another signature is undefined
// behaviour.
typedef void (CNotifyUIImpl::*PMSGFUNC)();

struct MSGMAP_ENTRY {
    UINT uMsg;
    WCHAR msgType[32];
    WCHAR ctrlName[32];
    UINT nSig;
    PMSGFUNC pfn;
};
// 4 bytes of uMsg and two arrays of 32 two-byte characters give 4 + 64 + 64 = 132, so a changed
// array length stops the build here.
static_assert(offsetof(MSGMAP_ENTRY, nSig) == 132, "MSGMAP_ENTRY layout");

struct MSGMAP {
    const MSGMAP* pBase;
    const MSGMAP_ENTRY* pEntries;
};

// Base of every window, page and panel that reacts to notifications through a
// static message map. Dispatch walks only the class's own table.
class LUMORA_API CNotifyUIImpl : public INotifyUI, public IMessageFilterUI {
public:
    CNotifyUIImpl();
    bool Notify(TNotifyUI& msg) override;
    virtual const MSGMAP* GetMessageMap() const;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

    static const MSGMAP messageMap;

protected:
    bool Invoke(const MSGMAP* pMap, TNotifyUI& msg);
    LRESULT Invoke(const MSGMAP* pMap, UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);

private:
    static const MSGMAP_ENTRY _messageEntries[];
};

}  // namespace LumoraCore

// Message-map declaration helpers for window classes.
#define LUMORA_DECLARE_MESSAGE_MAP()                              \
private:                                                          \
    static const ::LumoraCore::MSGMAP_ENTRY _messageEntries[];    \
                                                                  \
public:                                                           \
    static const ::LumoraCore::MSGMAP messageMap;                 \
    const ::LumoraCore::MSGMAP* GetMessageMap() const override;

// Takes the address of the base's messageMap, so baseClass must have one that theClass can reach;
// CNotifyUIImpl supplies the root. It leaves the array's brace open for the rows and the end
// macro.
#define LUMORA_BEGIN_MESSAGE_MAP(theClass, baseClass)                                              \
    const ::LumoraCore::MSGMAP* theClass::GetMessageMap() const { return &theClass::messageMap; } \
    const ::LumoraCore::MSGMAP theClass::messageMap = {&baseClass::messageMap,                    \
                                                       &theClass::_messageEntries[0]};            \
    const ::LumoraCore::MSGMAP_ENTRY theClass::_messageEntries[] = {

// The innermost cast picks the overload with this signature, the next makes it a base member
// pointer, and only the outermost changes the signature. theClass must therefore derive from
// CNotifyUIImpl, and not virtually.
#define LUMORA_ON_NOTIFY(theClass, type, name, fn)                                              \
    {0, type, name, ::LumoraCore::MSGSIG_NOTIFY,                                                \
     reinterpret_cast<::LumoraCore::PMSGFUNC>(                                                  \
         static_cast<bool (::LumoraCore::CNotifyUIImpl::*)(::LumoraCore::TNotifyUI&)>(          \
             static_cast<bool (theClass::*)(::LumoraCore::TNotifyUI&)>(&theClass::fn)))},

#define LUMORA_ON_NOTIFY_VOID(theClass, type, name, fn)                                         \
    {0, type, name, ::LumoraCore::MSGSIG_VOID,                                                  \
     static_cast<::LumoraCore::PMSGFUNC>(static_cast<void (theClass::*)()>(&theClass::fn))},

#define LUMORA_ON_MESSAGE(theClass, msg, fn)                                                    \
    {msg, L"", L"", ::LumoraCore::MSGSIG_WINMSG,                                                \
     reinterpret_cast<::LumoraCore::PMSGFUNC>(                                                  \
         static_cast<LRESULT (::LumoraCore::CNotifyUIImpl::*)(WPARAM, LPARAM, bool&)>(          \
             static_cast<LRESULT (theClass::*)(WPARAM, LPARAM, bool&)>(&theClass::fn)))},

// Notification rows also have message number 0, and MSGSIG_VOID is 0 as well, so the empty type
// and null function are what set this last row apart.
#define LUMORA_END_MESSAGE_MAP() {0, L"", L"", 0, nullptr} };
