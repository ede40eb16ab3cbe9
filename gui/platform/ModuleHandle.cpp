/*
 * Keeps one module handle for the whole process in an atomic. A stored handle is returned as it
 * is; without one, the getter looks up the module owning an address in this code and stores the
 * result.
 */
#include "gui/platform/ModuleHandle.h"

#include <atomic>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

std::atomic<void*> storedHandle{nullptr};

// Marks an address inside this module.
void moduleAnchor() {}

void* moduleContainingThisCode() {
#if defined(_WIN32)
    HMODULE module = nullptr;
    const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    if (!GetModuleHandleExW(flags, reinterpret_cast<LPCWSTR>(&moduleAnchor), &module)) return nullptr;
    return module;
#else
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&moduleAnchor), &info)) return nullptr;
    return info.dli_fbase;
#endif
}

}  // namespace

void* ostrelModuleHandle() {
    void* handle = storedHandle.load(std::memory_order_acquire);
    if (handle) return handle;
    handle = moduleContainingThisCode();
    // A failed lookup stores null, which reads as not set, so the next call looks again.
    storedHandle.store(handle, std::memory_order_release);
    return handle;
}

void setOstrelModuleHandle(void* handle) { storedHandle.store(handle, std::memory_order_release); }
