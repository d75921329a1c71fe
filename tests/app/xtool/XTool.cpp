// XTool.cpp: the desktop test's hands on the X server: close a window as its close button does,
// grab what it shows, and compare a grab with a headless screenshot.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../PngReader.h"

namespace {

struct Rgb {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows top-down
};

// Returns 1, the exit status for a command that could not be carried out; Compare returns 2 when
// it ran but the pictures disagree.
int Fail(const std::string& what)
{
    std::fprintf(stderr, "xtool: %s\n", what.c_str());
    return 1;
}

// The window manager's close: a WM_DELETE_WINDOW message, which the game takes as its window closing.
int Close(Display* x, Window w)
{
    XEvent e;
    std::memset(&e, 0, sizeof(e));
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    // Format 32 has the server treat the data as longs, which is why the atom and the time go into
    // data.l.
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window, whatever
    // events it selected.
    XSendEvent(x, w, False, NoEventMask, &e);
    // Waits until the server has handled the request, not until the window has closed.
    XSync(x, False);
    return 0;
}

// Reads the whole window into 0x00RRGGBB pixels, whatever the visual's channel layout. XGetImage
// needs the window to be mapped and its area to lie on the screen.
bool Grab(Display* x, Window w, Rgb* out)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(x, w, &a)) {
        return false;
    }
    XImage* image = XGetImage(x, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) {
        return false;
    }
    out->width = static_cast<uint32_t>(a.width);
    out->height = static_cast<uint32_t>(a.height);
    out->pixels.resize(static_cast<size_t>(a.width) * a.height);
    for (int y = 0; y < a.height; ++y) {
        for (int px = 0; px < a.width; ++px) {
            unsigned long p = XGetPixel(image, px, y);
            // Dividing by the mask scales a field to 0..255 without knowing its shift or width. An
            // eight-bit field comes back unchanged; with mask 0xF800, pixel 0x8000 gives 32768 *
            // 255 / 63488 = 131.
            uint32_t r = (p & image->red_mask) * 255 / image->red_mask;
            uint32_t g = (p & image->green_mask) * 255 / image->green_mask;
            uint32_t b = (p & image->blue_mask) * 255 / image->blue_mask;
            out->pixels[static_cast<size_t>(y) * a.width + px] = (r << 16) | (g << 8) | b;
        }
    }
    XDestroyImage(image);
    return true;
}

// Compares the three colour bytes separately and ignores the top byte. A difference of 8, one step
// of a five-bit channel, still passes: 0x80 is near 0x88 but not 0x89. This absorbs the rounding
// of windows with fewer colour bits.
bool Near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8) {
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d < -8 || d > 8) {
            return false;
        }
    }
    return true;
}

// The grab must be the screenshot scaled by a whole number: every block of scale x scale pixels one
// colour, that of the screenshot's pixel. Prints what it found.
int Compare(Display* x, Window w, const char* pngPath)
{
    PngImage shot;
    if (!ReadPng(pngPath, &shot)) {
        return Fail(std::string("cannot read ") + pngPath);
    }
    Rgb grab;
    if (!Grab(x, w, &grab)) {
        return Fail("cannot grab the window");
    }
    // Both sides must divide evenly and by the same number. Against a 240 x 320 shot, a 480 x 640
    // grab gives scale 2, while 480 x 320 fails because 2 is not 1.
    if (grab.width % shot.width != 0 || grab.width / shot.width != grab.height / shot.height ||
        grab.height % shot.height != 0) {
        std::printf("size %ux%u is no whole scale of %ux%u\n", grab.width, grab.height, shot.width, shot.height);
        return 2;
    }
    uint32_t scale = grab.width / shot.width;
    size_t differing = 0;
    size_t lit = 0;
    for (uint32_t y = 0; y < grab.height; ++y) {
        for (uint32_t px = 0; px < grab.width; ++px) {
            // Integer division maps a block back to its source pixel: at scale 2, grab columns 6
            // and 7 both read shot column 3.
            uint32_t want = shot.Pixel(px / scale, y / scale);
            uint32_t got = grab.pixels[static_cast<size_t>(y) * grab.width + px];
            differing += Near(want, got) ? 0 : 1;
            // Counts pixels that are not pure black. It does not affect the status; it is printed
            // because two black pictures would also match.
            lit += got != 0 ? 1 : 0;
        }
    }
    std::printf("scale %u, %zu of %zu pixels differ, %zu lit\n", scale, differing, grab.pixels.size(), lit);
    return differing == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        return Fail("usage: xtool close WINDOW | xtool compare WINDOW SHOT.png");
    }
    Display* x = XOpenDisplay(nullptr);
    if (!x) {
        return Fail("cannot open the display");
    }
    // Base 0 accepts the window id in decimal or as 0x hexadecimal.
    Window w = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
    std::string command = argv[1];
    int status = 1;
    if (command == "close") {
        status = Close(x, w);
    } else if (command == "compare" && argc == 4) {
        status = Compare(x, w, argv[3]);
    } else {
        status = Fail("unknown command " + command);
    }
    XCloseDisplay(x);
    return status;
}
