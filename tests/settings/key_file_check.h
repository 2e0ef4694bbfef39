// What must hold for any bytes found in a key file, whatever they are: reading them never fails,
// writing the file back loses no value, and a value set in it reads back exactly while every other
// value stays as it was. Shared by the fuzz target and the test that replays its findings.
#pragma once

#include <string>
#include <string_view>

// Empty when everything holds; otherwise what went wrong.
std::string CheckKeyFile(std::string_view bytes);
