#pragma once
// Crash handling of the program through the kestrun crash reporter: on a
// crash in any thread the logs are flushed, the report is kept as
// "Crash.zip" in the program folder, the watchdog shows its unexpected-exit
// window (unless the exit sequence has begun) and the process ends.
void InstallCrashHandler();
