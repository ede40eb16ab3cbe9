// The handle of the module (DLL or shared object) the plug-in was loaded from,
// for code that needs to find things inside its own binary: the editor's
// bitmap resources and window class on Windows.
//
// Windows: the HINSTANCE of our DLL, stored by DllMain when the DLL is loaded.
// If DllMain has not run (core code linked into an executable, as the tests
// do), it is the module that contains this code.
//
// Linux: the load address of the shared object that contains this code (the
// dladdr base, dli_fbase). It identifies our own .so without holding a
// dlopen reference; dladdr on it gives the file name. The bitmaps on Linux
// are compiled into the binary, so nothing loads them through this handle.
//
// Any thread; the value never changes once the module is loaded.
#pragma once

void* ostrelModuleHandle();
void setOstrelModuleHandle(void* handle);
