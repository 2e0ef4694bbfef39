// The saver's entry point: reads the mode switch and runs exactly one mode. Every exception of
// the class library is shown in the application's standard error box; the exit code is 0.
#pragma once

int SaverMain(int argc, const char* const argv[]);
