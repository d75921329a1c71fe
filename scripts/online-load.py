#!/usr/bin/env python3
"""online-load.py: the game's online scores under SIGKILL, and which thread touches the network.

  scripts/online-load.py BUILD [--levels N] [--seed S]

1. N headless games, one after another, on one state folder with "Data/Online.cfg" pointing at a
   velmarine-scores on a free loopback port (its clock ahead, so a level need not be waited out);
   each plays a scripted level and is killed with SIGKILL at a random moment (some finish first).
   After each kill the outbox is read: every level ever seen there, and every level the game logged
   as finished, must at the end be on the server exactly once, after one last run that empties the
   outbox. The server's access log says how often a level was sent again after a kill.
2. The window game (SDL's dummy video driver) for a few seconds against an unreachable, a silent
   and a slow service under strace -f: no network system call on the frame thread (the process's
   first thread), only on the client's.
"""
import argparse, base64, os, random, re, shutil, signal, socket, sqlite3, subprocess, sys, tempfile, threading, time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def as_user(cmd):
    if os.getuid() == 0:
        import pwd
        nobody = pwd.getpwnam("nobody")
        return ["setpriv", "--reuid=%d" % nobody.pw_uid, "--regid=%d" % nobody.pw_gid, "--clear-groups"] + cmd
    return cmd


def start_server(build, work, port, offset):
    conf = os.path.join(work, "store", "scores-%d.conf" % offset)
    with open(conf, "w") as f:
        f.write("port = %d\ndatabase = sqlite\nsqlite_path = %s/store/scores.db\nclock_offset_seconds = %d\n"
                "access_log = %s/store/access-%d.log\n" % (port, work, offset, work, offset))
    log = open(os.path.join(work, "store", "server.log"), "ab")
    p = subprocess.Popen(as_user([os.path.join(build, "velmarine-scores"), "--config", conf]),
                         cwd=os.path.join(work, "store"), stdout=log, stderr=log)
    for _ in range(200):
        try:
            socket.create_connection(("127.0.0.1", port), 0.2).close()
            return p
        except OSError:
            time.sleep(0.05)
    sys.exit("the server did not start: " + open(os.path.join(work, "store", "server.log")).read())


class Proxy(threading.Thread):
    """Sends the scores to a second server on the same store whose clock is past the level, and
    everything else to the first: a level is then accepted at once, without waiting out its 303 s."""

    def __init__(self, stages_port, scores_port):
        super().__init__(daemon=True)
        import http.server, urllib.request, urllib.error

        class Handler(http.server.BaseHTTPRequestHandler):
            def forward(self):
                port = scores_port if self.path.startswith("/v1/scores") else stages_port
                body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
                req = urllib.request.Request("http://127.0.0.1:%d%s" % (port, self.path), data=body,
                                             method=self.command, headers={k: v for k, v in self.headers.items()
                                                                           if k.lower() in ("authorization", "content-type")})
                try:
                    r = urllib.request.urlopen(req, timeout=10)
                    status, data = r.status, r.read()
                except urllib.error.HTTPError as e:
                    status, data = e.code, e.read()
                except OSError:
                    status, data = 502, b""
                try:
                    self.send_response(status)
                    self.send_header("Content-Length", str(len(data)))
                    self.end_headers()
                    self.wfile.write(data)
                except OSError:
                    pass  # the game was killed while it waited

            do_GET = do_POST = do_PATCH = forward

            def log_message(self, *a):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.server.server_address[1]

    def run(self):
        self.server.serve_forever()


def stage_of(b64):
    data = base64.b64decode(b64)
    n = data[7]  # the stage id's length (below 128: one byte)
    return data[8:8 + n].decode()


def outbox_stages(folder):
    try:
        lines = open(os.path.join(folder, "Data", "OnlineOutbox.dat")).read().splitlines()[1:]
    except OSError:
        return set()
    return {stage_of(l.split(" ", 1)[1]) for l in lines if " " in l}


def finished_levels(folder):
    logs = os.path.join(folder, "Log")
    return sum(open(os.path.join(logs, n)).read().count("level finished with score") for n in os.listdir(logs))


def kill_run(build, work, levels, rng):
    game = os.path.join(build, "velmarine")
    folder = os.path.join(work, "g")
    script = os.path.join(ROOT, "tests", "scripts", "level_record.txt")
    seen, logged, killed, games = set(), 0, 0, 0
    for i in range(levels * 5):
        if finished_levels(folder) >= levels:
            break
        games += 1
        p = subprocess.Popen([game, "--headless", "--seed", str(i), "--data", folder, "--script", script],
                             cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0.0, 0.7))
        if p.poll() is None:
            p.send_signal(signal.SIGKILL)
            killed += 1
        p.wait()
        seen |= outbox_stages(folder)
    visit = os.path.join(work, "visit.txt")
    with open(visit, "w") as f:
        f.write("wait 1\n")
    # What is left goes out in the next runs (a busy store may ask for a pause first).
    for _ in range(10):
        subprocess.run([game, "--headless", "--seed", "1", "--data", folder, "--script", visit], cwd=folder,
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not outbox_stages(folder):
            break
        time.sleep(1)
    logged = finished_levels(folder)
    left = outbox_stages(folder)
    db = sqlite3.connect(os.path.join(work, "store", "scores.db"))
    stored = [r[0] for r in db.execute("SELECT stage_id FROM scores")]
    path = os.path.join(work, "store", "access-400.log")
    access = open(path).read() if os.path.exists(path) else ""
    import json
    posts = sum(1 for l in access.splitlines() if l.strip() and (lambda e: e.get("method") == "POST" and e.get(
        "path") == "/v1/scores" and e.get("status") == 200)(json.loads(l)))
    lost = seen - set(stored)
    print("kill run: %d games, %d killed by SIGKILL; %d levels finished (logged), %d seen in the outbox, "
          "%d on the server (%d distinct), %d left in the outbox, %d accepted answers (%d to a level sent again)" %
          (games, killed, logged, len(seen), len(stored), len(set(stored)), len(left), posts, posts - len(stored)))
    ok = not lost and not left and len(stored) == len(set(stored)) and len(stored) >= logged
    if not ok:
        print("FAIL: lost %s, left %s" % (sorted(lost), sorted(left)))
    return ok


class Service(threading.Thread):
    """A listener that accepts and stays silent, or answers every request after `delay` seconds."""

    def __init__(self, delay):
        super().__init__(daemon=True)
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(16)
        self.port = self.sock.getsockname()[1]
        self.delay = delay

    def run(self):
        held = []
        while True:
            c, _ = self.sock.accept()
            held.append(c)
            if self.delay is not None:
                threading.Thread(target=self.answer, args=(c,), daemon=True).start()

    def answer(self, c):
        try:
            c.recv(65536)
            time.sleep(self.delay)
            c.sendall(b"HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            c.close()
        except OSError:
            pass


def thread_run(build, work, name, address, seconds):
    folder = os.path.join(work, name)
    shutil.copytree(os.path.join(build, "Data"), os.path.join(folder, "Data"))
    os.makedirs(os.path.join(folder, "Log"))
    with open(os.path.join(folder, "Data", "Online.cfg"), "w") as f:
        f.write("address = %s\n" % address)
    trace = os.path.join(work, name + ".trace")
    run = os.path.join(work, name + ".run")
    os.makedirs(run, 0o700)  # its own single-instance lock, not another window game's on this machine
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", XDG_RUNTIME_DIR=run)
    p = subprocess.Popen(["strace", "-f", "-qq", "-e", "trace=%network,poll,ppoll", "-o", trace,
                          os.path.join(build, "velmarine"), "--data", folder], cwd=folder, env=env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(seconds)
    game = open("/proc/%d/task/%d/children" % (p.pid, p.pid)).read().split()
    if not game:
        p.wait()
        print("%s service: the window game did not run" % name)
        return False
    os.kill(int(game[0]), signal.SIGTERM)  # the game itself, not strace
    try:
        p.wait(20)
    except subprocess.TimeoutExpired:
        os.kill(int(game[0]), signal.SIGKILL)
        p.wait()
        print("%s service: the window game did not end on SIGTERM" % name)
        return False
    lines = open(trace).read().splitlines()
    main = int(game[0])
    # The internet sockets, by the descriptors socket() gave; then every call on one of them.
    inet = set()
    calls, on_main = [], []
    for l in lines:
        m = re.match(r"(\d+)\s+socket\((AF_INET6?),.*= (\d+)$", l)
        if m:
            inet.add(m.group(3))
        m = re.match(r"(\d+)\s+(\w+)\((.*)", l)
        if not m:
            continue
        fds = set(re.findall(r"fd=(\d+)", m.group(3))) | {m.group(3).split(",")[0]}
        if (m.group(2) == "socket" and "AF_INET" in l) or (fds & inet):
            calls.append(l)
            if int(m.group(1)) == main:
                on_main.append(l)
    net = calls
    print("%s service: %d calls on internet sockets traced, %d of them on the frame thread%s" %
          (name, len(calls), len(on_main), (": " + on_main[0]) if on_main else ""))
    return bool(net) and not on_main


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--levels", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    work = tempfile.mkdtemp(prefix="vm-online-load-")
    os.chmod(work, 0o777)
    os.makedirs(os.path.join(work, "store"))
    os.chmod(os.path.join(work, "store"), 0o777)
    servers = []
    ok = True
    try:
        first, second = free_port(), free_port()
        servers = [start_server(build, work, first, 0), start_server(build, work, second, 400)]
        proxy = Proxy(first, second)
        proxy.start()
        port = proxy.port
        folder = os.path.join(work, "g")
        shutil.copytree(os.path.join(build, "Data"), os.path.join(folder, "Data"))
        os.makedirs(os.path.join(folder, "Log"))
        with open(os.path.join(folder, "Data", "Online.cfg"), "w") as f:
            f.write("address = http://127.0.0.1:%d\n" % port)
        ok = kill_run(build, work, args.levels, random.Random(args.seed)) and ok
        if shutil.which("strace"):
            ok = thread_run(build, work, "unreachable", "http://127.0.0.1:%d" % free_port(), 4) and ok
            silent, slow = Service(None), Service(2.0)
            silent.start()
            slow.start()
            ok = thread_run(build, work, "silent", "http://127.0.0.1:%d" % silent.port, 4) and ok
            ok = thread_run(build, work, "slow", "http://127.0.0.1:%d" % slow.port, 6) and ok
    finally:
        for server in servers:
            server.kill()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)
    print("PASS" if ok else "FAIL")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
