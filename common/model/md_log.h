// A small log of the model description's loader: statements the compiler
// dropped (with their line numbers) and cache files it refused. Lines are kept
// per process so that tests can read them; with VORN_MDLOG set in the
// environment they are also written to stderr.
#pragma once

#include <string>
#include <vector>

void MdLog(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::vector<std::string> MdLogLines();
void MdLogClear();
