#pragma once

#include <dlfcn.h>

#include <cstring>

// A function of the toolkit (GTK, GDK, cairo) looked up in the running
// process, or null: the tests are not built against the toolkit's own
// headers, only the program links it.
template <typename F> F luFindToolkitSymbol(const char* name)
{
    void* symbol = dlsym(RTLD_DEFAULT, name);
    F function = nullptr;
    static_assert(sizeof(function) == sizeof(symbol), "function pointers differ from data pointers");
    std::memcpy(&function, &symbol, sizeof(function));
    return function;
}
