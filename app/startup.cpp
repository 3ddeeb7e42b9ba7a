#include "app/startup.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "companions/node_setup.h"
#include "console/ui/message_box.h"
#include "console/ui/screen_library.h"
#include "lib/copy_file.h"
#include "lib/dated_backups.h"
#include "lib/startup_backup.h"
#include "lib/fatal.h"
#include "lib/machine.h"

namespace kestrum::app {

namespace {

const std::string kListing = "KESTRUM.$$$";

// The variables the listing holds, one line each. A value with a line end
// in it cannot be one line: a piece of it would read as a variable of its own.
std::vector<std::string> ListedVariables(const Kestrum& k) {
    std::vector<std::string> listed;
    for (const auto& entry : k.environment) {
        if (entry.find_first_of("\r\n") == std::string::npos) listed.push_back(entry);
    }
    return listed;
}

void WriteEnvironmentListing(Kestrum& k, const std::vector<std::string>& listed) {
    lib::Handle h = 0;
    lib::FileError err = 0;
    // The listing holds the whole environment, secrets included: only its
    // owner may read it, and a link planted at its name is never followed.
    k.files.FCREATETEMP(kListing, h, err);
    lib::Check(k, err);
    for (const auto& entry : listed) {
        for (char c : entry + k.CRLF) {
            k.files.FPUTCHR(h, static_cast<unsigned char>(c), err);
            lib::Check(k, err);
        }
    }
    // The close does not report the last bytes it fails to write: a full
    // working folder would leave a listing without RA in it, and the run
    // would say there is no installation instead of why.
    k.files.fflush(h, err);
    lib::Check(k, err);
    k.files.FCLOSE(h, err);
    lib::Check(k, err);
}

bool NameIsRa(const std::string& line) {
    const auto eq = line.find('=');
    return eq != std::string::npos && text::Upper(line.substr(0, eq)) == "RA";
}

// Paths are not text values: cut to 80 characters one would name another file.
std::string JoinPath(const std::string& dir, const std::string& file) {
    if (!dir.empty() && dir.back() == '\\') return dir + file;
    return dir + "\\" + file;
}

enum class FieldKind { ScreenText, Path };

// A length byte at `offset`, then that many characters (a screen text keeps
// its first 80; a path is kept whole).
std::string ReadField(Kestrum& k, lib::Handle h, std::int32_t offset, FieldKind kind) {
    lib::FileError err = 0;
    k.files.FSEEK(h, offset, 0, err);
    lib::Check(k, err);
    std::int16_t value = 0;
    k.files.FGETCHR(h, value, err);
    lib::Check(k, err);
    const int length = value & 0xFF;
    std::string field;
    for (int i = 0; i < length; ++i) {
        k.files.FGETCHR(h, value, err);
        if (kind == FieldKind::ScreenText) {
            text::AppendChar(field, value & 0xFF);
        } else if ((value & 0xFF) != 0) {
            field.push_back(static_cast<char>(value & 0xFF));
        }
    }
    return field;
}

[[noreturn]] void EndWith(Kestrum& k, const std::string& message, const std::string& reason) {
    k.con.PUTLINE(message);
    throw StartUpRefused{{reason}};
}

// "C:\RA\CONFIG.RA (/srv/bbs/c/RA/CONFIG.RA)": the DOS name and the file on
// this host it led to, whole, so the sysop sees which mapping was used.
std::string NameAndHostPath(Kestrum& k, const std::string& dosPath) {
    std::error_code ignored;
    const std::string host = k.paths.map(dosPath).hostPath;
    return dosPath + " (" + std::filesystem::absolute(host, ignored).lexically_normal().string() + ")";
}

// Without RA nothing says where the installation is: say what to set.
[[noreturn]] void EndWithoutRa(Kestrum& k) {
    k.con.PUTLINE("This program was designed for RemoteAccess Only!!!!");
    k.con.PUTLINE("RA is not set. Set it to RemoteAccess's folder as DOS names it (RA=C:\\RA)");
    EndWith(k, "and map its drive to a folder of this host (KESTRUM_DRIVE_C=/srv/bbs/c).", "no-ra");
}

// A DOS path on a drive this host has no folder for cannot be reached: say
// which variable to set rather than fail later with a bare number.
void RequireMappedDrive(Kestrum& k, const std::string& dosPath, const std::string& what) {
    const auto mapped = k.paths.map(dosPath);
    if (mapped.ok()) return;
    k.con.PUTLINE(text::Make(what + " " + dosPath + " is on drive " + mapped.unmappedDrive + ":,"));
    k.con.PUTLINE(text::Make("which has no folder on this host. Set " +
                             host::DosPaths::driveVariable(mapped.unmappedDrive) + " to the folder"));
    EndWith(k, text::Make(std::string("that holds drive ") + mapped.unmappedDrive + ": and start KESTRUM again."),
            "no-drive");
}

void WaitForAnyKey(Kestrum& k) {
    while (k.con.POLLKEY().empty()) {
    }
}

void FirstRunTest(Kestrum& k) {
    for (;;) {
        k.con.TXOPEN(1, console::TextMode::Input, "USAGE.CFG");
        if (k.con.IOERR == 0) break;
        companions::NodeSetUp(k);
    }
    k.con.TXCLOSE(1);
}

void ShowTitle(Kestrum& k) {
    k.con.MOVETO(0, 0);
    console::SHOWSCREEN(k, 0);
    k.con.SETCOLOR(15, 0);
    k.con.MOVETO(3, 30);
    k.con.PUTLINE(k.ra.sysopName);
    k.con.MOVETO(4, 30);
    k.con.PUTLINE(k.ra.bbsName);
    k.con.MOVETO(5, 30);
    k.con.PUTLINE(k.ra.version);
    k.con.MOVETO(0, 0);
}

// Every start leaves USERS.VEK as the user file stood then, or, when the
// copy fails, as it was: the sysop is told, and Restore is off for the run.
// Then the dated copy, unless KESTRUM_KEEP_BACKUPS cannot be taken: the
// sysop is told that too, and no dated copy is kept or let go this run.
void BackUpUserFile(Kestrum& k) {
    const lib::StartupBackupOutcome taken = lib::TakeStartupBackup(
        k, {[&k] { lib::StartCopyReport(k); }, [&k](const lib::CopyOutcome& copy) { lib::FinishCopyReport(k, copy); }});
    const lib::KeptBackups& keep = taken.keep;
    if (!taken.copy.ok) {
        console::ShowMessageBox(
            k, "THE BACKUP OF THE USER FILE FAILED",
            {"KESTRUM could not copy " + k.ra.usersBbs() + " to USERS.VEK:", *k.backupFailure + ".", "",
             "Changes made in this run have NO backup, and Restore is off until a backup is made "
             "at a later start. To be safe, press a key, choose Exit, mend the cause and start again."});
    }
    if (!keep.problem.empty()) {
        console::ShowMessageBox(k, "THE DATED BACKUPS ARE OFF FOR THIS RUN",
                                {keep.problem + ".", "",
                                 "No dated copy was kept in " + lib::BackupFolderHostPath(k) +
                                     " at this start, and none was removed. Set it to a number from 0 to " +
                                     std::to_string(lib::kMostKeptBackups) +
                                     " (or leave it unset for " + std::to_string(lib::kDefaultKeptBackups) +
                                     ") and start again."});
        return;
    }
    const lib::DatedCopyOutcome& dated = taken.dated;
    if (!taken.datedTried || dated.result != lib::DatedCopyOutcome::Result::Failed) return;
    console::ShowMessageBox(k, "THE DATED COPY WAS NOT KEPT",
                            {"KESTRUM could not keep this start's copy in " + lib::BackupFolderHostPath(k) + ":",
                             dated.problem + ".", "",
                             "USERS.VEK was made, and Restore works as before; no older dated copy was removed."});
}

// A device, a pipe or a folder at the user file's name would hang the
// backup or fill the disk; nothing of it can be a user base.
void RequireRegularUserFile(Kestrum& k) {
    const auto mapped = k.paths.map(k.ra.usersBbs());
    struct stat st {};
    if (::stat(mapped.hostPath.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return;
    k.con.PUTLINE(text::Make("The user file " + k.ra.usersBbs() + " is not a regular file"));
    EndWith(k, "(it is a device, a pipe or a folder). KESTRUM will not read or copy it.", "bad-user-file");
}

}  // namespace

std::string VersionText(std::uint8_t minor, std::uint8_t major) {
    return std::to_string(major) + "." + std::to_string(minor >> 4) + std::to_string(minor & 15);
}

void DerivePaths(lib::RaPaths& ra) {
    ra.sysinfoPath = JoinPath(ra.raDirectory, "SYSINFO.BBS");
    ra.useronPath = JoinPath(ra.raDirectory, "USERON.BBS");
    ra.lastcallPath = JoinPath(ra.raDirectory, "LASTCALL.BBS");
    ra.configPath = JoinPath(ra.raDirectory, "CONFIG.RA");
}

// Two KESTRUMs started in one working folder (a cron job beside the sysop)
// would write, read and delete the same listing under each other: the
// folder itself is locked while a listing lives. The step takes
// milliseconds; a holder that never lets go is waited for a few seconds,
// then gone on without.
class ListingTurn {
public:
    ListingTurn() : fd_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) return;
        for (int tries = 0; tries < 250; ++tries) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
            if (errno != EWOULDBLOCK && errno != EINTR) return;
            ::usleep(20000);
        }
    }
    ~ListingTurn() {
        if (fd_ >= 0) ::close(fd_);
    }
    ListingTurn(const ListingTurn&) = delete;
    ListingTurn& operator=(const ListingTurn&) = delete;

private:
    int fd_;
};

void DiscoverRaDirectory(Kestrum& k) {
    const ListingTurn turn;
    const std::vector<std::string> listed = ListedVariables(k);
    WriteEnvironmentListing(k, listed);
    lib::Handle h = 0;
    lib::FileError err = 0;
    k.files.FOPEN(kListing, 0, h, err);
    lib::Check(k, err);
    for (std::size_t lineNumber = 0;; ++lineNumber) {
        std::string line;
        k.files.FGETSTR(h, line, err);
        if (err == 255) {
            k.files.FCLOSE(h, err);
            k.con.DELFILE(kListing);
            k.con.BELL();
            EndWithoutRa(k);
        }
        lib::Check(k, err);
        if (NameIsRa(line)) {
            // A line read holds at most 80 characters; the path is taken
            // whole from the variable the line was written from.
            const std::string& entry = lineNumber < listed.size() ? listed[lineNumber] : line;
            k.ra.raDirectory = text::Upper(entry.substr(3));
            break;
        }
    }
    k.files.FCLOSE(h, err);
    lib::Check(k, err);
    k.con.DELFILE(kListing);
}

void ReadConfig(Kestrum& k) {
    RequireMappedDrive(k, k.ra.configPath, "The RemoteAccess set-up file");
    lib::Handle h = 0;
    lib::FileError err = 0;
    k.files.FOPEN(k.ra.configPath, 2, h, err);
    // A missing folder (3) is as much "cannot locate" as a missing file:
    // the fatal lines would blame RemoteAccess for a wrong RA.
    if (err == 2 || err == 3) {
        k.con.PUTLINE("Cannot locate CONFIG.RA. Terminating program");
        EndWith(k, NameAndHostPath(k, k.ra.configPath), "no-config");
    }
    lib::Check(k, err);

    k.ra.userBase = ReadField(k, h, 995, FieldKind::Path);
    if (k.ra.userBase.empty() || k.ra.userBase.back() != '\\') k.ra.userBase.push_back('\\');
    k.ra.bbsName = ReadField(k, h, 1258, FieldKind::ScreenText);
    k.ra.sysopName = ReadField(k, h, 1374, FieldKind::ScreenText);

    k.files.FSEEK(h, 0, 0, err);
    lib::Check(k, err);
    std::int16_t minor = 0;
    std::int16_t major = 0;
    k.files.FGETCHR(h, minor, err);
    lib::Check(k, err);
    k.files.FGETCHR(h, major, err);
    lib::Check(k, err);
    k.files.FCLOSE(h, err);
    lib::Check(k, err);
    k.ra.version = VersionText(static_cast<std::uint8_t>(minor), static_cast<std::uint8_t>(major));
}

// The variable the listing would give: the first named RA in any case,
// of those a listing can hold.
void RaDirectoryInPlace(Kestrum& k) {
    for (const auto& entry : ListedVariables(k)) {
        if (NameIsRa(entry)) {
            k.ra.raDirectory = text::Upper(entry.substr(3));
            return;
        }
    }
    k.con.BELL();
    EndWithoutRa(k);
}

void FindInstallation(Kestrum& k, const std::optional<std::string>& raDirectory, RaLookup lookup) {
    if (raDirectory) {
        k.ra.raDirectory = text::Upper(*raDirectory);  // as RA's value is
    } else if (lookup == RaLookup::InPlace) {
        RaDirectoryInPlace(k);
    } else {
        DiscoverRaDirectory(k);
    }
    DerivePaths(k.ra);
    ReadConfig(k);
    RequireMappedDrive(k, k.ra.userBase, "The user-base directory");
    RequireRegularUserFile(k);
}

void StartUp(Kestrum& k) {
    lib::CURSOROFF(k.con);
    std::int16_t cpu = 0;
    lib::GETCPU(cpu);
    k.speed = console::SpeedClass::fromProcessor(cpu);
    k.CRLF = "\r\n";
    k.con.CLEARSCR();
    FirstRunTest(k);
    k.colour = k.con.VIDEOKIND();
    FindInstallation(k);
    ShowTitle(k);
    k.highlightOf(MenuId::Main) = 0;
    WaitForAnyKey(k);
    BackUpUserFile(k);
}

}  // namespace kestrum::app
