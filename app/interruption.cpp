#include "app/interruption.hpp"

#include <csignal>
#include <cstdlib>

#include "output/failure.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#endif

namespace qbv {

namespace {

// The signal (on Windows, 1 + the console event) that interrupted the run, or 0. Written only by
// the handler, read by the run at every record, read and flush.
volatile std::sig_atomic_t g_interruption = 0;

#ifdef _WIN32

// What Windows reports for a program ended by Ctrl-C.
constexpr unsigned kStatusControlCExit = 0xC000013AU;
// How long the handler of a closing console holds the process open for the run to clean up; the
// system ends the process itself after about five seconds. [ms]
constexpr DWORD kCloseGraceMs = 4000;
// How long a read that ended without an answer waits for a Ctrl-C handler still on its way. [ms]
constexpr DWORD kHandlerGraceMs = 200;

// Set by the handler once it has marked the interruption; none until the handler is installed.
HANDLE g_handled = nullptr;

BOOL WINAPI on_console_event(DWORD event) {
    g_interruption = static_cast<std::sig_atomic_t>(event + 1);
    (void)SetEvent(g_handled);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        // Returning would end the process at once; the run ends it as soon as it has cleaned up.
        Sleep(kCloseGraceMs);
    }
    return TRUE;
}

#else

void on_signal(int number) {
    g_interruption = number;
}

void catch_signal(int number) {
    struct sigaction old {};
    if (sigaction(number, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read blocked at a prompt returns, and the run sees the interruption.
    action.sa_flags = 0;
    (void)sigaction(number, &action, nullptr);
}

#endif

}  // namespace

void catch_interruptions() {
#ifdef _WIN32
    g_handled = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    (void)SetConsoleCtrlHandler(on_console_event, TRUE);
#else
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        catch_signal(number);
    }
    (void)std::signal(SIGPIPE, SIG_IGN);
    (void)std::signal(SIGXFSZ, SIG_IGN);
#endif
}

bool interrupted() {
    return g_interruption != 0;
}

void stop_if_interrupted() {
    if (g_interruption != 0) {
        throw Failure("interrupted");
    }
}

void stop_if_input_was_interrupted() {
#ifdef _WIN32
    if (g_handled != nullptr) {
        (void)WaitForSingleObject(g_handled, kHandlerGraceMs);
    }
#endif
    stop_if_interrupted();
}

void end_as_interrupted() {
#ifdef _WIN32
    ExitProcess(kStatusControlCExit);
#else
    const int number = g_interruption;
    (void)std::signal(number, SIG_DFL);
    (void)std::raise(number);
    // Only reached if the default action does not end the process: say the same as a shell.
    constexpr int kSignalStatusBase = 128;
    std::_Exit(kSignalStatusBase + number);
#endif
}

}  // namespace qbv
