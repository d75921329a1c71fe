# vmsload.py: what the score server's load and fault scripts share: a scratch folder, the server run
# as an ordinary user, a PostgreSQL cluster, honest submissions without a game run for each, and
# direct reads of the store. Loopback only; everything it starts is stopped by its own pid at exit.
import atexit, base64, http.client, json, os, pwd, random, secrets, shutil, signal, socket, sqlite3
import subprocess, sys, tempfile, time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
USER = "nobody" if os.geteuid() == 0 else None
PG_USER = "postgres" if os.geteuid() == 0 else None
STARTED = []


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def as_user(argv, user):
    if user is None:
        return argv
    entry = pwd.getpwnam(user)
    return ["setpriv", "--reuid=%d" % entry.pw_uid, "--regid=%d" % entry.pw_gid, "--clear-groups"] + argv


def stop_all():
    for p in STARTED:
        if p.poll() is None:
            p.kill()
            p.wait()


atexit.register(stop_all)


class Work:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="vms-load-")
        os.chmod(self.dir, 0o777)
        atexit.register(shutil.rmtree, self.dir, True)


class Postgres:
    """A throw-away cluster on a free loopback port."""
    def __init__(self, work, name="pg"):
        bins = sorted(d for d in os.listdir("/usr/lib/postgresql"))
        self.bin = "/usr/lib/postgresql/%s/bin" % bins[-1]
        self.data = os.path.join(work.dir, name)
        os.mkdir(self.data)
        if PG_USER:
            shutil.chown(self.data, PG_USER)
        self.port = free_port()
        self.run([self.bin + "/initdb", "-D", self.data, "-A", "trust", "-U", "vms"])
        self.start()
        self.run([self.bin + "/createdb", "-h", "127.0.0.1", "-p", str(self.port), "-U", "vms", "scores"])
        self.conn = "host=127.0.0.1 port=%d user=vms dbname=scores connect_timeout=5" % self.port
        atexit.register(self.stop)

    def run(self, argv):
        subprocess.run(as_user(argv, PG_USER), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def start(self):
        opts = "-p %d -k %s -c listen_addresses=127.0.0.1 -c max_connections=300" % (self.port, self.data)
        self.run([self.bin + "/pg_ctl", "-D", self.data, "-w", "-l", self.data + "/log", "-o", opts, "start"])

    def stop(self):
        subprocess.run(as_user([self.bin + "/pg_ctl", "-D", self.data, "-m", "immediate", "stop"], PG_USER),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def restart(self):
        self.stop()
        self.start()

    def sql(self, text):
        out = subprocess.run(["psql", "-X", "-q", "-t", "-A", "-v", "ON_ERROR_STOP=1", self.conn, "-c", text],
                             check=True, capture_output=True, text=True)
        return out.stdout.strip()


class Server:
    def __init__(self, build, work, name="server", **settings):
        self.build, self.work = build, work
        self.port = settings.pop("port", None) or free_port()
        self.config = os.path.join(work.dir, name + ".conf")
        self.log = open(os.path.join(work.dir, name + ".log"), "ab")
        self.settings = {"port": self.port, "sqlite_path": os.path.join(work.dir, "store", "scores.db"),
                         "access_log": os.path.join(work.dir, name + ".access.log")}
        self.settings.update(settings)
        self.write_config()
        self.proc = None

    def write_config(self):
        with open(self.config, "w") as f:
            for k, v in self.settings.items():
                f.write("%s = %s\n" % (k, v))
        os.chmod(self.config, 0o644)

    def start(self, wait=True):
        self.proc = subprocess.Popen(as_user([self.build + "/velmarine-scores", "--config", self.config], USER),
                                     cwd=self.work.dir, stdout=self.log, stderr=self.log)
        STARTED.append(self.proc)
        if wait:
            self.wait_healthy()

    def wait_healthy(self, seconds=30):
        end = time.time() + seconds
        while time.time() < end:
            if self.proc.poll() is not None:
                self.log.flush()
                raise SystemExit("the server ended with %s: %s" % (self.proc.returncode, open(self.log.name).read()[-500:]))
            try:
                if get(self.port, "/v1/health")[0] == 200:
                    return
            except OSError:
                pass
            time.sleep(0.02)
        raise SystemExit("the server did not become healthy")

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        self.proc.wait(30)


def request(port, method, path, body=None, token=None, conn=None, timeout=30):
    c = conn or http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    headers = {"Content-Type": "application/json"}
    if token:
        headers["Authorization"] = "Bearer " + token
    data = json.dumps(body) if body is not None else ("" if method == "POST" else None)
    c.request(method, path, body=data, headers=headers)
    r = c.getresponse()
    text = r.read()
    if conn is None:
        c.close()
    return r.status, json.loads(text) if text else None


def get(port, path):
    return request(port, "GET", path, timeout=2)


class Template:
    """One honest level on a fixed seed; submissions for other stages of that seed change only the
    stage id inside it (the same length), so no game run is needed for each."""
    SEED = 271828
    ID = "0" * 32

    def __init__(self, build, work, seed=SEED):
        self.seed = seed
        play = os.path.join(work.dir, "play%d" % seed)
        shutil.copytree(os.path.join(build, "Data"), os.path.join(play, "Data"))
        with open(os.path.join(play, "Data", "Highscore.dat"), "wb") as f:
            f.write(b"\3\0\0\0QTX\0\0\0\0" * 15)
        out = os.path.join(play, "level.vmlr")
        subprocess.run([build + "/velmarine", "--headless", "--seed", "7", "--data", play, "--script",
                        ROOT + "/tests/scripts/level_record.txt", "--stage-seed", str(seed),
                        "--stage-id", self.ID, "--level-record", out], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.bytes = open(out, "rb").read()
        self.score = self.filed_score(os.path.join(play, "Data", "Highscore.dat"))
        self.at = self.bytes.index(self.ID.encode())

    @staticmethod
    def filed_score(path):
        data, at = open(path, "rb").read(), 0
        for _ in range(5):
            n = int.from_bytes(data[at:at + 4], "little")
            if data[at + 4:at + 4 + n] == b"REPLAY":
                return int.from_bytes(data[at + 4 + n:at + 8 + n], "little", signed=True)
            at += 8 + n
        raise SystemExit("the game filed no score")

    def body_for(self, stage_id):
        rec = self.bytes[:self.at] + stage_id.encode() + self.bytes[self.at + len(self.ID):]
        return {"recording": base64.b64encode(rec).decode(), "score": self.score}


def register(port, name="Load"):
    status, body = request(port, "POST", "/v1/players", {"name": name})
    assert status == 201, body
    return body["token"]


def insert_stages(store, player_id, count, seed=Template.SEED, issued_ms=None):
    """Stages of the template's seed straight into the store (the server issues random seeds)."""
    issued_ms = issued_ms or int(time.time() * 1000) - 3600 * 1000
    ids = [secrets.token_hex(16) for _ in range(count)]
    rows = ",".join("('%s','%s',%d,%d,0)" % (i, player_id, seed, issued_ms) for i in ids)
    store.sql("INSERT INTO stages (id, player_id, seed, issued_ms, used) VALUES " + rows)
    return ids


class SqliteStore:
    def __init__(self, path):
        self.path = path

    def sql(self, text):
        db = sqlite3.connect(self.path, timeout=30)
        try:
            cur = db.execute(text)
            rows = cur.fetchall()
            db.commit()
            return "\n".join("|".join(str(v) for v in r) for r in rows)
        finally:
            db.close()
