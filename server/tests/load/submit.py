#!/usr/bin/env python3
# submit.py BUILD ENGINE [SECONDS]: the accepted-submission rate with 1, 2 and 4 replay workers (16
# clients, honest levels), every acknowledged score stored once; on PostgreSQL also two servers on
# one store, submissions to both, and the same rank answers from either. Loopback only.
import os, queue, sys, threading, time
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vmsload import *

build, engine = os.path.abspath(sys.argv[1]), sys.argv[2]
seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 8
work = Work()
pg = Postgres(work) if engine == "postgresql" else None
# Levels of several seeds, each with its own score, cycled: the submissions' rank buckets differ as a
# real board's do, instead of every transaction queueing on the same bucket rows.
templates = [Template(build, work, seed) for seed in (271828, 314159, 161803, 577215)]
print("scores of the levels cycled: %s" % ", ".join(str(t.score) for t in templates))
print("cores: %d of this machine's %d" % (len(os.sched_getaffinity(0)), os.cpu_count()))
LIMITS = {"rate_per_address": 1000000, "burst_per_address": 1000000, "rate_per_player": 1000000,
          "burst_per_player": 1000000, "threads": 32}


def run(servers, store, token, clients=16):
    player = token.split(".")[0]
    stages = queue.Queue()
    made = [insert_stages(store, player, 1000, seed=t.seed) for t in templates for _ in range(3)]
    for row in zip(*made):
        for k, s in enumerate(row):
            stages.put((s, templates[k // 3]))
    acked, bad = {}, []
    lock = threading.Lock()
    end = time.time() + seconds

    def client(k):
        port = servers[k % len(servers)].port
        conn = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
        while time.time() < end:
            stage, template = stages.get_nowait()
            status, answer = request(port, "POST", "/v1/scores", template.body_for(stage), token, conn)
            with lock:
                (acked.__setitem__(stage, answer["id"]) if status == 200 else bad.append((status, answer)))
    threads = [threading.Thread(target=client, args=(k,)) for k in range(clients)]
    start = time.time()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    rate = len(acked) / (time.time() - start)
    stored = {}
    for line in store.sql("SELECT stage_id, id FROM scores").splitlines():
        s, i = line.split("|")
        stored.setdefault(s, []).append(int(i))
    lost = [s for s in acked if stored.get(s) != [acked[s]]]
    return rate, len(acked), lost, bad


rates = {}
for workers in (1, 2, 4):
    name = "w%d" % workers
    settings = dict(LIMITS, verify_workers=workers, sqlite_path=os.path.join(work.dir, name, "scores.db"))
    if pg:
        pg.sql("DROP SCHEMA public CASCADE; CREATE SCHEMA public")
        settings.update(database="postgresql", postgresql=pg.conn)
    server = Server(build, work, name=name, **settings)
    server.start()
    store = pg if pg else SqliteStore(settings["sqlite_path"])
    rate, count, lost, bad = run([server], store, register(server.port))
    rates[workers] = rate
    print("%s, %d replay workers: %.0f accepted submissions/s (%d in %.0f s), %d lost, %d refused"
          % (engine, workers, rate, count, seconds, len(lost), len(bad)))
    server.stop()
print("%s: 1 -> 2 workers %.2fx (>= 1.6 where the cores are free), 1 -> 4 workers %.2fx"
      % (engine, rates[2] / rates[1], rates[4] / rates[1]))

if pg:
    pg.sql("DROP SCHEMA public CASCADE; CREATE SCHEMA public")
    settings = dict(LIMITS, verify_workers=2, database="postgresql", postgresql=pg.conn)
    a, b = Server(build, work, name="a", **settings), Server(build, work, name="b", **settings)
    a.start()
    b.start()
    # Each server keeps a top answer from before: the other's submissions must replace it.
    for s in (a, b):
        get(s.port, "/v1/boards/1/top?n=100")
    rate, count, lost, bad = run([a, b], pg, register(a.port))
    ids = [int(x) for x in pg.sql("SELECT id FROM scores ORDER BY random() LIMIT 200").split()]
    differ = 0
    for sid in ids:
        if get(a.port, "/v1/scores/%d" % sid) != get(b.port, "/v1/scores/%d" % sid):
            differ += 1
    for path in ("/v1/boards/1/top?n=100", "/v1/boards/1/around?score=%d&n=10" % ids[0]):
        differ += get(a.port, path) != get(b.port, path)
    print("postgresql, two servers on one store: %d accepted (%.0f/s), %d lost, %d refused; %d of %d answers "
          "differ between them" % (count, rate, len(lost), len(bad), differ, len(ids) + 2))
    a.stop()
    b.stop()
