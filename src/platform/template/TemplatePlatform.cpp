// TemplatePlatform.cpp: the stub backends' lifetime and their one line each.
#include "platform/template/TemplateBackend.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace {

TemplateWindow* window = nullptr;
TemplateDisplay* display = nullptr;
TemplateWaveOut* waveOut = nullptr;

}  // namespace

void TemplateNote(const char* method)
{
    // Wave output may be called from other threads; each line comes once, not every frame.
    static std::mutex lock;
    static std::set<std::string> said;
    std::lock_guard<std::mutex> hold(lock);
    if (said.insert(method).second) {
        std::fprintf(stderr, "velmarine: template backend: %s\n", method);
    }
}

void TemplateStartPlatform()
{
    window = new TemplateWindow;
    display = new TemplateDisplay;
    waveOut = new TemplateWaveOut;
    PlatSetWindowBackend(window);
    PlatSetDisplayBackend(display);
    PlatSetWaveOutBackend(waveOut);
}

void TemplateStopPlatform()
{
    PlatSetWaveOutBackend(nullptr);
    PlatSetDisplayBackend(nullptr);
    PlatSetWindowBackend(nullptr);
    delete waveOut;
    delete display;
    delete window;
    waveOut = nullptr;
    display = nullptr;
    window = nullptr;
}
