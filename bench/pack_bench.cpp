// A pack as a whole program: `kestrum pack` of 65,535 users, a tenth of
// them deleted, with LASTREAD.BBS, USERSXI.BBS, two Squish and two JAM
// areas, set against one `cp` of every file it rewrites, timed beside it.
#include <benchmark/benchmark.h>

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/program_runs.h"
#include "tools/demo/installation.h"

namespace kestrum::bench {
namespace {

namespace fs = std::filesystem;

constexpr double kCpLimit = 3.0;
constexpr double kPeakLimitMb = 40;

struct PackSite {
    testkit::Site site;
    std::vector<std::string> files;  // every file the pack rewrites
    std::string jamDir;
    std::string pristine;            // their bytes before the first pack
    long kept = 0;
};

PackSite& Installation() {
    static PackSite* made = [] {
        auto* p = new PackSite;
        demo::InstallationOptions options;
        options.userCount = static_cast<std::size_t>(kLargeUserBase);
        options.deletedPercent = 10;
        options.messageAreas = true;
        options.usageCfgDir = p->site.work;
        const demo::InstallationPaths paths = demo::WriteInstallation(p->site.drive, options);
        const demo::MessageAreaPaths& areas = *paths.messageAreas;
        p->files = {paths.usersBbs, paths.usersIdx, areas.lastRead, areas.extensions};
        for (const fs::path& f : areas.squish) p->files.push_back(f);
        for (const fs::path& f : areas.jam) p->files.push_back(f);
        p->jamDir = areas.jamDir;
        p->pristine = p->site.root / "pristine";
        fs::create_directories(p->pristine);
        for (std::size_t n = 0; n < p->files.size(); ++n) {
            fs::copy_file(p->files[n], p->pristine + "/" + std::to_string(n), fs::copy_options::overwrite_existing);
        }
        for (const demo::UserFixture& u : paths.users.users) p->kept += (u.attributes1 & demo::Attr1::deleted) ? 0 : 1;
        return p;
    }();
    return *made;
}

// Every file as before the first pack, and no pack set or journal of an
// earlier run to rotate.
void PutBack(PackSite& p) {
    for (std::size_t n = 0; n < p.files.size(); ++n) RestoreFile(p.pristine + "/" + std::to_string(n), p.files[n]);
    fs::remove_all(fs::path(p.site.userDir) / "BACKUPS");
    fs::remove(fs::path(p.site.userDir) / "KESTRUM.LOG");
    RunCommand({"sync"});
}

void BM_Pack(benchmark::State& state) {
    std::vector<double> packs;
    std::vector<double> floors;
    long peakKb = -1;
    try {
        PackSite& p = Installation();
        const std::string scratch = p.site.root / "cp-floor";
        for (auto _ : state) {
            PutBack(p);
            const MeasuredRun run = MeasureCommand(p.site, {"pack", "--yes", "--areas", p.jamDir});
            if (fs::file_size(p.files[0]) != static_cast<std::uintmax_t>(p.kept) * 1016) {
                throw std::runtime_error("the pack left " + std::to_string(fs::file_size(p.files[0])) +
                                         " bytes of USERS.BBS: " + run.run.stderrText);
            }
            packs.push_back(run.seconds);
            peakKb = std::max(peakKb, run.peakKb);
            fs::remove_all(scratch);
            fs::create_directories(scratch);
            std::vector<std::string> cp{"cp"};
            cp.insert(cp.end(), p.files.begin(), p.files.end());
            cp.push_back(scratch + "/");
            // The JAM areas' names differ from the Squish ones', so one
            // folder holds every copy.
            floors.push_back(MedianSeconds([&] { RunCommand(cp); }, 1));
            state.SetIterationTime(run.seconds);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const double ratio = Median(packs) / Median(floors);
    state.counters["ratio"] = ratio;
    state.counters["cp_s"] = Median(floors);
    std::string label = RatioLabel(ratio, "cp", kCpLimit);
    if (peakKb >= 0) label += "; " + PeakMemoryLabel(static_cast<double>(peakKb) / 1024, kPeakLimitMb);
    state.SetLabel(label);
}
BENCHMARK(BM_Pack)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestrum::bench
