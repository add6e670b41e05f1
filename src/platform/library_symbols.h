#pragma once
#include <dlfcn.h>

namespace platform {

// Takes the entry point `symbol` of a library opened with dlopen into `fn`
// (a pointer to a function, or to a variable the library exports); false when
// the library lacks it.
template <class T>
bool take_symbol(void* library, T*& fn, const char* symbol) {
    fn = reinterpret_cast<T*>(dlsym(library, symbol));
    return fn != nullptr;
}

}  // namespace platform
