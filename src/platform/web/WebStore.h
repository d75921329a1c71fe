// WebStore.h: the state files kept in the browser's durable storage as well as in the in-memory folder.
#pragma once

// Makes `folder` (in memory) match the storage before the game reads it: the stored files written back,
// files the storage no longer has removed (the log's excepted); returns how many were written. The
// site's online.cfg (fetched by the page before the game starts) becomes Data/Online.cfg for this visit
// only: it is never stored nor read back, so a site that removes it plays offline on the next visit,
// whatever an earlier visit kept.
int WebStoreRestore(const char* folder);
// From now on every state file below `folder` that changes under its own name is copied to the
// storage at once, synchronously, so a page closed right after a save keeps it. Temporary files
// (".tmp") and the log folder are left out.
void WebStoreMirror(const char* folder);
