#include "lib/copy_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace kestrum::lib {

namespace {

bool writeAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool copyHostFile(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st {};
    mode_t mode = 0644;
    if (::stat(to.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else if (::fstat(in, &st) == 0) {
        mode = st.st_mode & 0777;
    }
    const std::string temp = to + ".kestrum-new";
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (out < 0) {
        ::close(in);
        return false;
    }
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    for (;;) {
        const ssize_t r = ::read(in, buffer.data(), buffer.size());
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            ok = false;
            break;
        }
        if (r == 0) break;
        if (!writeAll(out, buffer.data(), static_cast<std::size_t>(r))) {
            ok = false;
            break;
        }
    }
    ::close(in);
    if (ok) ok = ::fsync(out) == 0;
    if (::close(out) != 0) ok = false;
    if (ok) ok = ::rename(temp.c_str(), to.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace

bool CopyFile(Kestrum& k, const std::string& source, const std::string& target) {
    const auto from = k.paths.map(source);
    const auto to = k.paths.map(target);
    const bool ok = from.ok() && to.ok() && copyHostFile(from.hostPath, to.hostPath);
    k.backend.trace("COPY " + source + " " + target + (ok ? " ok" : " failed"));
    return ok;
}

void CopyWithConsoleReport(Kestrum& k, const std::string& source, const std::string& target) {
    k.con.MOVETO(0, 0);
    k.con.SETCOLOR(0, 0);
    k.con.PUTLINE(" ");
    const bool ok = CopyFile(k, source, target);
    k.con.TTYLINE(ok ? "        1 file(s) copied." : "        0 file(s) copied.");
}

}  // namespace kestrum::lib
