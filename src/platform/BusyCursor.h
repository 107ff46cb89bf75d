#pragma once

// The busy cursor over every window of the program for as long as the object lives; nothing
// without a GUI application (a benchmark or a fuzz target that loads pictures).
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool shown_ = false;
};
