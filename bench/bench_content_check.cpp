// content-check over resource lists with one error in each entry, 20,000 and 200,000 of them: the
// time of a whole run (its output thrown away) and its peak memory, the growth from the small list
// to the large one (10 for a check in linear time), and each run against pugixml's parse of the
// same list in this process (x_pugixml). ROUNDS (3) rounds; the figures are their medians.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// One misspelt attribute in each entry.
std::string List(int entries) {
    std::string text = "<Resources>\n\t<Strings>\n";
    for (int i = 0; i < entries; ++i) text += "\t\t<string name=\"s" + std::to_string(i) + "\" vlue=\"x\"/>\n";
    return text + "\t</Strings>\n</Resources>\n";
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A whole run of content-check over the file; its seconds, or a negative number when it did not
// report the errors (exit status 1).
double CheckRun(const std::string& path) {
    std::vector<char*> argv = {const_cast<char*>(MARIVEL_CONTENT_CHECK), const_cast<char*>(path.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const bool started = posix_spawn(&pid, MARIVEL_CONTENT_CHECK, &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (!started || waitpid(pid, &status, 0) != pid) return -1.0;
    const double seconds = Seconds(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 1 ? seconds : -1.0;
}

// The quickest of ten parses: one alone is too short to stand out of a busy machine's noise.
double PugixmlParse(const std::string& text) {
    double quickest = -1.0;
    for (int i = 0; i < 10; ++i) {
        const auto start = std::chrono::steady_clock::now();
        pugi::xml_document document;
        if (!document.load_buffer(text.data(), text.size())) return -1.0;
        const double seconds = Seconds(start);
        if (quickest < 0.0 || seconds < quickest) quickest = seconds;
    }
    return quickest;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    const char* roundsText = std::getenv("ROUNDS");
    const int rounds = roundsText != nullptr && std::atoi(roundsText) > 0 ? std::atoi(roundsText) : 3;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char folder[] = "/tmp/marivel-bench-check-XXXXXX";
    if (mkdtemp(folder) == nullptr) return 1;
    const int sizes[] = {20000, 200000};
    double checkMedian[2] = {};
    for (int s = 0; s < 2; ++s) {
        const std::string text = List(sizes[s]);
        const std::string path = std::string(folder) + "/list" + std::to_string(sizes[s]) + ".xml";
        std::ofstream(path, std::ios::binary) << text;
        std::vector<double> check;
        std::vector<double> pugixml;
        // Interleaved, so that the machine's load falls on both alike.
        for (int round = 0; round < rounds; ++round) {
            check.push_back(CheckRun(path));
            pugixml.push_back(PugixmlParse(text));
        }
        std::remove(path.c_str());
        if (*std::min_element(check.begin(), check.end()) < 0.0) {
            std::printf("entries=%d error: content-check did not report the errors\n", sizes[s]);
            rmdir(folder);
            return 1;
        }
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        checkMedian[s] = Median(check);
        std::printf("entries=%d check_s=%.3f errors_per_s=%.0f pugixml_s=%.4f x_pugixml=%.0f peak_mb=%.1f\n",
                    sizes[s], checkMedian[s], sizes[s] / checkMedian[s], Median(pugixml),
                    checkMedian[s] / Median(pugixml), static_cast<double>(usage.ru_maxrss) / 1024.0);
    }
    std::printf("growth_10x_entries=%.1f (10 is linear)\n", checkMedian[1] / checkMedian[0]);
    rmdir(folder);
    return 0;
}
