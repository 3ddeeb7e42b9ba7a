// Standard output of a subcommand, written to descriptor 1 in large blocks,
// remembering why a write failed: a listing to a full disk or a closed
// descriptor must end as a failure that says so.
#pragma once

#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

namespace kestrum::app::cli {

class StandardOutput : public std::streambuf {
public:
    // Takes std::cout's place until destroyed.
    StandardOutput();
    ~StandardOutput() override;
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    // Writes what is held; errno of the first failed write, 0 when all of
    // it arrived.
    int finish();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    bool drain();
    std::vector<char> buffer_;
    std::streambuf* previous_;
    int error_ = 0;
};

}  // namespace kestrum::app::cli
