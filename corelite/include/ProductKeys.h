#pragma once
// Registry names the installer writes and the programs read back.

// The product's entry in the Windows list of installed programs, below
// HKEY_LOCAL_MACHINE "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\".
#define VELMORA_UNINSTALL_KEY_NAME L"{921739B6-14A7-45B7-8F04-AE8F1B7295E1}"

// The product's settings below HKEY_LOCAL_MACHINE: "OnlineUpdate" and the like.
#define VELMORA_LOCAL_SETTINGS_KEY L"SoftWare\\Zantrix\\Velmora\\Local Settings"
