"""The measuring side of bench/mail: see there."""

import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "mail"))
from smtp_fixture import PASSWORD, Authority, TestServer  # noqa: E402

sondrel, sondrel_mail, work, runs = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), \
    os.path.abspath(sys.argv[3]), int(sys.argv[4])
COMMANDS = ["MPS 2", "MIS 1 500", "PFD 2 1000", "PTO 2 36000", "DTD 1 3000", "SDC 2 1", "ATD 1500", "PSW 600",
            "DSI 10000", "SST 3600", "ACA 4", "PAL -100 900"]
MODEM = "490154203237518"


def message_count(count):
    """How many SBD messages sondrel makes of the first `count` commands of the rotation."""
    path = os.path.join(work, "plan.txt")
    with open(path, "w") as f:
        f.write("".join(COMMANDS[i % len(COMMANDS)] + "\n" for i in range(count)))
    out = os.path.join(work, "sbd")
    subprocess.run(["rm", "-rf", out], check=True)
    os.makedirs(out)
    subprocess.run([sondrel, path, os.path.join(out, "plan.txt")], check=True, capture_output=True)
    return len(os.listdir(out))


# The fewest commands that make 100 messages.
low, high = 1, 4000
while low < high:
    middle = (low + high) // 2
    if message_count(middle) < 100:
        low = middle + 1
    else:
        high = middle
assert message_count(low) == 100

authority = Authority(work, "bench-ca")
context = authority.server_context("IP:127.0.0.1")
with open(os.path.join(work, "password"), "w") as f:
    f.write(PASSWORD + "\n")
with open(os.path.join(work, "floats.toml"), "w") as f:
    f.write('[gateway]\nto = "gateway@example.org"\nfrom = "ops@example.org"\nuser = "ops"\n'
            'password-command = "cat %s"\n' % os.path.join(work, "password"))


def timed(command, env):
    """Wall seconds and peak resident KiB of one run of `command`."""
    start = time.monotonic()
    run = subprocess.run(["/usr/bin/time", "-f", "%M", *command], cwd=work, env=env, capture_output=True, text=True)
    wall = time.monotonic() - start
    if run.returncode != 0:
        sys.exit("failed: %s\n%s" % (" ".join(command), run.stderr))
    return wall, int(run.stderr.strip().splitlines()[-1])


# The journal is synced to disk after each mail; on tmpfs the sync costs
# nothing, which shows what the sending itself takes.
tmpfs_state = "/dev/shm/sondrel-mail-bench-%d" % os.getpid()
results = {"sondrel-mail": [], "sondrel-mail, journal on tmpfs": [], "curl": []}
for number in range(runs):
    env = dict(os.environ, HOME=work, XDG_STATE_HOME=os.path.join(work, "state-%d" % number))
    with TestServer(context) as server:
        url = server.url("smtp")
        wall, peak = timed([sondrel_mail, "--config", "floats.toml", "--modem", MODEM, "--smtp", url, "--cacert",
                            authority.cert, "--yes", "--eml", "eml", "plan.txt"], env)
        assert len(server.handler.mails) == 100
        results["sondrel-mail"].append((wall, peak, server.connections, server.tls_handshakes))
    env_tmpfs = dict(env, XDG_STATE_HOME="%s/%d" % (tmpfs_state, number))
    with TestServer(context) as server:
        wall, peak = timed([sondrel_mail, "--config", "floats.toml", "--modem", MODEM, "--smtp", server.url("smtp"),
                            "--cacert", authority.cert, "--yes", "plan.txt"], env_tmpfs)
        assert len(server.handler.mails) == 100
        results["sondrel-mail, journal on tmpfs"].append((wall, peak, server.connections, server.tls_handshakes))
    # The same mails, by curl in one invocation (one connection, if it keeps it).
    eml = sorted(os.listdir(os.path.join(work, "eml")), key=lambda n: int(n.split(".")[2]))
    with TestServer(context) as server:
        command = ["curl", "--silent", "--show-error", "--ssl-reqd", "--cacert", authority.cert, "--user",
                   "ops:" + PASSWORD, "--mail-from", "ops@example.org", "--mail-rcpt", "gateway@example.org"]
        for name in eml:
            command += ["--upload-file", os.path.join("eml", name), server.url("smtp")]
        wall, peak = timed(command, env)
        assert len(server.handler.mails) == 100
        results["curl"].append((wall, peak, server.connections, server.tls_handshakes))

subprocess.run(["rm", "-rf", tmpfs_state], check=True)
print("%d commands, 100 messages, %d runs each; load average %.1f" % (low, runs, os.getloadavg()[0]))
for name, rows in results.items():
    walls = [r[0] for r in rows]
    print("%-31s wall %.3f s ± %.3f (%.2f ms per mail, min %.2f), peak RSS %d KiB, connections %s, TLS handshakes %s"
          % (name, statistics.mean(walls), statistics.stdev(walls) if len(walls) > 1 else 0.0,
             statistics.mean(walls) * 10, min(walls) * 10, max(r[1] for r in rows),
             sorted({r[2] for r in rows}), sorted({r[3] for r in rows})))
ratio = statistics.mean(r[0] for r in results["sondrel-mail"]) / statistics.mean(r[0] for r in results["curl"])
print("sondrel-mail / curl wall time: %.2fx" % ratio)
