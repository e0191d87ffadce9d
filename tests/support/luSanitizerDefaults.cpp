// Defaults of the sanitizers for the test programs, built into them so
// that running a test binary directly checks the same as the suite does.
//
// Leaks are reported, except memory that system libraries keep until the
// process ends: GTK, GLib and fontconfig keep caches and type data, D-Bus
// its connection. None of that is the program's memory. The toolkit's
// stock pens and brushes are made anew by each start attempt of the test
// program (a refused display connection is tried again), leaving those of
// the failed attempt.

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libdbus-1.so\n"
           "leak:wxInitializeStockLists\n";
}

extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:abort_on_error=1";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
