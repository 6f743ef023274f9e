/*
 * Runs the search tool on the arguments after the program name, inside GuardedMain.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "search_tool.h"
#include "tool_cli.h"

int main(int argc, char** argv) {
    // Static, as stdout still uses it after main returns.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    return tarvik::tools::GuardedMain("tarvik-search", 1, [&] {
        std::vector<std::string> args(argv + 1, argv + argc);
        return tarvik::RunSearchTool(args, stdin, stdout, stderr);
    });
}
