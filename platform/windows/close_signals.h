// SIGINT and SIGTERM end the program the way its own close does: each one posts WM_CLOSE_MAIN_FRAME, so
// the user-interface thread posts WM_CLOSE to the main frame and the normal shut-down commits the settings.
// The signal handler only writes to a pipe; a watcher thread posts the message.
#pragma once

// Installs the handlers and starts the watcher; FALSE when that cannot be done. Installing twice is one
// installation.
bool InstallCloseSignals();
// Puts back the dispositions found at installation and stops the watcher.
void UninstallCloseSignals();
