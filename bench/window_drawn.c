/* Starts a window program and times, from its start, until its top-level
 * window named CAPTION is mapped (waiting up to SECONDS), and until that
 * window shows what it shows once settled: for two seconds after the map the
 * window's pixels are read every few milliseconds, each change is kept, and
 * the first picture within 0.5% of the pixels of the last one counts as
 * drawn (a blinking caret stays under that). Prints
 * "mapped S drawn S frames N poll S", then ends the program.
 *
 * usage: window_drawn CAPTION SECONDS PROGRAM [ARGS...] */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kMaxFrames = 400 };
static const double kSettleSeconds = 2.0;

struct Frame {
    double at;
    int width, height;
    unsigned* pixels;
};

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static int hasName(Display* display, Window window, Atom name, Atom utf8, const char* caption) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* value = NULL;
    int same = 0;
    if (XGetWindowProperty(display, window, name, 0, 256, False, utf8, &type, &format, &count,
                           &after, &value) == Success &&
        value) {
        same = count == strlen(caption) && memcmp(value, caption, count) == 0;
        XFree(value);
    }
    return same;
}

static Window findWindow(Display* display, Atom name, Atom utf8, const char* caption) {
    Window root, parent, *children = NULL, found = 0;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned n = 0; n < count && !found; ++n) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[n], &attributes) &&
            attributes.map_state == IsViewable &&
            hasName(display, children[n], name, utf8, caption))
            found = children[n];
    }
    if (children) XFree(children);
    return found;
}

/* The window's pixels now, or NULL while it cannot be read. */
static unsigned* grab(Display* display, Window window, int* width, int* height) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return NULL;
    XImage* image = XGetImage(display, window, 0, 0, (unsigned)attributes.width,
                              (unsigned)attributes.height, AllPlanes, ZPixmap);
    if (!image) return NULL;
    *width = attributes.width;
    *height = attributes.height;
    unsigned* pixels = malloc(sizeof(unsigned) * (size_t)*width * (size_t)*height);
    for (int y = 0; y < *height; ++y)
        for (int x = 0; x < *width; ++x)
            pixels[(size_t)y * (size_t)*width + (size_t)x] = (unsigned)XGetPixel(image, x, y);
    XDestroyImage(image);
    return pixels;
}

static size_t differing(const struct Frame* a, const struct Frame* b) {
    if (a->width != b->width || a->height != b->height) return (size_t)-1;
    size_t count = 0;
    for (size_t n = 0; n < (size_t)a->width * (size_t)a->height; ++n)
        count += a->pixels[n] != b->pixels[n];
    return count;
}

static int ignoreErrors(Display* display, XErrorEvent* error) {
    (void)display;
    (void)error;
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: window_drawn CAPTION SECONDS PROGRAM [ARGS...]\n");
        return 2;
    }
    const char* caption = argv[1];
    const double seconds = atof(argv[2]);
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "window_drawn: no display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors); /* the window may go while it is read */
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);

    const double start = now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    Window window = 0;
    double mapped = -1;
    while (!window && now() - start < seconds) {
        window = findWindow(display, name, utf8, caption);
        if (!window) usleep(1000);
    }
    if (window) mapped = now() - start;

    static struct Frame frames[kMaxFrames];
    int count = 0, polls = 0;
    while (window && now() - start < mapped + kSettleSeconds && count < kMaxFrames) {
        struct Frame frame = {now() - start, 0, 0, NULL};
        frame.pixels = grab(display, window, &frame.width, &frame.height);
        ++polls;
        if (!frame.pixels) continue;
        if (count > 0 && differing(&frame, &frames[count - 1]) == 0) {
            free(frame.pixels);
        } else {
            frames[count++] = frame;
        }
        usleep(1000);
    }
    const double polledUntil = now() - start;
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    if (!window || count == 0) {
        fprintf(stderr, "window_drawn: no window named %s within %.1f s\n", caption, seconds);
        return 1;
    }
    const struct Frame* last = &frames[count - 1];
    const size_t allowed = (size_t)last->width * (size_t)last->height / 200;
    double drawn = last->at;
    for (int n = 0; n < count; ++n) {
        if (differing(&frames[n], last) <= allowed) {
            drawn = frames[n].at;
            break;
        }
    }
    printf("mapped %.6f drawn %.6f frames %d poll %.6f\n", mapped, drawn, count,
           (polledUntil - mapped) / (polls > 0 ? polls : 1));
    return 0;
}
