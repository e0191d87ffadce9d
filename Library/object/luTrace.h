#pragma once

// Developer traces to the console: printf-style, never translated.
void luTrace(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Tests silence the console traces.
void luTraceEnable(bool enable);
