// The game killed inside its saves, at every file operation: each pass buys neons in the shop,
// leaves the shop and the aquarium and ends, held at each file operation of its saves and killed
// right after the one before (testing_support::RunKillRounds), then each kill started again
// (PASSES passes, with the purchases at other frames each, 3 unless set). Counted: the rounds whose
// next start lost a save completed before the kill ("lost", must be 0), whose money and neons
// disagree ("disagreeing", must be 0), that died inside a save ("in_save": a new text was left
// beside the profile), whose next start found neons ("bought") and the time a round takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/AnchorRun.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SaveKillRound.h"

namespace {

void WriteText(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

int Passes() {
    const char* text = std::getenv("PASSES");
    return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : 3;
}

void KillInsideSaves(benchmark::State& state) {
    const int START_MONEY = 100000;
    const std::string root = anchor_run::TempFolder();
    const std::string game = root + "data/";
    std::filesystem::copy(MARIVEL_SOURCE_DIR "/data", game, std::filesystem::copy_options::recursive);
    const std::string profile = testing_support::ProfileFolder(root);
    const std::vector<std::string> restart = {"--fixed-step", "20", "--frames", "3"};
    for (auto _ : state) {
        int rounds = 0;
        int lost = 0;
        int disagreeing = 0;
        int inSave = 0;
        int failed = 0;
        int bought = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int pass = 0; pass < Passes(); ++pass) {
            const int first = 150 + 4 * pass;
            WriteText(root + "events.txt",
                      testing_support::NeonBuyingEvents({first, first + 12, first + 24, first + 36, first + 48}, 230));
            const std::vector<std::string> args = {"--fixed-step", "20", "--seed", "5", "--frames", "280",
                                                   "--events", root + "events.txt"};
            std::filesystem::remove_all(profile);
            std::filesystem::create_directories(profile);
            WriteText(profile + "Storage.xml", testing_support::NeonBuyerProfile(std::to_string(START_MONEY)));
            const int held = testing_support::RunKillRounds(game, root, args, restart, [&](const testing_support::KillRound& r) {
                if (!r.problem.empty() || r.restartExit != 0 || r.restartLogged || !r.after.read) ++failed;
                if (r.after.neons < r.lastSaved.neons) ++lost;
                if (r.after.money + testing_support::NEON_PRICE * r.after.neons != START_MONEY ||
                    r.after.neons != r.after.fishInTank) {
                    ++disagreeing;
                }
                if (r.killedInSave) ++inSave;
                if (r.after.neons > 0) ++bought;
            });
            if (held == 0) ++failed;
            rounds += held;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(rounds > 0 ? seconds / rounds : seconds);
        state.counters["rounds"] = rounds;
        state.counters["lost"] = lost;
        state.counters["disagreeing"] = disagreeing;
        state.counters["failed"] = failed;
        state.counters["in_save"] = inSave;
        state.counters["bought"] = bought;
        if (lost + disagreeing + failed > 0) state.SkipWithError("a round lost or broke the profile");
    }
    std::filesystem::remove_all(root);
}

}  // namespace

BENCHMARK(KillInsideSaves)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
