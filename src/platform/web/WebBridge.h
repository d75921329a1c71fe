// WebBridge.h: the calls between the web backend and its JavaScript library (library.js), both ways.
#pragma once

#include <cstdint>

extern "C" {

// Into the page (library.js).
void vm_web_open_canvas(int width, int height);         // sizes the canvas and starts its pointer events
void vm_web_present(const uint8_t* rgba, int width, int height);  // one frame of RGBA bytes
void vm_web_full_screen();                               // toggles full screen; from a key or click handler
int vm_web_other_tab();                                  // the game already runs in another tab of this browser
void vm_web_notice(const char* text);                    // the other tab's line, shown in place of the game
void vm_web_ended();                                     // the game ended (Exit): the page offers to play again
void vm_web_paused(int paused);                          // the page's paused sign over the canvas, on or off
int vm_web_control_focused();                            // one of the page's buttons has the keyboard focus
void vm_web_log(const char* line);                       // to the browser console
int vm_web_document_hidden();
int vm_web_store_put(const char* path, const uint8_t* data, int length);  // 0 when the storage refused it
void vm_web_store_remove(const char* path);
int vm_web_store_restore(const char* folder, const char* unkept);  // files written back below the folder, but `unkept`
int vm_web_online_config(const char* path);              // the site's online.cfg put at `path`, or no file there
void vm_web_read_only(const char* folder);               // every file below it, the folders stay writable
int vm_audio_open(int rate, int channels, int bits);     // a device id
void vm_audio_write(int id, const uint8_t* data, int length, int loops);
int vm_audio_take(int* ids, int capacity);               // devices of finished buffers, oldest first
void vm_audio_reset(int id);                             // stops the device and forgets its buffers
void vm_audio_close(int id);
// One request through the page's fetch; its answer comes back by vm_web_http_answer. 0: not started.
int vm_web_http_start(uint32_t ticket, const char* method, const char* url, const char* bearer,
                      const char* body, int length);
void vm_web_http_cancel_all();                           // every request under way abandoned, no answer

// Out of the page, into the game (WebHost.cpp).
void vm_web_stylus(int kind, int x, int y);  // kind 0 down, 1 move, 2 up, 3 a mouse hovering; x, y in screen pixels
void vm_web_page_hide();                     // the page goes away: shut down now
void vm_web_page_show(int restore);          // start again (restore: read the saves back from the storage)
void vm_web_page_hidden();                   // the page became hidden: a level under way is saved
void vm_web_wake();                          // a click or key on the page: a paused game goes on
const char* vm_web_scene();                  // the current scene's name, for the page's tests
// A request's answer (status 0: none came, `failure` says why), between two frames.
void vm_web_http_answer(uint32_t ticket, int status, const uint8_t* body, int length, const char* failure);
}
