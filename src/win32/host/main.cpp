// The program's entry: everything happens in RunApplication, so that the
// run modes can be driven from one place.
#include <windows.h>

#include "win32/host/app.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return kestrel::win32::RunApplication(); }
