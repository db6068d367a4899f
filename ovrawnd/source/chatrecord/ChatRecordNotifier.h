#pragma once

// Tells the chat-record views that records changed.
// One instance, created on first use and released by the shut-down.
class CChatRecordNotifier
{
public:
    static CChatRecordNotifier* Instance();
    static void DestroyInstance();
    static bool HasInstance() { return s_pInstance != nullptr; }

private:
    CChatRecordNotifier() = default;
    ~CChatRecordNotifier() = default;
    CChatRecordNotifier(const CChatRecordNotifier&) = delete;
    CChatRecordNotifier& operator=(const CChatRecordNotifier&) = delete;

    static CChatRecordNotifier* s_pInstance;
};
