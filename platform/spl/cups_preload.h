// Loading libcups ahead of the first print. Never seen by programs.
#pragma once

namespace pm::spl {

// Loads libcups on a thread of its own after delayMs, once in the process:
// the start does not wait for it, nor does a print that comes later. A
// print that comes sooner loads it itself, or waits for the load under way.
void LoadCupsLater(int delayMs);

}  // namespace pm::spl
