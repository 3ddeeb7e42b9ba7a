// mkdemo: writes the demo RemoteAccess installation and says what it wrote.
#include <iostream>
#include <string>
#include <vector>

#include "tools/demo/mkdemo_run.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return kestrum::demo::RunMkdemo(args, std::cout, std::cerr);
}
