#pragma once

#include <string>
#include <vector>

// Runs this benchmark program again with the arguments and returns what it printed on standard
// output; empty if it could not be started. The child inherits the environment, so a private
// display started before is the child's display too.
std::string RunSelf(const std::vector<std::string>& arguments);

// This program run again with the arguments, alongside the caller: the constructor returns once
// the child has printed its first line (it is ready), the destructor ends it.
class BackgroundChild {
public:
    explicit BackgroundChild(const std::vector<std::string>& arguments);
    ~BackgroundChild();
    BackgroundChild(const BackgroundChild&) = delete;
    BackgroundChild& operator=(const BackgroundChild&) = delete;

    // False if it could not be started or ended before it was ready.
    bool Ready() const { return ready_; }

private:
    int pid_ = 0;
    bool ready_ = false;
};

// Starts another program with the arguments, alongside the caller, its output and errors discarded;
// its pid, or 0 if it could not be started. The caller ends it and waits for it.
int StartProgram(const std::string& program, const std::vector<std::string>& arguments);

// The numbers a child printed, separated by white space, up to the first word that is none.
std::vector<double> Figures(const std::string& printed);

// CLOCK_MONOTONIC, which every process on the machine shares, in nanoseconds.
long long MonotonicNs();

// The middle value; the mean of the two middle values for an even count; 0 for none.
double Median(std::vector<double> values);
