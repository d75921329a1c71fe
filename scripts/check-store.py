#!/usr/bin/env python3
"""check-store.py ROOT SOURCE: the store metadata of the package unpacked in ROOT (metainfo, desktop
entry, icons) against what software centres show of the best-kept games; the screenshots the metainfo
names must be SOURCE's committed docs/ pictures at their stated size. Prints each fault, status 1."""
import struct
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

APP = "io.github.velmarine.velmarine"
SHOTS_URL = "https://raw.githubusercontent.com/velmarine/velmarine/v{version}/docs/"


def png_size(path):
    head = path.read_bytes()[:24]
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def check_metainfo(root, source, faults):
    meta = ET.parse(root / f"usr/share/metainfo/{APP}.metainfo.xml").getroot()
    summary = meta.findtext("summary", "")
    if not summary or len(summary) > 35:
        faults.append(f"summary of {len(summary)} characters (at most 35): '{summary}'")
    urls = {u.get("type") for u in meta.findall("url")}
    for kind in ("homepage", "bugtracker", "vcs-browser"):
        if kind not in urls:
            faults.append(f"no <url type=\"{kind}\">")
    controls = {c.text for c in meta.findall("supports/control")}
    for control in ("pointing", "keyboard", "touch", "gamepad"):
        if control not in controls:
            faults.append(f"<supports> lacks <control>{control}</control>")
    attributes = meta.findall("content_rating/content_attribute")
    if len(attributes) < 27 or any(a.text not in ("none", "mild", "moderate", "intense") for a in attributes):
        faults.append(f"the content rating is not written out ({len(attributes)} of the 27 OARS 1.1 attributes)")
    releases = meta.findall("releases/release")
    if not releases:
        faults.append("no release")
    for release in releases:
        if release.find("description") is None:
            faults.append(f"release {release.get('version')} has no notes")
    shots = meta.findall("screenshots/screenshot")
    if not shots or sum(s.get("type") == "default" for s in shots) != 1:
        faults.append("the screenshots need exactly one default")
    prefix = SHOTS_URL.format(version=releases[0].get("version") if releases else "?")
    for shot in shots:
        if not shot.findtext("caption", "").strip():
            faults.append("a screenshot without a caption")
        image = shot.find("image")
        url = image.text if image is not None else ""
        if not url.startswith(prefix):
            faults.append(f"screenshot {url} is not a committed docs/ picture at the release's tag")
            continue
        picture = source / "docs" / url[len(prefix):]
        size = png_size(picture) if picture.is_file() else None
        if size != (int(image.get("width", 0)), int(image.get("height", 0))):
            faults.append(f"screenshot {picture}: {size or 'missing'}, the metainfo says "
                          f"{image.get('width')}x{image.get('height')}")


def check_desktop(root, faults):
    entry = {}
    for line in (root / f"usr/share/applications/{APP}.desktop").read_text().splitlines():
        key, _, value = line.partition("=")
        entry[key] = value
    if len([k for k in entry.get("Keywords", "").split(";") if k]) < 3:
        faults.append("the desktop entry has fewer than three Keywords")
    if entry.get("SingleMainWindow") != "true":
        faults.append("the desktop entry lacks SingleMainWindow=true")
    svg = root / f"usr/share/icons/hicolor/scalable/apps/{APP}.svg"
    if not svg.is_file() or b"<svg" not in svg.read_bytes()[:400]:
        faults.append(f"no scalable icon {svg.relative_to(root)}")


def main():
    root, source = Path(sys.argv[1]), Path(sys.argv[2])
    faults = []
    check_metainfo(root, source, faults)
    check_desktop(root, faults)
    for fault in faults:
        print(f"check-store: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
