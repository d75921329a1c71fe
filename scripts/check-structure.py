#!/usr/bin/env python3
"""check-structure.py: the modules' libraries in one line and the test folders that cannot vanish.

1. Configures the tree in a scratch folder with `cmake --graphviz`, lists every vm_ library with the
   libraries it links, and fails on a cycle among the targets.
2. Fails when a source file under src/ includes a header of a folder whose library its own library
   does not reach (directly or through others); the browser's backend and program, which only the
   emscripten configure builds, are taken from web/web.cmake.
3. Configures a tiny tree over tests/TestFolders.cmake: a test folder that builds nothing (empty, or
   named after no library) must stop the configure, a proper one must not.

Usage: scripts/check-structure.py [SCRATCH]   (SCRATCH: a folder it may fill, default a temporary one)
"""
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def configure(source, build, *flags):
    return subprocess.run(["cmake", "-S", source, "-B", build, *flags], capture_output=True, text=True)


def library_graph(scratch):
    """{target: [linked targets]} for the project's own targets, from CMake's graphviz output."""
    dot = os.path.join(scratch, "graph", "deps.dot")
    os.makedirs(os.path.dirname(dot), exist_ok=True)
    run = configure(ROOT, os.path.join(scratch, "build"), "-DVM_TESTS=OFF", "-DVM_BENCH=OFF",
                    "--graphviz=" + dot)
    if run.returncode != 0:
        sys.exit("check-structure: the configure failed:\n" + run.stdout + run.stderr)
    text = open(dot).read()
    names = dict(re.findall(r'"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"', text))
    graph = {}
    for a, b in re.findall(r'"(node\d+)"\s*->\s*"(node\d+)"', text):
        graph.setdefault(names[a], []).append(names[b])
    for n in names.values():
        graph.setdefault(n, [])
    return graph


def find_cycle(graph, nodes):
    """One cycle among `nodes` as a list of names, or None."""
    state = {}
    stack = []

    def visit(n):
        state[n] = 1
        stack.append(n)
        for m in graph.get(n, []):
            if m not in nodes:
                continue
            if state.get(m) == 1:
                return stack[stack.index(m):] + [m]
            if m not in state:
                found = visit(m)
                if found:
                    return found
        stack.pop()
        state[n] = 2
        return None

    for n in sorted(nodes):
        if n not in state:
            found = visit(n)
            if found:
                return found
    return None


def reach(graph, start):
    seen = set()
    todo = [start]
    while todo:
        n = todo.pop()
        for m in graph.get(n, []):
            if m not in seen:
                seen.add(m)
                todo.append(m)
    return seen


def folder_library(folder):
    return "vm_" + folder.replace("/", "_")


def source_owners(scratch):
    """{source path below src/: target} from the configure's compile commands."""
    owners = {}
    commands = json.load(open(os.path.join(scratch, "build", "compile_commands.json")))
    for c in commands:
        target = re.search(r"CMakeFiles/([^/]+)\.dir/", c["command"])
        path = os.path.relpath(c["file"], os.path.join(ROOT, "src"))
        if target and not path.startswith(".."):
            owners[path] = target.group(1)
    return owners


def owner_of(path, graph, owners):
    """The target a file below src/ is built into (a header: its own source's, else its folder's),
    or None when this configure builds none."""
    stem = os.path.splitext(path)[0]
    if path in owners:
        return owners[path]
    if stem + ".cpp" in owners:
        return owners[stem + ".cpp"]
    if path.endswith(".cpp"):
        return None  # built by another configure (the browser's) or by none
    lib = folder_library(os.path.dirname(path))
    return lib if lib in graph else None


def providers(header, graph, owners):
    """The libraries that may provide a header: its own source's, or for a header alone every
    library built from its folder."""
    own = owner_of(header, graph, owners)
    if own and os.path.splitext(header)[0] + ".cpp" in owners:
        return {own}
    folder = os.path.dirname(header)
    libs = {t for p, t in owners.items() if os.path.dirname(p) == folder}
    return libs or ({own} if own else set())


def include_faults(graph, owners):
    faults = []
    unchecked = set()
    src = os.path.join(ROOT, "src")
    for dirpath, _, files in os.walk(src):
        for f in sorted(files):
            if not f.endswith((".cpp", ".h", ".inl")):
                continue
            path = os.path.relpath(os.path.join(dirpath, f), src)
            owner = owner_of(path, graph, owners)
            if owner is None:
                folder = os.path.dirname(path)
                unchecked.add(path if any(o.startswith(folder + "/") for o in owners) else folder + "/")
                continue
            allowed = reach(graph, owner) | {owner}
            for inc in INCLUDE.findall(open(os.path.join(dirpath, f), errors="replace").read()):
                if not os.path.exists(os.path.join(src, inc)):
                    continue  # a header beside the file or outside src/
                needed = providers(inc, graph, owners)
                if needed and not needed & allowed:
                    faults.append("%s includes %s, but %s does not link %s" %
                                  (path, inc, owner, " or ".join(sorted(needed))))
    return faults, unchecked


def check_test_folders(scratch):
    """The configure-time rule of tests/TestFolders.cmake on a tiny tree; a list of faults."""
    tree = os.path.join(scratch, "tiny")
    os.makedirs(os.path.join(tree, "tests", "good"), exist_ok=True)
    with open(os.path.join(tree, "CMakeLists.txt"), "w") as out:
        out.write("cmake_minimum_required(VERSION 3.20)\nproject(Tiny CXX)\nenable_testing()\n"
                  "find_package(GTest REQUIRED)\ninclude(GoogleTest)\n"
                  "add_library(vm_good STATIC good.cpp)\nadd_library(vm_platform_headless INTERFACE)\n"
                  "include(%s/tests/TestFolders.cmake)\nvm_test_folders(${CMAKE_SOURCE_DIR}/tests)\n" % ROOT)
    with open(os.path.join(tree, "good.cpp"), "w") as out:
        out.write("int Good() { return 1; }\n")
    with open(os.path.join(tree, "tests", "good", "GoodTest.cpp"), "w") as out:
        out.write("#include <gtest/gtest.h>\nint Good();\nTEST(Good, One) { EXPECT_EQ(Good(), 1); }\n")
    faults = []
    cases = [
        ("a proper test folder", None, None, True),
        ("an empty test folder", "empty", None, False),
        ("a test folder named after no library", "orphan", "OrphanTest.cpp", False),
    ]
    for what, folder, source, passes in cases:
        build = os.path.join(scratch, "tiny-build-%s" % (folder or "good"))
        extra = os.path.join(tree, "tests", folder) if folder else None
        if extra:
            os.makedirs(extra, exist_ok=True)
            if source:
                open(os.path.join(extra, source), "w").write("int Orphan() { return 0; }\n")
        run = configure(tree, build)
        if extra:
            subprocess.run(["rm", "-rf", extra])
        said = folder is None or ("tests/" + folder) in run.stderr
        if (run.returncode == 0) != passes or not said:
            faults.append("the configure of %s %s" % (what, "failed" if passes else "went through"))
    return faults


def add_browser_targets(graph, owners):
    """The browser's backend and program, which only the emscripten configure builds, from
    web/web.cmake's own lines: their sources and links join the graph so their includes are checked."""
    text = open(os.path.join(ROOT, "web", "web.cmake")).read()
    for name, folder, rest in re.findall(r"vm_module\((vm_\w+) (\S+)([^)]*)\)", text):
        excluded = re.findall(r"EXCLUDE ([^)]*?)(?: DEPS|$)", rest)
        skip = excluded[0].split() if excluded else []
        deps = rest.split("DEPS", 1)[1].split() if "DEPS" in rest else []
        graph[name] = deps
        for f in os.listdir(os.path.join(ROOT, "src", folder)):
            if f.endswith(".cpp") and f not in skip:
                owners[folder + "/" + f] = name
    links = re.search(r"target_link_libraries\(velmarine PRIVATE ([^)]*)\)", text)
    source = re.search(r"add_executable\(velmarine \$\{CMAKE_SOURCE_DIR\}/src/(\S+)\)", text)
    if links and source:
        graph["velmarine-web"] = links.group(1).split()
        owners[source.group(1)] = "velmarine-web"


def main():
    if len(sys.argv) > 1:
        return check(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="velmarine-structure-") as scratch:
        return check(scratch)


def check(scratch):
    graph = library_graph(scratch)
    libs = {n for n in graph if n.startswith("vm_")}
    print("libraries and what they link:")
    for lib in sorted(libs):
        print("  %-22s %s" % (lib, " ".join(sorted(graph[lib])) or "-"))
    faults = []
    cycle = find_cycle(graph, set(graph))
    if cycle:
        faults.append("a cycle: " + " -> ".join(cycle))
    owners = source_owners(scratch)
    add_browser_targets(graph, owners)
    include, unchecked = include_faults(graph, owners)
    faults += include
    if unchecked:
        print("not built by this configure, includes unchecked: " + " ".join(sorted(unchecked)))
    faults += check_test_folders(scratch)
    for f in faults:
        print("FAIL: " + f)
    if not faults:
        print("check-structure: no cycle, every include within its library's dependencies, "
              "test folders that build nothing are refused")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
