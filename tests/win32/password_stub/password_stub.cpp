// A stand-in for the system's screen-saver password checker, for tests: the
// check refuses every password and counts how often it was asked
// (StubVerifyCalls; the count lasts while the library stays loaded).

#include <windows.h>

namespace {

LONG verifyCalls = 0;

}  // namespace

extern "C" BOOL WINAPI VerifyScreenSavePwd(HWND) {
    InterlockedIncrement(&verifyCalls);
    return FALSE;
}

extern "C" LONG StubVerifyCalls() { return verifyCalls; }
