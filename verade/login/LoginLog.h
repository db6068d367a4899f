// The login log of the middleware: state changes, server logins and the
// address watcher. Lines go to the log writer's daily login file.
#pragma once

typedef void (*LoginLogSink)(const wchar_t* line);

// Formats a line (printf rules, wide %s) and hands it to the sink.
void LoginLogF(const wchar_t* format, ...);

// Replaces where lines go; null restores the log writer. Returns the old sink.
LoginLogSink SetLoginLogSink(LoginLogSink sink);
