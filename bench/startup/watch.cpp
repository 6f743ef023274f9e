// Starts a program on the current (virtual) display and watches the screen:
// its first page is the first grab within 0.5 % of the picture it settles on,
// its memory that of its whole process tree at that grab (proportional set
// sizes, so a page shared inside the tree counts once). Works for any program,
// ours or a peer's.
//   tarvik-startup-watch NAME [--settle MS] [--limit S] -- COMMAND ARGS...
// prints "NAME ms=... mem_kib=... grabs=..." or "NAME FAILED ..." (status 1).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <dirent.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "first_page.h"

namespace {

using Clock = std::chrono::steady_clock;

// A change of more than this share starts the settling time anew; smaller
// ones (a blinking caret) do not.
constexpr double kSignificantChange = 0.002;
// Grabbing costs the display server and us CPU that the watched program
// would use; this pause keeps that small.
constexpr auto kGrabPause = std::chrono::milliseconds(15);

long PssKiB(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Pss:", 0) == 0) return std::atol(line.c_str() + 4);
    return 0;
}

// The process and all its descendants.
std::vector<int> Tree(int root) {
    std::multimap<int, int> children;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* e = readdir(proc)) {
            const int pid = std::atoi(e->d_name);
            if (pid <= 0) continue;
            std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
            std::string s((std::istreambuf_iterator<char>(stat)), {});
            const size_t close = s.rfind(')');
            char state = 0;
            int ppid = 0;
            if (close != std::string::npos &&
                std::sscanf(s.c_str() + close + 1, " %c %d", &state, &ppid) == 2)
                children.emplace(ppid, pid);
        }
        closedir(proc);
    }
    std::vector<int> tree{root};
    for (size_t i = 0; i < tree.size(); ++i) {
        auto [from, to] = children.equal_range(tree[i]);
        for (auto it = from; it != to; ++it) tree.push_back(it->second);
    }
    return tree;
}

long TreeKiB(int root) {
    long total = 0;
    for (int pid : Tree(root)) total += PssKiB(pid);
    return total;
}

class ScreenGrabber {
  public:
    explicit ScreenGrabber(Display* display) : display_(display) {
        const int screen = DefaultScreen(display);
        root_ = RootWindow(display, screen);
        width_ = DisplayWidth(display, screen);
        height_ = DisplayHeight(display, screen);
        if (XShmQueryExtension(display)) {
            image_ = XShmCreateImage(display, DefaultVisual(display, screen),
                                     DefaultDepth(display, screen), ZPixmap, nullptr, &shm_, width_,
                                     height_);
            if (image_) {
                shm_.shmid =
                    shmget(IPC_PRIVATE, image_->bytes_per_line * image_->height, IPC_CREAT | 0600);
                shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
                shm_.readOnly = False;
                if (!XShmAttach(display, &shm_)) {
                    XDestroyImage(image_);
                    image_ = nullptr;
                }
                shmctl(shm_.shmid, IPC_RMID, nullptr);
            }
        }
    }
    ~ScreenGrabber() {
        if (image_) {
            XShmDetach(display_, &shm_);
            XDestroyImage(image_);
            shmdt(shm_.shmaddr);
        }
    }

    bool Grab(std::vector<uint32_t>& pixels) {
        pixels.resize(static_cast<size_t>(width_) * height_);
        if (image_) {
            if (!XShmGetImage(display_, root_, image_, 0, 0, AllPlanes)) return false;
            Copy(image_, pixels);
            return true;
        }
        XImage* image = XGetImage(display_, root_, 0, 0, width_, height_, AllPlanes, ZPixmap);
        if (!image) return false;
        Copy(image, pixels);
        XDestroyImage(image);
        return true;
    }

  private:
    void Copy(XImage* image, std::vector<uint32_t>& pixels) const {
        for (int y = 0; y < height_; ++y)
            std::memcpy(&pixels[static_cast<size_t>(y) * width_],
                        image->data + static_cast<size_t>(y) * image->bytes_per_line,
                        static_cast<size_t>(width_) * 4);
    }

    Display* display_;
    Window root_;
    int width_, height_;
    XImage* image_ = nullptr;
    XShmSegmentInfo shm_{};
};

void WritePicture(const std::string& folder, const std::string& name, size_t n, size_t width,
                  const bench::Grab& grab) {
    char file[64];
    std::snprintf(file, sizeof file, "-%02zu-%06.0fms.ppm", n, grab.ms);
    std::ofstream out(folder + "/" + name + file, std::ios::binary);
    const size_t height = grab.pixels.size() / width;
    out << "P6\n" << width << " " << height << "\n255\n";
    for (uint32_t p : grab.pixels) {
        const char rgb[3] = {char(p >> 16), char(p >> 8), char(p)};
        out.write(rgb, 3);
    }
}

void Stop(pid_t child) {
    kill(-child, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(-child, SIGKILL);
    waitpid(child, nullptr, WNOHANG);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s NAME [--settle MS] [--limit S] -- COMMAND ARGS...\n",
                     argv[0]);
        return 2;
    }
    const std::string name = argv[1];
    double settleMs = 3000;
    int limitS = 60, i = 2;
    std::string dump;  // a folder to keep every grab in, to look at
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (!std::strcmp(argv[i], "--dump") && i + 1 < argc) dump = argv[++i];
        if (!std::strcmp(argv[i], "--settle") && i + 1 < argc) settleMs = std::atof(argv[++i]);
        if (!std::strcmp(argv[i], "--limit") && i + 1 < argc) limitS = std::atoi(argv[++i]);
    }
    if (i + 1 >= argc) return 2;
    char** command = argv + i + 1;
    Display* display = XOpenDisplay(nullptr);
    if (!display || DefaultDepth(display, DefaultScreen(display)) < 24) {
        std::fprintf(stderr, "%s FAILED: no display of 24 bits\n", name.c_str());
        return 1;
    }
    ScreenGrabber screen(display);
    std::vector<bench::Grab> grabs;
    grabs.push_back({});
    if (!screen.Grab(grabs.back().pixels)) return 1;  // the empty screen before the start

    const auto t0 = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        execvp(command[0], command);
        std::_Exit(127);
    }
    setpgid(child, child);
    auto since = [t0] {
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    std::vector<uint32_t> now;
    size_t anchor = 0;
    double lastChangeMs = 0;
    bool failed = false;
    std::string why;
    for (;;) {
        std::this_thread::sleep_for(kGrabPause);
        const double ms = since();
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            failed = true;
            why = "the program ended before its page settled";
            break;
        }
        if (ms > limitS * 1000.0) {
            failed = true;
            why = "no settled picture within " + std::to_string(limitS) + " s";
            break;
        }
        if (!screen.Grab(now)) continue;
        if (now != grabs.back().pixels) {
            grabs.push_back({ms, now, TreeKiB(child)});
            if (bench::DifferentShare(now, grabs[anchor].pixels) > kSignificantChange) {
                anchor = grabs.size() - 1;
                lastChangeMs = ms;
            }
        }
        // Quiet for half as long again as the picture took to get there (a
        // loaded machine slows the page after the window's chrome too), and
        // at least the settling time.
        if (anchor > 0 && ms - lastChangeMs >= std::max(settleMs, 1.5 * lastChangeMs)) break;
    }
    Stop(child);
    if (failed) {
        std::printf("%s FAILED: %s\n", name.c_str(), why.c_str());
        return 1;
    }
    const size_t first = *bench::FirstSettledGrab(grabs);
    if (first == 0) {
        std::printf("%s FAILED: the program showed nothing\n", name.c_str());
        return 1;
    }
    for (size_t g = 0; !dump.empty() && g < grabs.size(); ++g)
        WritePicture(dump, name, g, DisplayWidth(display, DefaultScreen(display)), grabs[g]);
    std::printf("%s ms=%.1f mem_kib=%ld grabs=%zu\n", name.c_str(), grabs[first].ms,
                grabs[first].memoryKiB, grabs.size());
    return 0;
}
