#pragma once
// The run-mode entry of the runtime: the application window, the main window
// whose creation decides the mode, and the message loop.

namespace kestrel::win32 {

// Runs the program; returns the process exit code.
int RunApplication();

}  // namespace kestrel::win32
