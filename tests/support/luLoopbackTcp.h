#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The socket steps the tests' small HTTP servers share.

// A TCP listener on a free port of 127.0.0.1; -1 when none could be made.
int luListenOnLoopback(int backlog, uint16_t* port);
// True when the handle has something to read within the time.
bool luWaitReadable(int handle, int milliseconds);
// Every byte, or false.
bool luSendAll(int handle, const char* data, size_t size);
// Reads a request head (up to the blank line, at most 16 KiB) while stop is
// not set; false when the peer closed first.
bool luReadHttpHead(int handle, const std::atomic<bool>& stop, std::string* request);
// Takes the listener's connections one at a time until stop is set,
// handing each to answer, which closes it.
void luServeConnections(int listener, const std::atomic<bool>& stop, const std::function<void(int)>& answer);
