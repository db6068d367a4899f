#pragma once
// Registry names the installer writes and the programs read back.

// The product's entry in the Windows list of installed programs, below
// HKEY_LOCAL_MACHINE "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\".
#define VELMORA_UNINSTALL_KEY_NAME L"{921739B6-14A7-45B7-8F04-AE8F1B7295E1}"
