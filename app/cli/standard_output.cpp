/*
 * Stands in for std::cout's buffer, collecting output in one block and writing it to descriptor 1
 * when the block is full, on a flush or at finish(). Each of these goes through drain(), which
 * keeps the first error in error_ and writes nothing more after it.
 */
#include "app/cli/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kestrum::app::cli {

namespace {

constexpr std::size_t kBlock = 1 << 16;

}  // namespace

StandardOutput::StandardOutput() : buffer_(kBlock), previous_(std::cout.rdbuf(this)) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

StandardOutput::~StandardOutput() {
    finish();
    std::cout.rdbuf(previous_);
}

bool StandardOutput::drain() {
    const char* at = pbase();
    std::size_t left = static_cast<std::size_t>(pptr() - pbase());
    // After a failure nothing more is written: the listing is lost anyway,
    // and the first reason is the one to tell.
    while (left > 0 && error_ == 0) {
        const ssize_t n = ::write(1, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes nothing without failing sets no errno, so ENOSPC is recorded; a 0
            // here would read as success.
            error_ = n < 0 ? errno : ENOSPC;
            break;
        }
        at += n;
        left -= static_cast<std::size_t>(n);
    }
    // The block is emptied after a failure too, dropping what could not be written.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
}

StandardOutput::int_type StandardOutput::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    if (c != traits_type::eof()) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

// Copies in pieces that fit: 100000 characters into an empty block go as 65536, a drain, then
// 34464.
std::streamsize StandardOutput::xsputn(const char* s, std::streamsize n) {
    std::streamsize done = 0;
    while (done < n) {
        if (pptr() == epptr() && !drain()) return done;
        const auto room = static_cast<std::streamsize>(epptr() - pptr());
        const std::streamsize step = std::min(room, n - done);
        std::memcpy(pptr(), s + done, static_cast<std::size_t>(step));
        pbump(static_cast<int>(step));
        done += step;
    }
    return done;
}

int StandardOutput::sync() { return drain() ? 0 : -1; }

int StandardOutput::finish() {
    drain();
    return error_;
}

}  // namespace kestrum::app::cli
