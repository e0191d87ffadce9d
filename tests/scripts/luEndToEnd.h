#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the end-to-end check programs share: the log with its times, files,
// shell commands, xdotool, network namespaces joined by a veth pair and the
// started program living in one of them.
namespace luEndToEnd
{
using Clock = std::chrono::steady_clock;

// The start of a check's main: its arguments (<program> <artifact folder>)
// read, the tools it drives looked for and the artifact folder made. 0 when
// the check can go on, with the program's full path and the folder;
// otherwise the check's exit status (1 failed, 77 skipped).
int PrepareCheck(int argc, char** argv, std::string* executable, std::string* artifacts);

// Milliseconds since the check started.
long long Elapsed();
// A line of the check's log, with the time since the start and the time of
// day, to be matched with the times of the toolkit's messages on the
// programs' terminals.
void Say(const std::string& text);

bool WriteFile(const std::string& path, const std::string& text);
bool ReadFile(const std::string& path, std::string* text);
// A text as one shell word.
std::string Quote(const std::string& text);
// True when the shell command ended with status 0.
bool Run(const std::string& command);
// What a command writes on its standard output.
std::string Output(const std::string& command);
bool HaveTool(const char* name);
// Waits until the condition holds or the time is up; says how long it took.
bool WaitFor(const std::string& what, int seconds, const std::function<bool()>& condition);

// The visible windows of a process whose title matches the pattern (a
// regular expression, as xdotool takes it).
std::vector<std::string> FindWindows(pid_t pid, const std::string& pattern);
// Keyboard input goes to the window with the focus, as a user's would.
bool Focus(const std::string& window);
bool Keys(const std::string& keys);
bool Type(const std::string& text);

// A process that holds a network namespace of its own until it is killed;
// false when it cannot make one.
bool HoldNetwork(pid_t* holder);
// Kills a holder (or anything else the check started) and waits for it.
void EndHolder(pid_t holder);
// A shell command run in the holder's network; true when it succeeded.
bool InNetwork(pid_t holder, const std::string& command);
// Two namespaces joined by a veth pair, the links up with their addresses
// ("10.46.0.1/24") and the broadcast address given; false (the check
// skips) when this machine cannot make them.
bool MakeVethNetwork(pid_t* holderA, pid_t* holderB, const std::string& linkA, const std::string& linkB,
                     const std::string& addressA, const std::string& addressB, const std::string& broadcast);
// A non-blocking UDP socket in the holder's network bound to the port on
// every address, with the socket option (SO_BROADCAST, SO_REUSEADDR) set;
// -1 when it cannot be made.
int OpenUdpInNetwork(pid_t holder, uint16_t port, int option);

// Starts the program in the holder's network with the home folder (its
// settings under "<home>/config") and its terminal output written to the
// errors file; -1 when it cannot be started. Whatever ends the check ends
// the program with it.
pid_t StartInNetwork(const std::string& executable, const std::string& home, const std::string& errors,
                     pid_t holder);
bool Running(pid_t program);
// Ends the program as the desktop would at log-out (SIGTERM, then SIGKILL
// after ten seconds); true when it ended by itself with status 0. The pid
// is -1 afterwards.
bool Stop(pid_t* program);
} // namespace luEndToEnd
