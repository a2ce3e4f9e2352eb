#pragma once
namespace lr {
/// The `lanerush` command line; returns the process exit status.
int runCommandLine(int argc, char** argv);
} // namespace lr
