// The command-line search: runs queries exactly as the search dialog's search
// action does and prints messages, hits and result codes.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tarvik {

// Runs the tool with its arguments (without the program name); output goes to
// out, usage errors to err. Returns the exit status.
int RunSearchTool(const std::vector<std::string>& args, std::FILE* in, std::FILE* out,
                  std::FILE* err);

}  // namespace tarvik
