#!/usr/bin/env python3
# speed.py BUILD ENGINE [ENTRIES] [SECONDS] [top]: the read answers side by side with wrk on loopback (16
# connections, keep-alive, access logs on, as many server threads as nginx workers): the top-100 answer
# against nginx serving the same bytes as a static file, and the rank and around answers against the
# same SQL run directly (the sqlite3 shell or pgbench), on a board of ENTRIES scores (1,000,000);
# then the rank answer on a board of 1,000 for the cost's growth. Prints the figures and the verdicts.
import os, re, subprocess, sys, time
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vmsload import *

build, engine = os.path.abspath(sys.argv[1]), sys.argv[2]
entries = int(sys.argv[3]) if len(sys.argv) > 3 else 1000000
seconds = int(sys.argv[4]) if len(sys.argv) > 4 else 10
top_only = len(sys.argv) > 5 and sys.argv[5] == "top"  # only the top-100 line
THREADS = 16
work = Work()


def wrk(url, duration=seconds):
    out = subprocess.run(["wrk", "-t4", "-c16", "-d%ds" % duration, "--latency", url], capture_output=True,
                         text=True, check=True).stdout
    rate = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
    p99 = re.search(r"99%\s+([\d.]+)(us|ms|s)", out)
    scale = {"us": 0.001, "ms": 1.0, "s": 1000.0}[p99.group(2)]
    errors = re.search(r"Non-2xx or 3xx responses: (\d+)", out)
    return rate, float(p99.group(1)) * scale, int(errors.group(1)) if errors else 0


def fill(store, n, pg):
    """n scores on level 1 (all time and day 20000) from 1000 players, with their rank buckets."""
    store.sql("INSERT INTO players (id, token_hash, name, created_ms, hidden) SELECT 'p' || x, 'h', 'Player ' || x, 0, 0 "
              + ("FROM generate_series(0, 999) AS x" if pg else
                 "FROM (WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < 999) SELECT x FROM c)"))
    series = ("FROM generate_series(1, %d) AS x" % n if pg else
              "FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %d) SELECT x FROM c)" % n)
    rnd = "(floor(random() * 5000000))::bigint" if pg else "(abs(random()) % 5000000)"
    store.sql("INSERT INTO scores (player_id, stage_id, recording_hash, level, day, score, submitted_ms, hidden, listed) "
              "SELECT 'p' || (x %% 1000), 'st' || x, 'r', 1, 20000, %s, x, 0, 1 %s" % (rnd, series))
    for lvl in range(12):
        shift = "(score >> %d)" % (4 * lvl)
        for day in ("0", "day"):
            # Level 0 keeps bucket 0 too (the zero scores), the others do not.
            store.sql("INSERT INTO rank_buckets (level, day, lvl, idx, n) SELECT level, %s, %d, %s, COUNT(*) FROM scores "
                      "WHERE %s >= %d GROUP BY 1, 2, 3, 4" % (day, lvl, shift, shift, 0 if lvl == 0 else 1))
    # A store in service has been vacuumed: the bulk load's hint bits set and no autovacuum of it
    # running under the measurement; nor is it writing out a bulk load's pages (the checkpoint).
    store.sql("VACUUM ANALYZE" if pg else "ANALYZE")
    if pg:
        store.sql("CHECKPOINT")


def direct_rate(store, pg, statements, duration=seconds):
    """The rate of one answer's statements run straight on the store: pgbench with 16 clients, or the
    sqlite3 shell (one connection, as fast as it goes)."""
    script = os.path.join(work.dir, "direct.sql")
    if pg:
        with open(script, "w") as f:
            f.write(";\n".join(statements) + ";\n")
        out = subprocess.run(["pgbench", "-n", "-f", script, "-c16", "-j4", "-T%d" % duration, "-h", "127.0.0.1",
                              "-p", str(pg.port), "-U", "vms", "scores"], capture_output=True, text=True, check=True).stdout
        return float(re.search(r"tps = ([\d.]+)", out).group(1))
    def timed(rounds):
        with open(script, "w") as f:
            for _ in range(rounds):
                f.write(";\n".join(statements) + ";\n")
        start = time.time()
        subprocess.run(["sqlite3", store.path], stdin=open(script), stdout=subprocess.DEVNULL, check=True)
        return time.time() - start
    # A trial of 100 rounds sizes the measured run to about `duration` seconds.
    rounds = max(100, min(200000, int(100 * duration / max(timed(100), 0.001))))
    return rounds / timed(rounds)


def count_above_sql(score):
    """The server's rank statement: the scores above one and the board's size, in one snapshot."""
    def buckets(bounds):
        parts = ["SELECT n FROM rank_buckets WHERE level = 1 AND day = 0 AND lvl = %d AND idx BETWEEN %d AND %d"
                 % (lvl, low, high) for lvl, (low, high) in enumerate(bounds)]
        return "SELECT COALESCE(SUM(n), 0) FROM (" + " UNION ALL ".join(parts) + ") AS b"
    above = [((score >> (4 * lvl)) + 1, (score >> (4 * lvl)) | 15) for lvl in range(12)]
    every = [(0 if lvl == 0 else 1, 15) for lvl in range(12)]
    return "SELECT (%s), (%s)" % (buckets(above), buckets(every))


def board(n):
    name = "s%d" % n
    pg = Postgres(work, "pg" + name) if engine == "postgresql" else None
    settings = {"threads": THREADS, "rate_per_address": 1000000, "burst_per_address": 1000000,
                "sqlite_path": os.path.join(work.dir, name, "scores.db")}
    if pg:
        settings.update(database="postgresql", postgresql=pg.conn)
    server = Server(build, work, name=name, **settings)
    server.start()
    store = pg if pg else SqliteStore(settings["sqlite_path"])
    t = time.time()
    fill(store, n, pg)
    print("%s: %d entries filled in %.0f s" % (engine, n, time.time() - t))
    return server, store, pg


def pick_middle(store):
    line = store.sql("SELECT id, score FROM scores ORDER BY id LIMIT 1 OFFSET %d" % 500)
    sid, score = line.split("|")
    return int(sid), int(score)


server, store, pg = board(entries)
base = "http://127.0.0.1:%d" % server.port
top_body = subprocess.run(["curl", "-s", base + "/v1/boards/1/top?n=100"], capture_output=True, check=True).stdout
static = os.path.join(work.dir, "static")
os.makedirs(static)
open(os.path.join(static, "top.json"), "wb").write(top_body)
os.chmod(static, 0o755)
nginx_port = free_port()
conf = os.path.join(work.dir, "nginx.conf")
open(conf, "w").write("""worker_processes %d;
pid %s/nginx.pid;
error_log %s/nginx.error.log;
events { worker_connections 1024; }
http {
  access_log %s/nginx.access.log;
  client_body_temp_path %s/nb; proxy_temp_path %s/np; fastcgi_temp_path %s/nf; uwsgi_temp_path %s/nu; scgi_temp_path %s/ns;
  server { listen 127.0.0.1:%d; location / { root %s; default_type application/json; } }
}
""" % (THREADS, work.dir, work.dir, work.dir, work.dir, work.dir, work.dir, work.dir, work.dir, nginx_port, static))
nginx = subprocess.Popen(["nginx", "-c", conf, "-g", "daemon off;"])
time.sleep(0.5)
try:
    n_rate, n_p99, _ = wrk("http://127.0.0.1:%d/top.json" % nginx_port)
    s_rate, s_p99, s_err = wrk(base + "/v1/boards/1/top?n=100")
finally:
    nginx.terminate()
    nginx.wait()
print("%s top-100 at %d entries: server %.0f req/s p99 %.2f ms (%d errors); nginx static %.0f req/s p99 %.2f ms; "
      "rate %.2fx (>= 0.5), p99 %.2fx (<= 3)" % (engine, entries, s_rate, s_p99, s_err, n_rate, n_p99, s_rate / n_rate,
                                                 s_p99 / n_p99))
if top_only:
    server.stop()
    sys.exit(0)
sid, score = pick_middle(store)
find = ("SELECT s.id, s.player_id, p.name, s.stage_id, s.recording_hash, s.level, s.day, s.score, s.submitted_ms, "
        "s.listed FROM scores s JOIN players p ON p.id = s.player_id WHERE s.id = %d" % sid)
rank_day = count_above_sql(score).replace("day = 0", "day = 20000")
r_rate, r_p99, _ = wrk(base + "/v1/scores/%d" % sid)
r_direct = direct_rate(store, pg, [find, count_above_sql(score), rank_day])
print("%s rank at %d entries: server %.0f req/s p99 %.2f ms; the same SQL directly %.0f/s; %.2fx (>= 0.5)"
      % (engine, entries, r_rate, r_p99, r_direct, r_rate / r_direct))
around = "SELECT * FROM scores s JOIN players p ON p.id = s.player_id WHERE s.level = 1 AND s.listed = 1"
neighbours = [find,
              around + " AND s.score = %d AND s.id < %d ORDER BY s.id DESC LIMIT 5" % (score, sid),
              around + " AND s.score > %d AND s.id <> %d ORDER BY s.score, s.id DESC LIMIT 5" % (score, sid),
              around + " AND s.score = %d AND s.id > %d ORDER BY s.id LIMIT 5" % (score, sid),
              around + " AND s.score < %d AND s.id <> %d ORDER BY s.score DESC, s.id LIMIT 5" % (score, sid)]
neighbours += [count_above_sql(score + d) for d in range(11)]
a_rate, a_p99, _ = wrk(base + "/v1/boards/1/around?score=%d&n=5" % sid)
a_direct = direct_rate(store, pg, neighbours)
print("%s around at %d entries: server %.0f req/s p99 %.2f ms; the same SQL directly %.0f/s; %.2fx (>= 0.5)"
      % (engine, entries, a_rate, a_p99, a_direct, a_rate / a_direct))
server.stop()
small, small_store, small_pg = board(1000)
sid1k, _ = pick_middle(small_store)
k_rate, k_p99, _ = wrk("http://127.0.0.1:%d/v1/scores/%d" % (small.port, sid1k))
_, score1k = pick_middle(small_store)
k_direct = direct_rate(small_store, small_pg, [find.replace("= %d" % sid, "= %d" % sid1k), count_above_sql(score1k),
                                               count_above_sql(score1k).replace("day = 0", "day = 20000")])
print("%s rank cost: %.0f req/s at 1,000 entries, %.0f req/s at %d: %.2fx (within 2x); the same SQL directly "
      "%.0f/s at 1,000, %.0f/s at %d" % (engine, k_rate, r_rate, entries, k_rate / r_rate, k_direct, r_direct, entries))
small.stop()
