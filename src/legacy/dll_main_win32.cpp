// The DLL's entry point.  The default printer object is a static object,
// built by the runtime before the process-attach notification and destroyed
// after the process-detach one; the entry point itself accepts every
// notification.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
