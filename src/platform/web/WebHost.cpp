// WebHost.cpp: the browser's host: the state folder restored and mirrored, the backends, and the game's
// run driven one turn per animation frame, ended by the page's going away.
#include <emscripten.h>
#include <sys/stat.h>

#include <string>

#include "platform/Display.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "platform/WaveOut.h"
#include "platform/Window.h"
#include "platform/web/WebBridge.h"
#include "platform/web/WebDisplay.h"
#include "platform/web/WebHost.h"
#include "platform/web/WebHttpClient.h"
#include "platform/web/WebStore.h"
#include "platform/web/WebWaveOut.h"
#include "platform/web/WebWindow.h"

namespace {

// The pack is preloaded below its folder (Data/) and made read-only; the state files the game writes
// live in a folder of their own in memory, mirrored to the browser's storage.
const char* const kPackFolder = "/pack";
const char* const kStateFolder = "/state";

WebDisplay display;
WebWaveOut audio;
WebWindow window(&audio);
WebGame game = {nullptr, nullptr, nullptr, nullptr, nullptr};
bool looping = false;

void Stop()
{
    if (looping) {
        emscripten_cancel_main_loop();
        looping = false;
    }
    game.finish();
}

void Turn()
{
    if (!game.turn()) {
        Stop();
        vm_web_ended();
    }
}

void Start()
{
    if (looping || !game.start()) {
        return;
    }
    looping = true;
    emscripten_set_main_loop(Turn, 0, 0);
}

void EchoLog(const char* line) { vm_web_log(line); }

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void vm_web_stylus(int kind, int x, int y) { window.Stylus(kind, x, y); }

// Runs inside the page's pagehide event: the shut-down saves the level under way, and the mirror has
// written it to the storage before the handler returns.
EMSCRIPTEN_KEEPALIVE void vm_web_page_hide() { Stop(); }

// Another tab may have played since this one stopped: its saves are read back before the start.
EMSCRIPTEN_KEEPALIVE void vm_web_page_show(int restore)
{
    if (restore && !looping) {
        WebStoreRestore(kStateFolder);
    }
    Start();
}

// The page became hidden: a phone may discard it without a pagehide, so the game keeps now what
// leaving would keep, and goes on when the page is shown again.
EMSCRIPTEN_KEEPALIVE void vm_web_page_hidden()
{
    if (looping && game.keep) {
        game.keep();
    }
}

// A click or key anywhere on the page brings a paused game back.
EMSCRIPTEN_KEEPALIVE void vm_web_wake() { window.Focus(true); }

EMSCRIPTEN_KEEPALIVE const char* vm_web_scene() { return game.scene ? game.scene() : ""; }
}

int WebHostRun(const WebGame& run)
{
    game = run;
    PlatSetLogEcho(EchoLog);
    vm_web_read_only(kPackFolder);
    mkdir(kStateFolder, 0700);
    mkdir((std::string(kStateFolder) + "/Data").c_str(), 0700);
    WebStoreRestore(kStateFolder);
    WebStoreMirror(kStateFolder);
    PlatSetFolders(kPackFolder, kStateFolder);
    PlatSetWindowBackend(&window);
    PlatSetDisplayBackend(&display);
    PlatSetWaveOutBackend(&audio);
    PlatSetHttpClientMaker(CreateWebHttpClient);
    Start();
    return 0;
}
