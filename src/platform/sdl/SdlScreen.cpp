// SdlScreen.cpp: the window, the present into its surface (or a renderer's texture when asked), and the
// wait for the display's refresh.
#include "platform/sdl/SdlScreen.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/sdl/ScreenFit.h"

namespace {

// Our own icon: a glossy sea-blue stone on a transparent ground, drawn here rather than shipped.
SDL_Surface* MakeIcon()
{
    const int size = 32;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        return nullptr;
    }
    uint8_t* pixels = static_cast<uint8_t*>(icon->pixels);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Pixel centres are mapped to -1..1, so column 0 gives (0.5 - 16) / 16 = -0.97 and
            // column 31 gives 0.97: the circle r = 1 just fits the icon.
            float dx = (x + 0.5f - size / 2.0f) / (size / 2.0f);
            float dy = (y + 0.5f - size / 2.0f) / (size / 2.0f);
            float r = std::sqrt(dx * dx + dy * dy);
            // The highlight sits up and left of the centre and fades to nothing at a distance of 1
            // / 1.6 = 0.625.
            float glow = std::fmax(0.0f, 1.0f - std::sqrt((dx + 0.35f) * (dx + 0.35f) + (dy + 0.35f) * (dy + 0.35f)) * 1.6f);
            float depth = 1.0f - r * 0.6f;
            uint8_t* p = pixels + y * icon->pitch + x * 4;
            // Each channel's two weights add up to 255, so a full glow tends to white; at the
            // highlight's middle r is 0.49, depth 0.70, and red is 14 + 235 = 249.
            p[0] = static_cast<uint8_t>(std::fmin(255.0f, 20.0f * depth + 235.0f * glow));
            p[1] = static_cast<uint8_t>(std::fmin(255.0f, 110.0f * depth + 145.0f * glow));
            p[2] = static_cast<uint8_t>(std::fmin(255.0f, 200.0f * depth + 55.0f * glow));
            // The half-transparent ring between 0.94 and 1 softens the stone's edge; the corners
            // beyond it are clear.
            p[3] = r <= 0.94f ? 255 : (r <= 1.0f ? 128 : 0);
        }
    }
    return icon;
}

// The accelerated renderer only on request: without a graphics card it is OpenGL in software, tens of
// megabytes and a slower present than our own conversion.
bool GpuAsked()
{
    const char* value = std::getenv("VELMARINE_GPU");
    return value && std::strcmp(value, "1") == 0;
}

// Tells the pixel table how the window's surface packs its channels. Palette formats have no
// channel shifts, and pixels of other than 2 or 4 bytes are refused too; on false `out` is left as
// it was.
bool DescribeFormat(const SDL_PixelFormat* f, WindowFormat* out)
{
    if (SDL_ISPIXELFORMAT_INDEXED(f->format) || (f->BytesPerPixel != 2 && f->BytesPerPixel != 4)) {
        return false;
    }
    *out = WindowFormat{f->BytesPerPixel, f->Rshift, f->Rloss, f->Gshift, f->Gloss, f->Bshift, f->Bloss, f->Amask};
    return true;
}

}  // namespace

SdlScreen::SdlScreen()
    : window(nullptr),
      renderer(nullptr),
      texture(nullptr),
      screenWidth(0),
      screenHeight(0),
      table(),
      tableFormat(0),
      surfaceFailed(false),
      paced(false),
      refreshTicks(0),
      nextRefresh(0)
{
}

SdlScreen::~SdlScreen() { Close(); }

bool SdlScreen::Open(const char* title, int32_t width, int32_t height, int32_t scale, bool fullScreen)
{
    // Closing first lets Open be called again, and leaves the screen closed when a check below
    // fails.
    Close();
    if (width <= 0 || height <= 0) {
        return false;
    }
    SDL_Rect usable;
    // Only display 0 is measured. When its bounds are unknown, an automatic scale becomes 1 and an
    // explicit one is taken as given; `usable` is not read then.
    bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    if (scale <= 0) {
        scale = known ? DefaultScale(usable.w, usable.h, width, height) : 1;
    } else if (known && FittingScale(scale, usable.w, usable.h, width, height) < scale) {
        // A window larger than the desktop would open partly off the screen.
        int32_t fits = FittingScale(scale, usable.w, usable.h, width, height);
        std::fprintf(stderr, "velmarine: --scale %d does not fit the desktop (%d x %d); using %d\n", scale, usable.w,
                     usable.h, fits);
        scale = fits;
    }
    // Without this the window surface makes an OpenGL context just to choose its frame buffer.
    bool gpu = GpuAsked();
    if (!gpu) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale, height * scale, flags);
    if (!window) {
        std::fprintf(stderr, "velmarine: cannot create the window: %s\n", SDL_GetError());
        return false;
    }
    screenWidth = width;
    screenHeight = height;
    SDL_SetWindowMinimumSize(window, width / 2, height / 2);
    SetIcon();
    // The buffer gets its size here and keeps it until Close or the next Open, so a FrameBuffer()
    // pointer must not be held across either. Zero is black in 5-6-5.
    frame.assign(static_cast<size_t>(width) * height, 0);
    SDL_DisplayMode mode;
    // SDL reports a rate of 0 when it is unspecified; 60 then stands in, which also keeps the
    // division below from dividing by zero.
    int hz = SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    refreshTicks = SDL_GetPerformanceFrequency() / static_cast<uint64_t>(hz);
    // 0 means that no refresh is scheduled yet, so the first paced present goes out without a
    // wait.
    nextRefresh = 0;
    tableFormat = 0;
    surfaceFailed = false;
    // CreateRenderer may fail with the renderer already made; Close releases that and the window.
    if (gpu && !CreateRenderer()) {
        Close();
        return false;
    }
    return true;
}

bool SdlScreen::CreateRenderer()
{
    // SDL reads this hint when a texture is created, so it has to come before SDL_CreateTexture.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        // No graphics driver (a virtual X server, say): software drawing shows the same picture.
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        std::fprintf(stderr, "velmarine: cannot draw into the window: %s\n", SDL_GetError());
        return false;
    }
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, screenWidth, screenHeight);
    if (!texture) {
        std::fprintf(stderr, "velmarine: cannot make the screen texture: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

void SdlScreen::SetIcon()
{
    SDL_Surface* icon = MakeIcon();
    if (icon) {
        // SDL keeps its own copy of the icon, so the surface can be freed straight after.
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
}

void SdlScreen::Close()
{
    // The texture belongs to the renderer and the renderer to the window, so each goes before its
    // owner. The null pointers make a second Close harmless.
    if (texture) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    if (renderer) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (window) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    frame.clear();
    tableFormat = 0;
}

void SdlScreen::Present()
{
    // A texture exists only after CreateRenderer succeeded, so it alone selects the path. With the
    // window closed nothing happens.
    if (texture) {
        PresentToRenderer();
    } else if (window) {
        PresentToSurface();
    }
}

void SdlScreen::PresentToRenderer()
{
    int outW = 0;
    int outH = 0;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    ScreenView view = FitScreen(outW, outH, screenWidth, screenHeight);
    SDL_Rect target = {view.x, view.y, view.width, view.height};
    // The pitch is in bytes: a row of 240 pixels is 480.
    SDL_UpdateTexture(texture, nullptr, frame.data(), screenWidth * 2);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    // The copy covers only the target rectangle; this clear is what makes the bars black.
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &target);
    paced = false;  // the renderer waits for vertical sync itself
    SDL_RenderPresent(renderer);
}

void SdlScreen::PresentToSurface()
{
    // Resizing the window invalidates its surface, so it is fetched for each present and must not
    // be kept.
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    WindowFormat format;
    // The table is rebuilt only when the surface's format changes. A failure stores 0, so the next
    // present tries again.
    if (surface && surface->format->format != tableFormat) {
        tableFormat = DescribeFormat(surface->format, &format) && MakePixelTable(format, &table)
                          ? surface->format->format : 0;
    }
    if (!surface || tableFormat == 0) {
        if (!surfaceFailed) {
            std::fprintf(stderr, "velmarine: cannot draw into the window: %s\n",
                         surface ? SDL_GetPixelFormatName(surface->format->format) : SDL_GetError());
            surfaceFailed = true;
        }
        return;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return;
    }
    ScreenView view = FitScreen(surface->w, surface->h, screenWidth, screenHeight);
    ScaleFrame(frame.data(), screenWidth, screenHeight, table, static_cast<uint8_t*>(surface->pixels), surface->pitch,
               surface->w, surface->h, view);
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    // The wait comes after the conversion, so converting uses up part of the interval and the
    // finished picture goes out when the refresh is due.
    WaitForRefresh();
    SDL_UpdateWindowSurface(window);
}

void SdlScreen::WaitForRefresh()
{
    if (!paced) {
        return;
    }
    // Later presents in the same turn find this false and do not wait.
    paced = false;
    uint64_t now = SDL_GetPerformanceCounter();
    // More than a refresh late (a long frame, a pause): the next one is counted from now.
    if (nextRefresh == 0 || now > nextRefresh + refreshTicks) {
        nextRefresh = now + refreshTicks;
        return;
    }
    if (now < nextRefresh) {
        // Multiplying before dividing keeps the fraction: 5,000,000 ticks at 1,000,000,000 per
        // second give 5000 microseconds.
        uint64_t micros = (nextRefresh - now) * 1000000 / SDL_GetPerformanceFrequency();
        std::this_thread::sleep_for(std::chrono::microseconds(micros));
    }
    // Counting from the due time, not from now, keeps a late wake-up from adding up. With 16 ms
    // refreshes, one due at 100 and reached at 103 puts the next at 116, not 119.
    nextRefresh += refreshTicks;
}

void SdlScreen::ToggleFullScreen()
{
    if (window) {
        // SDL's desktop full-screen flag includes the plain full-screen bit, so either kind counts
        // as full.
        bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        // Shows the last frame at the new size without waiting for the game to draw another.
        Present();
    }
}

void SdlScreen::Raise()
{
    if (window) {
        SDL_RestoreWindow(window);
        SDL_RaiseWindow(window);
    }
}

bool SdlScreen::WindowToScreen(int32_t windowX, int32_t windowY, int32_t* x, int32_t* y) const
{
    int winW = 0;
    int winH = 0;
    int outW = 0;
    int outH = 0;
    SDL_GetWindowSize(window, &winW, &winH);
    OutputSize(&outW, &outH);
    // Zero sizes would divide by zero below; the caller gets 0, 0 and false.
    if (winW <= 0 || winH <= 0) {
        *x = 0;
        *y = 0;
        return false;
    }
    // Mouse points are window units; on a high-density display the output has more pixels.
    int32_t ox = static_cast<int32_t>(static_cast<int64_t>(windowX) * outW / winW);
    // For a window 480 units wide with 960 output pixels, point 100 becomes 200; the product is
    // 64-bit so that it cannot overflow.
    int32_t oy = static_cast<int32_t>(static_cast<int64_t>(windowY) * outH / winH);
    // The same fit as in the present paths, so a point lands on the pixel drawn under it.
    return OutputToScreen(FitScreen(outW, outH, screenWidth, screenHeight), screenWidth, screenHeight, ox, oy, x, y);
}

void SdlScreen::OutputSize(int* w, int* h) const
{
    // Must measure what the active present path draws into, or mouse points would drift from the
    // picture.
    if (renderer) {
        SDL_GetRendererOutputSize(renderer, w, h);
    } else {
        SDL_GetWindowSizeInPixels(window, w, h);
    }
}
