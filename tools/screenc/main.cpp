// screenc: compiles the screen sources into the screen library file.

#include <iostream>
#include <string>
#include <vector>

#include "tools/screenc/command_line.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return kestrum::screenc::RunScreenc(args, std::cerr);
}
