/*
 * Runs child processes for the benchmarks and works out figures from printed text and measured
 * values. Copies of this program are started with standard output on a pipe, which is read either
 * to its end or up to the first newline; another program runs with its output discarded. Both ways
 * share one spawn helper, where pid 0 means that no child was started, so there is nothing to
 * signal or wait for.
 */
#include "ChildRun.h"

#include <algorithm>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Starts the program with the arguments and the file actions; its pid, or 0 if it could not be
// started.
pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments,
            const posix_spawn_file_actions_t& actions) {
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers are taken once `words` is complete: growing it could move the strings and leave
    // them dangling.
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        return 0;
    }
    return child;
}

// Starts this program with the arguments, its standard output into a pipe whose reading end is
// returned in `output`; the child's pid, or 0 if it could not be started.
pid_t SpawnSelf(const std::vector<std::string>& arguments, int& output) {
    int out[2];
    if (pipe(out) != 0) {
        return 0;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const pid_t child = Spawn("/proc/self/exe", arguments, actions);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy open the reader would never see the end of the output, even after the child
    // had exited.
    close(out[1]);
    if (child == 0) {
        close(out[0]);
        return 0;
    }
    output = out[0];
    return child;
}

} // namespace

std::string RunSelf(const std::vector<std::string>& arguments) {
    int output = -1;
    const pid_t child = SpawnSelf(arguments, output);
    std::string printed;
    if (child == 0) {
        return printed;
    }
    char buffer[4096];
    ssize_t got = 0;
    // Read to the end before waiting: a child blocked on a full pipe would never exit.
    while ((got = read(output, buffer, sizeof buffer)) > 0) {
        printed.append(buffer, std::size_t(got));
    }
    close(output);
    waitpid(child, nullptr, 0);
    return printed;
}

BackgroundChild::BackgroundChild(const std::vector<std::string>& arguments) {
    int output = -1;
    pid_ = SpawnSelf(arguments, output);
    if (pid_ == 0) {
        return;
    }
    char c = 0;
    // End of output before a newline leaves ready_ false; pid_ stays set, so the destructor still
    // waits for the child.
    while (read(output, &c, 1) == 1) {
        if (c == '\n') {
            ready_ = true;
            break;
        }
    }
    close(output);
}

BackgroundChild::~BackgroundChild() {
    // kill with pid 0 would signal the caller's whole process group.
    if (pid_ != 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

int StartProgram(const std::string& program, const std::vector<std::string>& arguments) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const pid_t child = Spawn(program, arguments, actions);
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

std::vector<double> Figures(const std::string& printed) {
    std::vector<double> figures;
    std::istringstream words(printed);
    double figure = 0;
    while (words >> figure) {
        figures.push_back(figure);
    }
    return figures;
}

long long MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    const std::size_t middle = values.size() / 2;
    // This leaves nothing larger before `middle`, so the lower middle value is the maximum of that
    // part: 4, 1, 3, 2 gives upper 3 and lower 2, so 2.5.
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(middle), values.end());
    const double upper = values[middle];
    if (values.size() % 2 == 1) {
        return upper;
    }
    return (*std::max_element(values.begin(), values.begin() + std::ptrdiff_t(middle)) + upper) / 2;
}
