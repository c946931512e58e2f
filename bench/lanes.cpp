// The lanes zykgen-cli draws its characters with, for bench/cli.sh.
//   zykgen-lanes          prints the lanes the program picks on this processor
//   zykgen-lanes --time   times (processor time) the draw of 64 million characters (kind 1) with
//                         every lane width the processor has, against the plain
//                         draw: once from blocks already made (the lanes alone)
//                         and once from the system's blocks (ChaCha20 included)
#include "bulk_random_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

using zykgen::BulkRandomSource;
using Lanes = BulkRandomSource::Lanes;

namespace {

constexpr std::size_t kCharacters = 64'000'000;
constexpr std::size_t kPiece = 61'680; // what zykgen-cli draws per chunk for 16 characters
constexpr int kRounds = 5;

double medianMilliseconds(Lanes lanes, const BulkRandomSource::BlockFiller &filler)
{
    std::vector<double> times;
    std::string out(kPiece, '\0');
    for (int round = 0; round < kRounds; ++round) {
        BulkRandomSource random(filler, lanes);
        random.prepare();
        // processor time: what others running on the machine take is not ours
        const std::clock_t start = std::clock();
        for (std::size_t done = 0; done < kCharacters; done += kPiece)
            random.drawCharacters(zykgen::PasswordKind::LettersAndDigits, out);
        times.push_back(1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--time") != 0) {
        std::printf("%s\n", BulkRandomSource::name(BulkRandomSource(BulkRandomSource::fillFromSystem).lanes()));
        return 0;
    }
    std::vector<std::uint32_t> made(BulkRandomSource::kBlockWords);
    BulkRandomSource::fillFromSystem(made);
    const BulkRandomSource::BlockFiller fromMade = [&made](std::span<std::uint32_t> block) {
        std::copy(made.begin(), made.end(), block.begin());
    };
    const struct {
        const char *name;
        BulkRandomSource::BlockFiller filler;
    } sources[] = {{"blocks made before", fromMade}, {"system blocks", BulkRandomSource::fillFromSystem}};
    for (const auto &source : sources) {
        std::printf("%zu million characters, kind 1, from %s (median of %d):\n", kCharacters / 1'000'000, source.name,
                    kRounds);
        const double plain = medianMilliseconds(Lanes::None, source.filler);
        for (Lanes lanes : {Lanes::None, Lanes::Sse2, Lanes::Avx2, Lanes::Avx512}) {
            if (!BulkRandomSource::canRun(lanes)) {
                std::printf("  %-8s not on this processor\n", BulkRandomSource::name(lanes));
                continue;
            }
            const double ms = lanes == Lanes::None ? plain : medianMilliseconds(lanes, source.filler);
            std::printf("  %-8s %8.1f ms  %5.2f x the plain time\n", BulkRandomSource::name(lanes), ms, ms / plain);
        }
    }
    return 0;
}
