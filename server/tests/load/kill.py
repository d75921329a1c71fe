#!/usr/bin/env python3
# kill.py BUILD ENGINE [KILLS]: honest submissions while the server is killed with SIGKILL at random
# moments (and, on PostgreSQL, the database is restarted under it too). Afterwards every score the
# server acknowledged is in the store exactly once, the rank counts match the scores, and the
# server started again every time. Loopback only; stops by itself.
import os, queue, random, sys, threading, time
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vmsload import *

build, engine = os.path.abspath(sys.argv[1]), sys.argv[2]
kills = int(sys.argv[3]) if len(sys.argv) > 3 else 200
work = Work()
settings = {"threads": 8, "verify_workers": 2, "rate_per_address": 1000000, "burst_per_address": 1000000,
            "rate_per_player": 1000000, "burst_per_player": 1000000, "access_log": "off"}
pg = None
if engine == "postgresql":
    pg = Postgres(work)
    settings.update(database="postgresql", postgresql=pg.conn)
server = Server(build, work, **settings)
store = pg if pg else SqliteStore(server.settings["sqlite_path"])
template = Template(build, work)
server.start()
token = register(server.port)
player = token.split(".")[0]
stages = queue.Queue()


def refill():  # stages enough for the next few seconds of submissions, so none waits for one
    while stages.qsize() < 10000:
        for s in insert_stages(store, player, 500):
            stages.put(s)


refill()

acked = {}  # stage id -> score id
lock = threading.Lock()
refused = []
starved = [0]  # times a submitter found no stage waiting
stop = threading.Event()


def submitter():
    conn = None
    while not stop.is_set():
        try:
            stage = stages.get(timeout=0.1)
        except queue.Empty:
            with lock:
                starved[0] += 1
            continue
        body = template.body_for(stage)
        while True:  # the same submission until it is answered: a resubmission is idempotent
            try:
                if conn is None:
                    conn = http.client.HTTPConnection("127.0.0.1", server.port, timeout=30)
                status, answer = request(server.port, "POST", "/v1/scores", body, token, conn)
            except (OSError, http.client.HTTPException, ValueError):
                conn = None
                time.sleep(0.01)
                continue
            if status == 200:
                with lock:
                    if stage in acked and acked[stage] != answer["id"]:
                        refused.append((stage, "answered with two ids"))
                    acked[stage] = answer["id"]
                break
            if status == 503:
                time.sleep(0.02)
                continue
            refused.append((stage, status, answer))
            break


threads = [threading.Thread(target=submitter) for _ in range(4)]
for t in threads:
    t.start()
start = time.time()
restarts = pg_restarts = 0
for k in range(kills):
    refill()
    time.sleep(random.uniform(0.02, 0.25))
    server.kill()
    if pg and k % 10 == 5:
        pg.restart()  # the database goes down and comes back with the server
        pg_restarts += 1
    server.start()
    restarts += 1
    if pg and k % 10 == 0:
        pg.restart()  # under a running server: it reconnects by itself
        pg_restarts += 1
print("%s: %d SIGKILLs in %.0f s, %d restarts, each healthy again; %d PostgreSQL restarts; submitters short of a "
      "stage %d times" % (engine, kills, time.time() - start, restarts, pg_restarts, starved[0]))
stop.set()
for t in threads:
    t.join()

# Every acknowledged score exactly once, under the id it was acknowledged with.
rows = store.sql("SELECT stage_id, id FROM scores")
stored = {}
for line in rows.splitlines():
    stage, sid = line.split("|")
    stored.setdefault(stage, []).append(int(sid))
missing = [s for s in acked if s not in stored]
twice = [s for s, ids in stored.items() if len(ids) != 1]
wrong = [s for s in acked if s in stored and stored[s] != [acked[s]]]
# The rank counts: the level-0 buckets of each board add up to its listed scores.
def counted(day_clause, bucket_day):
    scores = int(store.sql("SELECT COUNT(*) FROM scores WHERE listed = 1" + day_clause) or 0)
    buckets = int(store.sql("SELECT COALESCE(SUM(n), 0) FROM rank_buckets WHERE lvl = 0 AND day = %s" % bucket_day) or 0)
    return scores, buckets
all_time = counted("", "0")
day = int(store.sql("SELECT MAX(day) FROM scores") or 0)
daily = counted(" AND day = %d" % day, str(day))
print("%s: %d acknowledged, %d stored, %d missing, %d stored twice, %d under another id, %d refused; "
      "buckets %s (all time) %s (day)" % (engine, len(acked), len(stored), len(missing), len(twice), len(wrong),
                                          len(refused), all_time, daily))
ok = acked and not starved[0] and not missing and not twice and not wrong and not refused and all_time[0] == all_time[1] \
    and daily[0] == daily[1]
if refused:
    print("refused:", refused[:3])
server.stop()
print("PASS" if ok else "FAIL")
sys.exit(0 if ok else 1)
