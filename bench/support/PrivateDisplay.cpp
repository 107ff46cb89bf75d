#include "PrivateDisplay.h"

#include "ChildRun.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace {

std::string label = "offscreen (fallback: the private display was never started)";
pid_t displayServer = 0;
pid_t sessionBus = 0;

void Stop(pid_t& server) {
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        server = 0;
    }
}

// Starts `words` as a server that writes the first line of its output (where it can be reached)
// to the descriptor whose number stands for "{fd}" in its words; returns that line, or nothing (and
// no server) when it could not be started.
std::string StartServer(std::vector<std::string> words, pid_t& server) {
    int ready[2];
    if (pipe(ready) != 0) {
        return {};
    }
    std::vector<char*> argv;
    for (std::string& word : words) {
        if (const std::size_t at = word.find("{fd}"); at != std::string::npos) {
            word.replace(at, 4, std::to_string(ready[1]));
        }
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawnp(&server, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    std::string line;
    if (failed == 0) {
        char c = 0;
        while (read(ready[0], &c, 1) == 1 && c != '\n') {
            line += c;
        }
    } else {
        server = 0;
    }
    close(ready[0]);
    if (line.empty()) {
        Stop(server);
    }
    return line;
}

// Xvfb picks a free display number itself and writes it to the descriptor it is given.
std::string StartXvfb() {
    const std::string number = StartServer({"Xvfb", "-displayfd", "{fd}", "-screen", "0",
                                            "1600x1200x24", "-nolisten", "tcp", "-noreset"},
                                           displayServer);
    if (number.empty()) {
        return {};
    }
    std::atexit([] { Stop(displayServer); });
    return ":" + number;
}

// A desktop session has a session bus, which Qt's accessibility bridge connects to at start;
// without one, the D-Bus library forks to look for a bus launcher at every start of a program, a
// cost no user's start pays.
bool StartSessionBus() {
    const std::string address =
        StartServer({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}"},
                    sessionBus);
    if (address.empty()) {
        return false;
    }
    std::atexit([] { Stop(sessionBus); });
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    return true;
}

// Returns once the server has handled every request sent before on the connection, as XSync does.
void RoundTrip(xcb_connection_t* connection) {
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The pixel at (x, y) of the window as the X server holds it, 0xRRGGBB.
std::uint32_t ServerPixel(xcb_connection_t* connection, xcb_window_t window, int x, int y) {
    xcb_get_image_cookie_t cookie = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window,
                                                  std::int16_t(x), std::int16_t(y), 1, 1, ~0u);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(connection, cookie, nullptr);
    std::uint32_t pixel = 0;
    if (reply != nullptr && xcb_get_image_data_length(reply) >= 4) {
        const std::uint8_t* data = xcb_get_image_data(reply);
        pixel = std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 | std::uint32_t(data[2]) << 16;
    }
    std::free(reply);
    return pixel;
}

struct PaintSeen : QObject {
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        painted = painted || event->type() == QEvent::Paint;
        return false;
    }
};

// Qt warns on every start without a runtime folder; the children share one made for this run.
void ProvideRuntimeFolder() {
    if (std::getenv("XDG_RUNTIME_DIR") != nullptr) {
        return;
    }
    static char folder[] = "/tmp/zelmora-bench-runtime-XXXXXX";
    if (mkdtemp(folder) != nullptr) {
        setenv("XDG_RUNTIME_DIR", folder, 1);
        std::atexit([] { rmdir(folder); });
    }
}

} // namespace

void UsePrivateDisplay() {
    ProvideRuntimeFolder();
    const std::string display = StartXvfb();
    if (display.empty()) {
        label = "offscreen (fallback: Xvfb could not be started)";
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return;
    }
    label = "xcb, private Xvfb " + display +
            (StartSessionBus() ? ", private session bus" : ", no session bus");
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
}

const std::string& PlatformLabel() {
    return label;
}

void SyncWithServer() {
    if (xcb_connection_t* connection = Connection()) {
        RoundTrip(connection);
    }
}

void WaitForFrame(QWidget& window, QPoint at, QColor colour) {
    PaintSeen seen;
    window.installEventFilter(&seen);
    while (!seen.painted) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    window.removeEventFilter(&seen);
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) {
        return;
    }
    const std::uint32_t wanted = colour.rgb() & 0xFFFFFFu;
    // The paint and the flush that follows it run in one event; the pixel is read back after both.
    QCoreApplication::processEvents();
    while (ServerPixel(connection, xcb_window_t(window.winId()), at.x(), at.y()) != wanted) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
}

namespace {

constexpr long long kFrameTimeoutNs = 10'000'000'000LL;

// True while the child runs; an ended child stays a zombie until the caller waits for it.
bool Alive(pid_t child) {
    siginfo_t ended{};
    return waitid(P_PID, id_t(child), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           ended.si_pid == 0;
}

// The window of the next MapNotify of a child of the root (the root's SubstructureNotify must be
// selected); 0 when the program ends or the deadline passes first.
xcb_window_t NextMappedWindow(xcb_connection_t* connection, pid_t child, long long deadline) {
    pollfd wait{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (MonotonicNs() < deadline && Alive(child)) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const xcb_window_t window =
                mapped ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
            std::free(event);
            if (mapped) {
                return window;
            }
        }
        poll(&wait, 1, 1);
    }
    return 0;
}

} // namespace

double MsToFirstFrame(const std::string& program, const std::vector<std::string>& arguments,
                      QPoint at, QColor colour) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return -1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    // The server selects the events before the program starts.
    RoundTrip(connection);

    const long long started = MonotonicNs();
    const pid_t child = StartProgram(program, arguments);
    double ms = -1;
    if (child != 0) {
        const long long deadline = started + kFrameTimeoutNs;
        const std::uint32_t wanted = colour.rgb() & 0xFFFFFFu;
        const xcb_window_t window = NextMappedWindow(connection, child, deadline);
        const timespec pause{0, 100'000};
        while (window != 0 && MonotonicNs() < deadline && Alive(child)) {
            if (ServerPixel(connection, window, at.x(), at.y()) == wanted) {
                ms = double(MonotonicNs() - started) / 1e6;
                break;
            }
            nanosleep(&pause, nullptr);
        }
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
    }
    xcb_disconnect(connection);
    return ms;
}
