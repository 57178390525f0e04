"""sondrel-mail as a program, against a real SMTP server on 127.0.0.1.

What arrives is parsed with Python's email package and held against the
.sbd files that sondrel writes for the same command file and output name,
and against the .eml files of the same run."""

import email
import email.policy
import fcntl
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from smtp_fixture import PASSWORD, USER, Authority, SilentServer, StallingServer, TestServer  # noqa: E402

SONDREL = os.path.abspath(os.environ["SONDREL"])
SONDREL_MAIL = os.path.abspath(os.environ["SONDREL_MAIL"])
SONDREL_INSPECT = os.path.abspath(os.environ["SONDREL_INSPECT"])
SONDREL_LINT = os.path.abspath(os.environ["SONDREL_LINT"])
EXAMPLES = os.environ["SONDREL_EXAMPLES_DIR"]

MODEM = "490154203237518"
OTHER_MODEM = "300234010000000"
GATEWAY = "gateway@example.org"
SENDER = "ops@example.org"

FLOATS = """[gateway]
to = "gateway@example.org"
from = "ops@example.org"
user = "ops"
password-command = "cat {password_file}"

[floats.F0123]
modem = "490154203237518"
note = "North Atlantic, deployed 2026-03"

[floats.F0124]
modem = "300234010000000"
"""


def modem_id(number):
    """A sound modem ID of its own for each number: 14 digits and their Luhn check digit."""
    payload = "30023401%06d" % number
    total = 0
    for place, digit in enumerate(reversed(payload)):
        value = int(digit) * (2 if place % 2 == 0 else 1)
        total += value - 9 if value > 9 else value
    return payload + str((10 - total % 10) % 10)


class MailTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.certs = tempfile.mkdtemp()
        cls.authority = Authority(cls.certs, "test-ca")
        cls.stranger = Authority(cls.certs, "unknown-ca")
        cls.good_tls = cls.authority.server_context("IP:127.0.0.1,DNS:localhost")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.certs)

    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.home = os.path.join(self.dir, "home")
        os.makedirs(os.path.join(self.home, ".config", "sondrel"))
        password_file = os.path.join(self.dir, "password")
        with open(password_file, "w") as f:
            f.write(PASSWORD + "\n")
        with open(os.path.join(self.home, ".config", "sondrel", "floats.toml"), "w") as f:
            f.write(FLOATS.format(password_file=password_file))
        self.journal = os.path.join(self.home, ".local", "state", "sondrel", "sent.log")
        self.plan = self.write("plan.txt", "// next cycle\nMPS 2\nMIS 1 500\n")
        shutil.copy(os.path.join(EXAMPLES, "long_mission.txt"), self.dir)
        self.long_plan = os.path.join(self.dir, "long_mission.txt")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def write(self, name, text):
        path = os.path.join(self.dir, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def environment(self):
        env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_") and k not in ("NO_COLOR", "CLICOLOR", "CLICOLOR_FORCE")}
        env["HOME"] = self.home
        return env

    def mail(self, *args, **kwargs):
        # A session of its own: no controlling terminal to ask on.
        return subprocess.run([SONDREL_MAIL, *args], cwd=self.dir, env=self.environment(), capture_output=True,
                              text=True, stdin=subprocess.DEVNULL, timeout=120, start_new_session=True, **kwargs)

    def send(self, server, *args, **kwargs):
        return self.mail("--smtp", server.url("smtp"), "--cacert", self.authority.cert, "--yes", *args, **kwargs)

    def sbd_files(self, command_file, output_name=None):
        """What sondrel writes for the command file: the .sbd files' bytes by name."""
        out = os.path.join(self.dir, "sondrel-out")
        os.makedirs(out, exist_ok=True)
        name = output_name or os.path.basename(command_file)
        run = subprocess.run([SONDREL, command_file, os.path.join(out, name)], capture_output=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        files = {}
        for entry in os.listdir(out):
            with open(os.path.join(out, entry), "rb") as f:
                files[entry] = f.read()
        shutil.rmtree(out)
        return files

    def journal_lines(self):
        """Every journal line's fields: TIME STATE TO SERVER FLOAT MODEM FILE SHA256 REPLY."""
        if not os.path.exists(self.journal):
            return []
        with open(self.journal) as f:
            return [line.split("\t") for line in f.read().splitlines()]

    def sent_lines(self):
        return [line for line in self.journal_lines() if line[1] == "sent"]

    def assert_mails(self, raw_mails, modems, sbd_files, command_file):
        """Every mail: its headers, one attachment that is sondrel's file byte for byte, in number order."""
        count = len(sbd_files)
        self.assertEqual(len(raw_mails), count * len(modems))
        for number, raw in enumerate(raw_mails):
            modem, index = modems[number // count], number % count
            for line in raw.split(b"\r\n"):
                self.assertLessEqual(len(line), 78, line)
            self.assertNotIn(b"\n", raw.replace(b"\r\n", b""))
            message = email.message_from_bytes(raw, policy=email.policy.default)
            self.assertEqual(message["To"], GATEWAY)
            self.assertEqual(message["From"], SENDER)
            self.assertEqual(message["Subject"], modem)
            self.assertIsNotNone(message["Date"].datetime)
            self.assertRegex(message["Message-ID"], r"^<[^<>@\s]+@example\.org>$")
            parts = list(message.iter_parts())
            self.assertEqual(len(parts), 2)
            text = parts[0].get_content()
            self.assertIn("Command file: " + command_file, text)
            self.assertIn("Message %d of %d: " % (index + 1, count), text)
            attachment = parts[1]
            name = "%s.%d.sbd" % (os.path.basename(command_file), index)
            self.assertEqual(attachment.get_content_type(), "application/octet-stream")
            self.assertEqual(attachment.get_filename(), name)
            self.assertEqual(attachment["Content-Transfer-Encoding"], "base64")
            self.assertEqual(attachment.get_content(), sbd_files[name])
        ids = [email.message_from_bytes(raw)["Message-ID"] for raw in raw_mails]
        self.assertEqual(len(set(ids)), len(ids))

    # The dry run and the composition.

    def test_dry_run_writes_one_eml_per_message_and_sends_nothing(self):
        run = self.mail("--float", "F0123", "--eml", "out", "long_mission.txt")
        self.assertEqual(run.returncode, 0, run.stderr)
        sbd = self.sbd_files(self.long_plan)
        self.assertGreater(len(sbd), 1)
        names = ["long_mission.txt.%d.%s.eml" % (i, MODEM) for i in range(len(sbd))]
        self.assertEqual(sorted(os.listdir(os.path.join(self.dir, "out"))), sorted(names))
        raw = []
        for name in names:
            with open(os.path.join(self.dir, "out", name), "rb") as f:
                raw.append(f.read())
        self.assert_mails(raw, [MODEM], sbd, "long_mission.txt")
        self.assertTrue(run.stdout.endswith("wrote %d of %d mails to out; nothing was sent\n" % (len(sbd), len(sbd))),
                        run.stdout)
        self.assertEqual(self.journal_lines(), [])

    def test_an_eml_file_left_by_a_longer_run_is_written_over_whole(self):
        os.makedirs(os.path.join(self.dir, "out"))
        name = os.path.join(self.dir, "out", "plan.txt.0.%s.eml" % MODEM)
        with open(name, "wb") as f:
            f.write(b"x" * 100000)
        run = self.mail("--float", "F0123", "--eml", "out", "plan.txt")
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(name, "rb") as f:
            raw = f.read()
        self.assertNotIn(b"xxx", raw)
        self.assert_mails([raw], [MODEM], self.sbd_files(self.plan), "plan.txt")

    def test_a_rejected_command_is_shown_as_sondrel_lint_shows_it_and_nothing_is_written(self):
        bad = self.write("bad.txt", "MPS 2\nMPS 7\n")
        run = self.mail("--modem", MODEM, "--eml", "out", "bad.txt")
        lint = subprocess.run([SONDREL_LINT, "bad.txt"],
                              cwd=self.dir, capture_output=True, text=True)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stdout, lint.stdout)
        self.assertIn("bad.txt:2:5: error:", run.stdout)
        self.assertEqual(run.stderr, "sondrel-mail: the command file bad.txt has problems (above); nothing was sent. "
                                     "Correct them and run again.\n")
        self.assertFalse(os.path.exists(os.path.join(self.dir, "out")))
        self.assertEqual(subprocess.run([SONDREL, bad], capture_output=True).returncode, 1)

    def test_a_file_without_a_command_is_refused_where_sondrel_accepts_it(self):
        # A run that would mail nothing was given the wrong file.
        self.write("empty.txt", "// the next cycle's plan goes here\n\n")
        run = self.mail("--modem", MODEM, "--eml", "out", "empty.txt")
        self.assertEqual(run.returncode, 1)
        self.assertIn("sondrel-mail: the command file empty.txt holds no command; nothing was sent.", run.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "out")))
        self.assertEqual(subprocess.run([SONDREL, "empty.txt"], cwd=self.dir, capture_output=True).returncode, 0)

    def test_unchecked_converts_as_sondrel_n_does(self):
        # The checked road refuses MPS 7; -n sends it as it is.
        self.write("raw.txt", "MPS 7\n=MIS 1 500\n")
        run = self.mail("--modem", MODEM, "--unchecked", "--eml", "out", "raw.txt")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertTrue(run.stdout.startswith("not checked: --unchecked converts the command file as sondrel -n does"))
        out = os.path.join(self.dir, "n")
        os.makedirs(out)
        subprocess.run([SONDREL, "-n", "raw.txt", "n/raw.txt"], cwd=self.dir, check=True, capture_output=True)
        with open(os.path.join(self.dir, "out", "raw.txt.0.%s.eml" % MODEM), "rb") as f:
            message = email.message_from_bytes(f.read(), policy=email.policy.default)
        with open(os.path.join(out, "raw.txt.0.sbd"), "rb") as f:
            self.assertEqual(list(message.iter_parts())[1].get_content(), f.read())
        self.assertIn("Not checked", list(message.iter_parts())[0].get_content())
        self.assertNotIn("passed the float's interpreter", run.stdout)

    def test_unchecked_refuses_a_file_that_is_not_utf8_as_sondrel_n_does(self):
        with open(os.path.join(self.dir, "raw.txt"), "wb") as f:
            f.write(b"MPS 2\n\xff\n")
        run = self.mail("--modem", MODEM, "--unchecked", "--eml", "out", "raw.txt")
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stderr, "sondrel-mail: raw.txt: stream did not contain valid UTF-8; nothing was sent. "
                                     "Correct the command file and run again.\n")
        self.assertFalse(os.path.exists(os.path.join(self.dir, "out")))
        sondrel = subprocess.run([SONDREL, "-n", "raw.txt", "n"], cwd=self.dir, capture_output=True, text=True)
        self.assertEqual(sondrel.returncode, 1)
        self.assertIn("stream did not contain valid UTF-8", sondrel.stderr)

    def test_sondrel_inspect_reads_an_eml_file(self):
        run = self.mail("--float", "F0123", "--eml", "out", "plan.txt")
        self.assertEqual(run.returncode, 0, run.stderr)
        inspect = subprocess.run([SONDREL_INSPECT, "out/plan.txt.0.%s.eml" % MODEM], cwd=self.dir,
                                 capture_output=True, text=True)
        self.assertEqual(inspect.returncode, 0, inspect.stdout + inspect.stderr)
        self.assertEqual(inspect.stdout,
                         "file: out/plan.txt.0.%s.eml\n"
                         "to: gateway@example.org\n"
                         "subject: %s: a modem ID, check digit sound\n"
                         "attachment: plan.txt.0.sbd\n"
                         "size: 22 bytes\n"
                         "frame: sound\n"
                         "payload: 15 bytes, 2 commands\n"
                         "command 1: Verified MPS 2\n"
                         "command 2: Verified MIS 1 500\n"
                         "\n"
                         "summary: 1 file, 1 message sound, 2 commands, 0 deprecated, 0 refused\n" % (MODEM, MODEM))

    # Bad input: a clear error and nothing sent.

    def test_bad_input_is_refused_with_the_reason_and_status_2(self):
        cases = [
            (["--float", "F9999"], "no float 'F9999' in the floats file %s/.config/sondrel/floats.toml; it knows "
                                   "F0123, F0124" % self.home),
            (["--modem", "490154203237519"], "'490154203237519' is not a modem ID: its check digit is 9, but the "
                                             "first 14 digits call for 8"),
            ([], "no float to mail to; name one with --float NAME or --modem ID"),
            (["--modem", MODEM, "--to", "gateway@example.org\r\nBcc: spy@example.org"],
             "--to 'gateway@example.org\\r\\nBcc: spy@example.org' is not a mail address: it holds a carriage return"),
            (["--modem", MODEM, "--smtp", "smtp://mail.example.org", "--plain"],
             "--plain sends without TLS, which is only allowed to a server on this machine"),
            (["--modem", MODEM, "--smtp", "http://mail.example.org"], "it must begin with smtps:// (TLS) or smtp://"),
            (["--float", "F0123", "--config", "missing.toml"], "cannot read the floats file missing.toml: No such file"),
            (["--float", "F0123", "--smtp", "smtps://127.0.0.1", "--user", "ops\x1b[2J"], "--user cannot be used: "),
            (["--float", "F0123", "--yes"], "--yes are for sending, and this run sends nothing; give --smtp URL"),
            (["--float", "F0123", "--smtp", "smtps://ops:s3cret@127.0.0.1"],
             "the server URL 'smtps://****@127.0.0.1' cannot be used: it may hold only a host and a port"),
            (["--float", "F0123", "--smtp", "smtp://127.0.0.1:99999"], "its port is not one from 1 to 65535"),
            (["--float", "F0123", "plan.txt", "dir/"], "the output name 'dir/' names no file"),
            (["--float", "F0123", "plan.txt", ""], "the output name '' names no file"),
        ]
        for args, text in cases:
            run = self.mail(*args, "--eml", "out", *([] if "plan.txt" in args else ["plan.txt"]))
            self.assertEqual(run.returncode, 2, args)
            self.assertIn(text, run.stderr)
            self.assertTrue(run.stderr.startswith("sondrel-mail: "), run.stderr)
            self.assertNotIn("s3cret", run.stderr)
            self.assertFalse(os.path.exists(os.path.join(self.dir, "out")), args)

    def test_an_unknown_float_among_many_is_shown_the_nearest_names(self):
        floats = "".join('[floats.F%04d]\nmodem = "%s"\n' % (n, modem_id(n)) for n in range(0, 2000, 7))
        self.write("many.toml", '[gateway]\nto = "gateway@example.org"\nfrom = "ops@example.org"\n' + floats)
        run = self.mail("--config", "many.toml", "--float", "F1000", "--eml", "out", "plan.txt")
        self.assertEqual(run.returncode, 2)
        five = "".join('[floats.F%d]\nmodem = "%s"\n' % (n, modem_id(n)) for n in range(5))
        self.write("five.toml", '[gateway]\nto = "gateway@example.org"\nfrom = "ops@example.org"\n' + five)
        few = self.mail("--config", "five.toml", "--float", "F7", "--eml", "out", "plan.txt")
        self.assertEqual(few.stderr, "sondrel-mail: no float 'F7' in the floats file five.toml; it knows F0, F1, F2, "
                                     "F3, F4\n")
        self.assertEqual(run.stderr, "sondrel-mail: no float 'F1000' in the floats file many.toml; the nearest of its "
                                     "286 floats are F0000, F1001, F1008, F1050, F1400\n")

    def test_a_floats_file_with_mistakes_is_refused_with_each_one(self):
        self.write("floats.toml", '[gateway]\nto = "gateway"\n\n[floats.F1]\nmodem = "12345"\n')
        run = self.mail("--config", "floats.toml", "--float", "F1", "--from", SENDER, "--eml", "out", "plan.txt")
        self.assertEqual(run.returncode, 2)
        self.assertEqual(run.stderr,
                         "sondrel-mail: floats.toml:2:6: 'gateway.to': it has no '@'\n"
                         "floats.toml:5:9: 'floats.F1.modem' is not a modem ID: a modem ID has 15 digits, this one has 5\n"
                         "the floats file floats.toml has mistakes (above); correct them and run again\n")

    def test_an_attachment_name_that_needs_quoting_is_refused(self):
        run = self.mail("--modem", MODEM, "--eml", "out", "plan.txt", "my plan")
        self.assertEqual(run.returncode, 2)
        self.assertIn("the attachment name 'my plan.0.sbd' cannot be used: it holds a space at position 3", run.stderr)

    def test_without_a_terminal_and_without_yes_nothing_is_sent(self):
        with TestServer(self.good_tls) as server:
            run = self.mail("--float", "F0123", "--smtp", server.url("smtp"), "--cacert", self.authority.cert, "plan.txt")
            self.assertEqual(run.returncode, 2)
            self.assertIn("there is no terminal to ask on", run.stderr)
            self.assertIn("add --yes", run.stderr)
            self.assertEqual(server.connections, 0)

    def run_on_a_terminal(self, args, answers, stdout):
        """Runs sondrel-mail with a pseudo-terminal as its controlling terminal and standard input, its standard
        output to `stdout`; answers each question ("[y/N] ") in turn. Returns the status, the terminal's text and
        standard error."""
        import pty
        import select
        import termios
        master, slave = pty.openpty()

        def take_terminal():
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        process = subprocess.Popen([SONDREL_MAIL, *args], cwd=self.dir, env=self.environment(), stdin=slave,
                                   stdout=stdout, stderr=subprocess.PIPE, preexec_fn=take_terminal, pass_fds=(slave,))
        os.close(slave)
        seen = b""
        answers = list(answers)
        while True:
            ready, _, _ = select.select([master], [], [], 60)
            if not ready:
                process.kill()
                self.fail("no question on the terminal: %r" % seen)
            try:
                chunk = os.read(master, 4096)
            except OSError:  # the program ended and closed the terminal
                break
            if not chunk:
                break
            seen += chunk
            if seen.endswith(b"[y/N] ") and answers:
                os.write(master, answers.pop(0))
        err = process.communicate(timeout=60)[1]
        os.close(master)
        return process.returncode, seen.decode().replace("\r\n", "\n"), err.decode()

    def test_the_question_is_asked_on_the_terminal_when_standard_output_goes_to_a_file(self):
        with TestServer(self.good_tls) as server, open(os.path.join(self.dir, "log"), "w+") as log:
            status, terminal, err = self.run_on_a_terminal(
                ["--float", "F0123", "--smtp", server.url("smtp"), "--cacert", self.authority.cert, "plan.txt"],
                [b"y\n"], log)
            self.assertEqual(status, 0, err)
            self.assertEqual(len(server.handler.mails), 1)
            log.seek(0)
            logged = log.read()
        self.assertIn("float F0123 (%s): North Atlantic, deployed 2026-03\n  plan.txt.0.sbd, 22 bytes:\n"
                      "    MPS 2\n    MIS 1 500\n" % MODEM, terminal)
        self.assertTrue(terminal.endswith("Send 1 mail? [y/N] y\n"), terminal)
        self.assertNotIn("[y/N]", logged)
        self.assertIn("sent 1 of 1: plan.txt.0.sbd to F0123", logged)

    def test_on_a_terminal_a_mail_that_maybe_arrived_goes_again_only_when_asked_for(self):
        self.journal_with_a_mail_that_maybe_arrived()
        for answers, sent in (([b"n\n", b"y\n"], 0), ([b"y\n", b"y\n"], 1)):
            with TestServer(self.good_tls) as server:
                status, terminal, err = self.run_on_a_terminal(
                    ["--float", "F0123", "--smtp", server.url("smtp"), "--cacert", self.authority.cert, "plan.txt"],
                    answers, subprocess.DEVNULL)
                self.assertEqual(len(server.handler.mails), sent, terminal)
            self.assertIn("maybe arrived: check with the gateway: plan.txt.0.sbd to F0123", terminal)
            self.assertIn("Send again the 1 mail that maybe arrived? [y/N] ", terminal)
            self.assertEqual(status, 1 if sent == 0 else 0, err)

    def test_arrived_records_a_mail_that_maybe_arrived_and_no_run_sends_it_again(self):
        self.journal_with_a_mail_that_maybe_arrived()
        going = self.journal_lines()[-1]
        both = ("--float", "F0123", "--float", "F0124", "plan.txt")
        refused = self.mail("--arrived", "--resend-unknown", *both)
        self.assertEqual(refused.returncode, 2, refused.stderr)

        run = self.mail("--arrived", *both)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout.splitlines()[-2:], [
            "recorded as arrived: plan.txt.0.sbd to F0123 (%s), which went out %s to %s through %s"
            % (MODEM, going[0], GATEWAY, going[3]),
            "recorded 1 mail as arrived in the journal %s; 1 mail is not sent yet: the same command without --arrived "
            "sends it" % self.journal])
        self.assertEqual(os.listdir(self.dir).count("plan.txt.0.%s.eml" % MODEM), 0)
        recorded = self.journal_lines()[-1]
        self.assertEqual(recorded[1], "sent")
        self.assertEqual(recorded[2:8], going[2:8])
        self.assertEqual(recorded[8], "arrived, on the operator's word (--arrived)")

        with TestServer(self.good_tls) as server:
            rest = self.send(server, *both)
            self.assertEqual(rest.returncode, 0, rest.stderr)
            self.assertEqual([email.message_from_bytes(raw)["Subject"] for raw in server.handler.mails], [OTHER_MODEM])
        self.assertIn("skipped plan.txt.0.sbd to F0123 (%s): sent %s to %s through %s (journal)"
                      % (MODEM, recorded[0], GATEWAY, going[3]), rest.stdout)
        self.assertNotIn("maybe arrived", rest.stdout + rest.stderr)

        lines = len(self.journal_lines())
        again = self.mail("--arrived", *both)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(again.stdout.splitlines()[-1], "nothing recorded: no mail of this run is held as maybe "
                                                         "arrived; the journal holds every mail of this run as sent")
        self.assertEqual(len(self.journal_lines()), lines)

    def journal_with_a_mail_that_maybe_arrived(self):
        """A journal whose last word on plan.txt's mail to F0123 is that its content went out."""
        with TestServer(self.good_tls) as server:
            server.handler.drop = {1}
            run = self.send(server, "--float", "F0123", "plan.txt")
            self.assertIn("maybe arrived, journaled as such: plan.txt.0.sbd", run.stderr)

    # Sending.

    def test_sent_mails_are_the_eml_files_byte_for_byte_over_one_connection(self):
        with TestServer(self.good_tls) as server:
            run = self.send(server, "--float", "F0123", "--float", "F0124", "--eml", "copy", "long_mission.txt")
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertEqual(server.connections, 1)
            self.assertEqual(server.tls_handshakes, 1)
            mails = server.handler.mails
        sbd = self.sbd_files(self.long_plan)
        self.assert_mails(mails, [MODEM, OTHER_MODEM], sbd, "long_mission.txt")
        for number, raw in enumerate(mails):
            modem = [MODEM, OTHER_MODEM][number // len(sbd)]
            with open(os.path.join(self.dir, "copy", "long_mission.txt.%d.%s.eml" % (number % len(sbd), modem)), "rb") as f:
                self.assertEqual(raw, f.read())
        self.assertEqual(server.handler.envelopes, [(SENDER, [GATEWAY])] * len(mails))
        self.assertTrue(run.stdout.endswith("sent %d of %d mails to %s\n" % (len(mails), len(mails), GATEWAY)))
        self.assertIn("sent 1 of %d: long_mission.txt.0.sbd to F0123 (%s): 250 2.0.0 OK queued as 1\n"
                      % (len(mails), MODEM), run.stdout)
        journal = self.journal_lines()
        # Each mail: a line before its content went, and one with the server's answer.
        self.assertEqual([line[1] for line in journal], ["sending", "sent"] * len(mails))
        self.assertEqual(journal[1][2:7], [GATEWAY, server.url("smtp"), "F0123", MODEM, "long_mission.txt.0.sbd"])
        self.assertEqual(journal[1][8], "250 2.0.0 OK queued as 1")
        self.assertEqual(oct(os.stat(self.journal).st_mode & 0o777), "0o600")

    def test_copies_are_kept_of_the_mails_that_went_and_of_no_other(self):
        with TestServer(self.good_tls) as server:
            server.handler.refuse = {2}
            first = self.send(server, "--float", "F0123", "--eml", "copy", "long_mission.txt")
            self.assertEqual(first.returncode, 1)
            copies = sorted(os.listdir(os.path.join(self.dir, "copy")))
            self.assertEqual(copies, ["long_mission.txt.0.%s.eml" % MODEM])
            with open(os.path.join(self.dir, "copy", copies[0]), "rb") as f:
                self.assertEqual(f.read(), server.handler.mails[0])
            # The journal skips the first mail: no copy of it is written again.
            second = self.send(server, "--float", "F0123", "--eml", "again", "long_mission.txt")
            self.assertEqual(second.returncode, 0, second.stderr)
            self.assertEqual(sorted(os.listdir(os.path.join(self.dir, "again"))),
                             ["long_mission.txt.%d.%s.eml" % (i, MODEM) for i in (1, 2)])
        # A copy that cannot be written stops the run after the mail it copies, which went.
        os.makedirs(os.path.join(self.dir, "blocked", "long_mission.txt.1.%s.eml" % MODEM))
        with TestServer(self.good_tls) as server:
            blocked = self.send(server, "--float", "F0124", "--float", "F0123", "--resend", "--eml", "blocked",
                                "long_mission.txt")
            self.assertEqual(blocked.returncode, 1)
            self.assertEqual(len(server.handler.mails), 5)
        self.assertIn("sondrel-mail: stopped: long_mission.txt.1.sbd to F0123 (%s) went (250 2.0.0 OK queued as 5), but "
                      "its copy could not be written: Is a directory" % MODEM, blocked.stderr)
        self.assertIn("  sent and journaled: long_mission.txt.1.sbd to F0123 (%s)\n"
                      "  not sent: long_mission.txt.2.sbd to F0123 (%s)\n"
                      "sent 5 of 6 mails; the journal %s holds them.\n" % (MODEM, MODEM, self.journal), blocked.stderr)
        self.assertIn("sent 1 of 2: long_mission.txt.1.sbd to F0123 (%s): 250 2.0.0 OK queued as 2\n"
                      "wrote again/long_mission.txt.1.%s.eml: long_mission.txt.1.sbd to F0123 (%s)\n"
                      % (MODEM, MODEM, MODEM), second.stdout)

    def test_smtps_and_the_password_from_netrc(self):
        with open(os.path.join(self.home, ".netrc"), "w") as f:
            f.write('machine 127.0.0.1 login %s password "%s"\n' % (USER, PASSWORD))
        os.chmod(os.path.join(self.home, ".netrc"), 0o600)
        with TestServer(self.good_tls, implicit=True) as server:
            run = self.mail("--modem", MODEM, "--to", GATEWAY, "--from", SENDER, "--smtp", server.url("smtps"),
                            "--cacert", self.authority.cert, "--config", "/dev/null", "--yes", "plan.txt")
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assert_mails(server.handler.mails, [MODEM], self.sbd_files(self.plan), "plan.txt")
        self.assertEqual(self.sent_lines()[0][4], "-")

    def floats_file_without_password_command(self):
        path = os.path.join(self.home, ".config", "sondrel", "floats.toml")
        with open(path) as f:
            text = f.read()
        with open(path, "w") as f:
            f.write("\n".join(line for line in text.splitlines() if not line.startswith("password-command")) + "\n")

    def write_netrc(self, text, mode=0o600):
        path = os.path.join(self.home, ".netrc")
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, mode)

    def test_the_documented_login_user_in_the_floats_file_and_the_password_in_netrc(self):
        self.floats_file_without_password_command()
        self.write_netrc('machine other.example.org login ops password wrong\n'
                         'machine 127.0.0.1 login ops password "%s"\n' % PASSWORD)
        with TestServer(self.good_tls) as server:
            for user in ([], ["--user", USER]):
                run = self.send(server, "--float", "F0123", "--resend", *user, "plan.txt")
                self.assertEqual(run.returncode, 0, run.stderr)
            self.assertEqual(server.handler.logins, [(USER.encode(), PASSWORD.encode())] * 2)
            self.assert_mails(server.handler.mails[:1], [MODEM], self.sbd_files(self.plan), "plan.txt")
        # An entry that names no login gives its password to the login named.
        self.write_netrc('machine 127.0.0.1 password "%s"\n' % PASSWORD)
        with TestServer(self.good_tls) as server:
            run = self.send(server, "--float", "F0123", "--resend", "plan.txt")
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertEqual(server.handler.logins, [(USER.encode(), PASSWORD.encode())])

    def test_a_login_without_a_password_is_refused_before_anything_is_sent(self):
        self.floats_file_without_password_command()
        cases = [
            (None, "sondrel-mail: no password for ops at 127.0.0.1 in ~/.netrc, and no password-command; nothing "
                   "was sent\n"),
            (("machine 127.0.0.1 login other password x\n", 0o600),
             "sondrel-mail: no password for ops at 127.0.0.1 in ~/.netrc, and no password-command; nothing was "
             "sent\n"),
            (("machine 127.0.0.1 login ops password x\n", 0o644),
             "sondrel-mail: ~/.netrc can be read or written by others (mode 0644), and it holds passwords: make it "
             "yours alone with chmod 600 ~/.netrc; nothing was sent\n"),
        ]
        for netrc, text in cases:
            if netrc:
                self.write_netrc(*netrc)
            with TestServer(self.good_tls) as server:
                run = self.send(server, "--float", "F0123", "plan.txt")
                self.assertEqual(run.returncode, 2, run.stderr)
                self.assertEqual(run.stderr, text)
                self.assertEqual(server.connections, 0)

    def test_password_command_with_the_login_from_netrc(self):
        # No user named: ~/.netrc gives the login, password-command the password.
        path = os.path.join(self.home, ".config", "sondrel", "floats.toml")
        with open(path) as f:
            text = f.read()
        with open(path, "w") as f:
            f.write(text.replace('user = "ops"\n', ""))
        self.write_netrc("machine 127.0.0.1 login ops\n")
        with TestServer(self.good_tls) as server:
            run = self.send(server, "--float", "F0123", "plan.txt")
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertEqual(server.handler.logins, [(USER.encode(), PASSWORD.encode())])

    def test_a_server_that_wants_a_login_when_none_is_given(self):
        path = os.path.join(self.home, ".config", "sondrel", "floats.toml")
        with open(path) as f:
            text = f.read()
        with open(path, "w") as f:
            f.write("\n".join(line for line in text.splitlines()
                               if not line.startswith(("user", "password-command"))) + "\n")
        with TestServer(self.good_tls) as server:
            run = self.send(server, "--float", "F0123", "plan.txt")
            self.assertEqual(run.returncode, 1, run.stderr)
            self.assertEqual(server.handler.mails, [])
        self.assertIn("the server refused the mail: 530 ", run.stderr)
        self.assertIn("the server wants a login: give --user (or user in the floats file) and the password in ~/.netrc "
                      "or password-command", run.stderr)

    def set_password_command(self, command):
        path = os.path.join(self.home, ".config", "sondrel", "floats.toml")
        with open(path) as f:
            text = f.read()
        with open(path, "w") as f:
            f.write("\n".join('password-command = "%s"' % command if line.startswith("password-command") else line
                               for line in text.splitlines()) + "\n")

    def test_password_command_is_bounded_and_its_failures_send_nothing(self):
        password_file = os.path.join(self.dir, "password")
        cases = [
            ("sleep 600", "password-command did not end within 2 seconds, and was ended"),
            ("cat %s; exit 3" % password_file, "password-command ended with status 3"),
            ("kill -9 $$", "password-command was ended by signal 9"),
            ("true", "password-command printed no password"),
        ]
        for command, text in cases:
            self.set_password_command(command)
            with TestServer(self.good_tls) as server:
                run = self.send(server, "--float", "F0123", "--timeout", "2", "plan.txt")
                self.assertEqual(run.returncode, 2, command)
                self.assertIn("sondrel-mail: nothing was sent: " + text, run.stderr)
                self.assertEqual(server.connections, 0, command)
                self.assertEqual(server.handler.logins, [])

    def test_password_command_that_leaves_a_child_holding_its_output(self):
        # The shell ends at once; what it started keeps the output open for five minutes.
        group_file = os.path.join(self.dir, "group")
        self.set_password_command("cat %s; echo $$ > %s; sleep 300 2>/dev/null &"
                                  % (os.path.join(self.dir, "password"), group_file))

        def end_what_the_command_left(group):
            try:
                os.killpg(group, signal.SIGKILL)
            except ProcessLookupError:
                pass
        with TestServer(self.good_tls) as server:
            run = self.send(server, "--float", "F0123", "plan.txt")
            # The shell's process ID names the command's process group.
            if os.path.exists(group_file):
                with open(group_file) as f:
                    self.addCleanup(end_what_the_command_left, int(f.read()))
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertEqual(server.handler.logins, [(USER.encode(), PASSWORD.encode())])

    def test_a_rerun_sends_only_what_did_not_go(self):
        with TestServer(self.good_tls) as server:
            server.handler.refuse = {3}
            first = self.send(server, "--float", "F0123", "long_mission.txt")
            self.assertEqual(first.returncode, 1)
            self.assertIn("sondrel-mail: stopped: long_mission.txt.2.sbd to F0123 (%s): the server refused the mail: "
                          "554 5.7.1 refused by the test server" % MODEM, first.stderr)
            self.assertIn("  sent and journaled: long_mission.txt.1.sbd to F0123", first.stderr)
            self.assertIn("  not sent: long_mission.txt.2.sbd to F0123", first.stderr)
            self.assertIn("Once that is put right, the same command sends only the mails not sent.", first.stderr)
            self.assertEqual(len(server.handler.mails), 2)

            second = self.send(server, "--float", "F0123", "long_mission.txt")
            self.assertEqual(second.returncode, 0, second.stderr)
            self.assertIn("skipped long_mission.txt.0.sbd to F0123 (%s): sent " % MODEM, second.stdout)
            self.assertIn("skipped long_mission.txt.1.sbd to F0123", second.stdout)
            mails = server.handler.mails
        sbd = self.sbd_files(self.long_plan)
        self.assert_mails(mails, [MODEM], sbd, "long_mission.txt")
        self.assertEqual([line[6] for line in self.sent_lines()], ["long_mission.txt.%d.sbd" % i for i in range(len(sbd))])

        with TestServer(self.good_tls) as server:
            third = self.send(server, "--float", "F0123", "long_mission.txt")
            self.assertEqual(third.returncode, 0)
            self.assertIn("nothing to send: the journal holds all %d mails as sent; --resend sends them again" % len(sbd),
                          third.stdout)
            self.assertEqual(server.connections, 0)
            again = self.send(server, "--float", "F0123", "--resend", "long_mission.txt")
            self.assertEqual(again.returncode, 0, again.stderr)
            self.assertEqual(len(server.handler.mails), len(sbd))

    def test_a_connection_dropped_during_data_stops_the_run(self):
        with TestServer(self.good_tls) as server:
            server.handler.drop = {2}
            run = self.send(server, "--float", "F0123", "long_mission.txt")
        self.assertEqual(run.returncode, 1)
        self.assertIn("the connection ended after the mail was sent but before the server answered", run.stderr)
        self.assertIn("  maybe arrived, journaled as such: long_mission.txt.1.sbd", run.stderr)
        self.assertIn("  not sent: long_mission.txt.2.sbd", run.stderr)
        self.assertEqual(len(self.sent_lines()), 1)

    def test_a_temporary_refusal_is_not_called_a_connection_failure(self):
        with TestServer(self.good_tls) as server:
            server.handler.rcpt_reply = "451 4.3.0 try again later"
            run = self.send(server, "--float", "F0123", "plan.txt")
            self.assertEqual(run.returncode, 1)
            self.assertEqual(server.handler.mails, [])
        self.assertIn("plan.txt.0.sbd to F0123 (%s): the server refused the mail for now: 451 4.3.0 try again later; "
                      "the refusal is temporary: run the same command again later\n" % MODEM, run.stderr)
        self.assertIn("Run the same command again later to send only the mails not sent.\n", run.stderr)
        self.assertNotIn("network", run.stderr)

    def test_a_failed_tls_handshake_after_starttls_is_named(self):
        with StallingServer(broken_tls=True) as server:
            run = self.mail("--float", "F0123", "--smtp", "smtp://127.0.0.1:%d" % server.port, "--cacert",
                            self.authority.cert, "--yes", "plan.txt")
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn("the TLS handshake with the server failed", run.stderr)
        self.assertNotIn("could not connect", run.stderr)

    def test_an_unreadable_cacert_is_refused_even_with_nothing_left_to_send(self):
        with TestServer(self.good_tls) as server:
            self.assertEqual(self.send(server, "--float", "F0123", "plan.txt").returncode, 0)
            run = self.mail("--float", "F0123", "--smtp", server.url("smtp"), "--cacert", "missing.pem", "--yes",
                            "plan.txt")
        self.assertEqual(run.returncode, 2)
        self.assertEqual(run.stderr, "sondrel-mail: cannot read the --cacert file missing.pem: No such file or "
                                     "directory; nothing was sent. Give --cacert a readable PEM file.\n")

    def test_a_server_without_starttls_is_refused(self):
        with TestServer(None, auth=False) as server:
            run = self.mail("--float", "F0123", "--smtp", server.url("smtp"), "--yes", "plan.txt")
            self.assertEqual(run.returncode, 1)
            self.assertIn("the server does not offer STARTTLS, which smtp:// requires", run.stderr)
            self.assertEqual(server.handler.mails, [])
        # Plain SMTP is for a server on this machine, and only when asked for.
        with TestServer(None, auth=False) as server:
            run = self.mail("--float", "F0123", "--smtp", server.url("smtp"), "--plain", "--yes", "plan.txt")
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertEqual(len(server.handler.mails), 1)

    def test_a_wrong_password_is_refused_and_nothing_journaled(self):
        with open(os.path.join(self.dir, "password"), "w") as f:
            f.write("wrong\n")
        with TestServer(self.good_tls) as server:
            run = self.send(server, "--float", "F0123", "--verbose", "plan.txt")
            self.assertEqual(run.returncode, 1)
            self.assertEqual(server.handler.mails, [])
            self.assertEqual(server.handler.logins[0], (USER.encode(), b"wrong"))
        self.assertIn("the server refused the login as ops: 535", run.stderr)
        self.assertIn("check the password in ~/.netrc or the floats file's password-command", run.stderr)
        self.assertEqual(self.sent_lines(), [])

    def test_verbose_shows_the_dialogue_with_the_login_masked(self):
        import base64
        with TestServer(self.good_tls) as server:
            run = self.send(server, "--float", "F0123", "--verbose", "plan.txt")
            self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("> STARTTLS\n", run.stderr)
        self.assertIn("< 235 2.7.0 Authentication successful\n", run.stderr)
        # Every line the client sends from AUTH on, until the server's verdict, is masked.
        self.assertRegex(run.stderr, r"\n> AUTH (PLAIN|LOGIN)( \*\*\*\*)?\n(< 334 .*\n> \*\*\*\*\n)+< 235 ")
        secrets = [PASSWORD, base64.b64encode(PASSWORD.encode()).decode(),
                   base64.b64encode(("\0%s\0%s" % (USER, PASSWORD)).encode()).decode()]
        for secret in secrets:
            for output in (run.stdout, run.stderr, open(self.journal).read()):
                self.assertNotIn(secret, output)

    def test_certificates_that_do_not_verify_are_refused(self):
        cases = [
            (self.stranger.server_context("IP:127.0.0.1,DNS:localhost"), "unknown authority"),
            (self.authority.server_context("DNS:mail.example.org"), "another host name"),
        ]
        for context, what in cases:
            with TestServer(context) as server:
                run = self.send(server, "--float", "F0123", "plan.txt")
                self.assertEqual(run.returncode, 1, what)
                self.assertIn("the server's certificate could not be verified", run.stderr, what)
                self.assertIn("--cacert FILE", run.stderr)
                self.assertEqual(server.handler.mails, [], what)
        # Without --cacert the system's authorities do not know the test's.
        with TestServer(self.good_tls) as server:
            run = self.mail("--float", "F0123", "--smtp", server.url("smtp"), "--yes", "plan.txt")
            self.assertEqual(run.returncode, 1)
            self.assertIn("the server's certificate could not be verified", run.stderr)

    def start_mail(self, *args):
        return subprocess.Popen([SONDREL_MAIL, *args], cwd=self.dir, env=self.environment(), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True, start_new_session=True)

    def test_a_missing_certificate_store_is_named(self):
        # The system's store hidden under an empty file system, in a mount namespace of the run's own.
        hide = ["unshare", "-m", "sh", "-c", 'mount -t tmpfs none /etc/ssl/certs && exec "$0" "$@"']
        if subprocess.run([*hide, "true"], capture_output=True).returncode != 0:
            self.skipTest("no mount namespace to hide the certificate store in")
        with TestServer(self.good_tls) as server:
            run = subprocess.run([*hide, SONDREL_MAIL, "--float", "F0123", "--smtp", server.url("smtp"), "--yes",
                                  "plan.txt"], cwd=self.dir, env=self.environment(), capture_output=True, text=True,
                                 stdin=subprocess.DEVNULL, timeout=120, start_new_session=True)
            self.assertEqual(server.handler.mails, [])
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn("the system's store of certificate authorities cannot be read (", run.stderr)
        self.assertIn("install the ca-certificates package, or give the server's authority with --cacert FILE",
                      run.stderr)
        self.assertNotIn("give --cacert a readable PEM file", run.stderr)

    def test_a_missing_libcurl_is_named(self):
        # libcurl hidden behind an empty file, in a mount namespace of the run's own: the dry run needs none,
        # a send says what is missing.
        library = subprocess.run(["sh", "-c", "ldconfig -p | sed -n 's/.*libcurl.so.4 (libc6[^)]*) => //p' | head -1"],
                                 capture_output=True, text=True).stdout.strip()
        hide = ["unshare", "-m", "sh", "-c", 'mount --bind /dev/null "$1" && shift && exec "$@"', "sh", library]
        if not library or subprocess.run([*hide, "true"], capture_output=True).returncode != 0:
            self.skipTest("no mount namespace to hide libcurl in")
        dry = subprocess.run([*hide, SONDREL_MAIL, "--float", "F0123", "--eml", "dry", "plan.txt"], cwd=self.dir,
                             env=self.environment(), capture_output=True, text=True, stdin=subprocess.DEVNULL,
                             timeout=120, start_new_session=True)
        self.assertEqual(dry.returncode, 0, dry.stderr)
        with TestServer(self.good_tls) as server:
            run = subprocess.run([*hide, SONDREL_MAIL, "--float", "F0123", "--smtp", server.url("smtp"), "--cacert",
                                  self.authority.cert, "--yes", "plan.txt"], cwd=self.dir, env=self.environment(),
                                 capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=120,
                                 start_new_session=True)
            self.assertEqual(server.handler.mails, [])
        self.assertEqual(run.returncode, 1, run.stderr)
        # The system loader's own reason, which names the file it read.
        self.assertIn(f"libcurl, which sends the mails, could not be loaded ({library}: ", run.stderr)
        self.assertIn("install the libcurl4 package", run.stderr)
        self.assertNotIn("out of memory", run.stderr)
        self.assertNotIn("Run the same command again", run.stderr)

    def test_ctrl_c_ends_the_run_at_once_and_the_mail_under_way_is_named(self):
        with TestServer(self.good_tls) as server:
            process = self.start_mail("--smtp", server.url("smtp"), "--cacert", self.authority.cert, "--yes",
                                      "--float", "F0123", "long_mission.txt")

            def interrupt(count):
                if count == 2:
                    # The answer to the second mail is held until the run has ended.
                    process.send_signal(signal.SIGINT)
                    process.wait(timeout=60)
            server.handler.on_accept = interrupt
            out, err = process.communicate(timeout=120)
            self.assertEqual(process.returncode, 1, err)
            self.assertEqual(len(server.handler.mails), 2)
        self.assertIn("sondrel-mail: stopped: interrupted\n", err)
        self.assertIn("  sent and journaled: long_mission.txt.0.sbd", err)
        self.assertIn("  maybe arrived, journaled as such: long_mission.txt.1.sbd", err)
        self.assertIn("  not sent: long_mission.txt.2.sbd", err)
        self.assertIn("sent 1 of 3 mails; the journal %s holds it and the one under way as maybe arrived.\n"
                      % self.journal, err)
        self.assertEqual(len(self.sent_lines()), 1)
        self.assertEqual(self.journal_lines()[-1][1:2] + self.journal_lines()[-1][6:7],
                         ["sending", "long_mission.txt.1.sbd"])

    def test_ctrl_c_while_the_server_stalls_after_ehlo_ends_the_run(self):
        with StallingServer() as server:
            process = self.start_mail("--smtp", "smtp://127.0.0.1:%d" % server.port, "--cacert", self.authority.cert,
                                      "--yes", "--timeout", "3600", "--float", "F0123", "plan.txt")
            self.assertTrue(server.stalled.wait(60))
            process.send_signal(signal.SIGINT)
            # Ended by the signal, not by the hour's timeout.
            out, err = process.communicate(timeout=60)
        self.assertEqual(process.returncode, 1, err)
        self.assertIn("sondrel-mail: stopped: interrupted\n", err)
        self.assertIn("  not sent: plan.txt.0.sbd to F0123", err)

    def test_the_timeout_bounds_a_server_that_stalls_after_ehlo(self):
        import time
        with StallingServer() as server:
            started = time.monotonic()
            run = self.mail("--float", "F0123", "--smtp", "smtp://127.0.0.1:%d" % server.port, "--cacert",
                            self.authority.cert, "--yes", "--timeout", "5", "plan.txt")
            elapsed = time.monotonic() - started
            self.assertTrue(server.closed.wait(60))
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn("the server did not answer within 5 seconds", run.stderr)
        self.assertEqual(server.lines[1], b"STARTTLS\r\n")
        # The run does not wait a second time for a goodbye from a server that stopped answering.
        self.assertNotIn(b"QUIT\r\n", server.lines)
        self.assertLess(elapsed, 10)

    def test_killed_at_any_moment_no_mail_goes_twice_and_none_is_lost(self):
        """SIGKILL at a random moment of a 50-mail run, then reruns: every mail arrives once, or is named as maybe
        arrived and is not sent again until the operator, having checked with the gateway, says so. The kill points
        are random (SONDREL_KILL_RUNS runs, SONDREL_KILL_SEED); the outcome holds for every one of them."""
        import random
        import threading
        runs = int(os.environ.get("SONDREL_KILL_RUNS", "4"))
        seed = int(os.environ.get("SONDREL_KILL_SEED", str(random.randrange(1 << 30))))
        chance = random.Random(seed)
        self.write("fifty.txt", "MIS 1 500\n" * 650)  # 25 messages, to each of two floats
        args = ["--float", "F0123", "--float", "F0124", "fifty.txt"]
        names = [(modem, "fifty.txt.%d.sbd" % i) for modem in (MODEM, OTHER_MODEM) for i in range(25)]
        label = {name: "%s to %s (%s)" % (name[1], "F0123" if name[0] == MODEM else "F0124", name[0]) for name in names}
        tally = {"held": 0, "held, had arrived": 0, "sent again on the operator's word": 0}
        for run_number in range(runs):
            context = "run %d of seed %d" % (run_number, seed)
            if os.path.exists(self.journal):
                os.remove(self.journal)
            with TestServer(self.good_tls) as server:
                process = self.start_mail("--smtp", server.url("smtp"), "--cacert", self.authority.cert, "--yes", *args)
                if chance.random() < 0.5:
                    # Killed while the server holds its answer to one of the mails.
                    at = chance.randrange(1, 51)

                    def kill(count, at=at, process=process):
                        if count == at:
                            process.kill()
                            process.wait(timeout=60)
                    server.handler.on_accept = kill
                else:
                    # Killed at a random moment, whatever it is doing then.
                    timer = threading.Timer(chance.uniform(0, 1.5), process.kill)
                    timer.start()
                killed_out = process.communicate(timeout=120)[0]
                # Each mail's line is out once the journal holds it: all but the last mail journaled as sent (the
                # kill may fall between its journal line and its own) have theirs.
                journaled = [line[6] for line in self.sent_lines() if line[5] == MODEM]
                for file in journaled[:-1]:
                    self.assertIn(": %s to F0123 (%s): 250 " % (file, MODEM), killed_out, context)
                if server.handler.on_accept is None:
                    timer.cancel()
                server.handler.on_accept = None
                rerun = self.send(server, *args)
                self.assertIn(rerun.returncode, (0, 1), context + rerun.stderr)
                received = [(email.message_from_bytes(raw)["Subject"],
                             list(email.message_from_bytes(raw, policy=email.policy.default).iter_attachments())[0]
                             .get_filename()) for raw in server.handler.mails]
                self.assertEqual(len(received), len(set(received)), context + ": a mail went twice")
                held = [name for name in names if "maybe arrived: check with the gateway: " + label[name] in rerun.stdout]
                self.assertLessEqual(len(held), 1, context)
                self.assertEqual(rerun.returncode, 1 if held else 0, context + rerun.stderr)
                lost = [name for name in names if name not in received and name not in held]
                self.assertEqual(lost, [], context)
                # The operator checks with the gateway: a mail that did not arrive is sent again on their word.
                tally["held"] += len(held)
                tally["held, had arrived"] += len([name for name in held if name in received])
                if held and held[0] not in received:
                    tally["sent again on the operator's word"] += 1
                    again = self.send(server, "--resend-unknown", *args)
                    self.assertEqual(again.returncode, 0, context + again.stderr)
                    self.assertEqual(len(server.handler.mails), len(names), context)
                # A run after that sends nothing more.
                final = self.send(server, *args)
                self.assertEqual(len(server.handler.mails), len(names), context + final.stdout)
        print("%d runs killed (seed %d): 0 sent twice, 0 lost; maybe arrived: %s" % (runs, seed, tally),
              file=sys.stderr)

    def test_a_second_run_at_the_same_time_is_refused(self):
        os.makedirs(os.path.dirname(self.journal))
        with open(self.journal, "a") as held, TestServer(self.good_tls) as server:
            fcntl.flock(held, fcntl.LOCK_EX)
            run = self.send(server, "--float", "F0123", "plan.txt")
            self.assertEqual(run.returncode, 1)
            self.assertIn("another sondrel-mail run is using the journal", run.stderr)
            self.assertIn("(sending, or waiting at its question)", run.stderr)
            self.assertEqual(server.connections, 0)

    def test_a_server_that_answers_nothing_times_out(self):
        with SilentServer() as server:
            run = self.mail("--float", "F0123", "--smtp", "smtp://127.0.0.1:%d" % server.port, "--cacert",
                            self.authority.cert, "--yes", "--timeout", "1", "plan.txt")
        self.assertEqual(run.returncode, 1)
        self.assertIn("the server did not answer within 1 seconds", run.stderr)
        self.assertIn("--timeout", run.stderr)

    def test_a_server_that_does_not_answer_a_mail_times_out_and_the_mail_maybe_arrived(self):
        import time
        with TestServer(self.good_tls) as server:
            server.handler.stall = {1}
            started = time.monotonic()
            run = self.send(server, "--float", "F0123", "--float", "F0124", "--timeout", "4", "plan.txt")
            elapsed = time.monotonic() - started
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn("plan.txt.0.sbd to F0123 (%s): the server did not answer within 4 seconds" % MODEM, run.stderr)
        self.assertIn("  maybe arrived, journaled as such: plan.txt.0.sbd to F0123", run.stderr)
        self.assertIn("  not sent: plan.txt.0.sbd to F0124", run.stderr)
        # One timeout, not a second one for the goodbye of a server that stopped answering.
        self.assertLess(elapsed, 7.5)

    def test_a_journal_that_cannot_grow_stops_the_run_and_the_mail_is_not_sent_twice(self):
        import resource

        def limit_file_size(size):
            def limit():
                # The default action of SIGXFSZ would end the run without a word.
                signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
                resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))
            return limit

        # No room for the line before the content: the mail does not go.
        with TestServer(self.good_tls) as server:
            run = self.send(server, "--float", "F0123", "long_mission.txt", preexec_fn=limit_file_size(10))
            self.assertEqual(run.returncode, 1, run.stderr)
            self.assertEqual(server.handler.mails, [])
        self.assertIn("long_mission.txt.0.sbd to F0123 (%s): the journal %s could not be written (File too large"
                      % (MODEM, self.journal), run.stderr)
        self.assertIn("  not sent: long_mission.txt.0.sbd", run.stderr)
        self.assertIn("sent 0 of 3 mails; the journal %s holds none.\n" % self.journal, run.stderr)
        self.assertIn("Once that is put right, the same command sends only the mails not sent.", run.stderr)
        self.assertNotIn("Run the same command again", run.stderr)

        # Room for that line and not for the answer's: the mail went, and is kept as maybe arrived.
        os.remove(self.journal)
        with TestServer(self.good_tls) as server:
            first = self.send(server, "--float", "F0123", "--float", "F0124", "plan.txt", preexec_fn=limit_file_size(200))
            self.assertEqual(first.returncode, 1, first.stderr)
            self.assertEqual(len(server.handler.mails), 1)
            self.assertIn("plan.txt.0.sbd to F0123 (%s) was accepted (250 2.0.0 OK queued as 1) but that could not be "
                          "written to the journal" % MODEM, first.stderr)
            self.assertIn("  arrived, journaled as maybe arrived: plan.txt.0.sbd to F0123", first.stderr)
            self.assertIn("  not sent: plan.txt.0.sbd to F0124", first.stderr)
            self.assertIn("sent 0 of 2 mails; the journal %s holds none sent and the one under way as maybe arrived.\n"
                          "The mail that maybe arrived is not sent again by the same command: check with the gateway, "
                          "then give --arrived if it arrived or --resend-unknown to send it again. Once that is put "
                          "right, the same command sends only the mails not sent.\n" % self.journal, first.stderr)

            second = self.send(server, "--float", "F0123", "--float", "F0124", "plan.txt")
            self.assertEqual(second.returncode, 1, second.stderr)
            self.assertEqual(len(server.handler.mails), 2)
            self.assertIn("maybe arrived: check with the gateway: plan.txt.0.sbd to F0123 (%s) went out " % MODEM,
                          second.stdout)
            self.assertIn("sent 1 of 1: plan.txt.0.sbd to F0124", second.stdout)
            self.assertIn("sondrel-mail: 1 mail maybe arrived and was not sent again (above): check with the gateway, "
                          "then give --arrived if it arrived or --resend-unknown to send it again\n", second.stderr)

            third = self.send(server, "--float", "F0123", "--float", "F0124", "--resend-unknown", "plan.txt")
            self.assertEqual(third.returncode, 0, third.stderr)
            self.assertEqual(len(server.handler.mails), 3)
            self.assertIn("sent 1 of 1: plan.txt.0.sbd to F0123", third.stdout)
            self.assertIn("skipped plan.txt.0.sbd to F0124 (%s): sent " % OTHER_MODEM, third.stdout)

    def test_the_journal_must_be_a_regular_file(self):
        os.makedirs(os.path.dirname(self.journal))
        other = self.write("other.log", "not a journal\n")
        for target in ("/dev/null", other):
            if os.path.lexists(self.journal):
                os.remove(self.journal)
            os.symlink(target, self.journal)
            with TestServer(self.good_tls) as server:
                run = self.send(server, "--float", "F0123", "plan.txt")
                self.assertEqual(run.returncode, 2, run.stderr)
                self.assertEqual(server.connections, 0)
            self.assertEqual(run.stderr, "sondrel-mail: the journal %s is a symbolic link, and it must be a regular "
                                         "file of its own to keep every mail sent; remove it (or set XDG_STATE_HOME "
                                         "to another directory); nothing was sent\n" % self.journal)
        with open(other) as f:
            self.assertEqual(f.read(), "not a journal\n")

    def test_without_a_place_for_the_journal_nothing_is_sent_or_recorded(self):
        env = dict(self.environment(), HOME="home", XDG_STATE_HOME="state")  # neither is absolute
        given = ["--modem", MODEM, "--to", GATEWAY, "--from", SENDER, "plan.txt"]
        with TestServer(self.good_tls) as server:
            for how in (["--smtp", server.url("smtp"), "--cacert", self.authority.cert, "--yes"], ["--arrived"]):
                run = subprocess.run([SONDREL_MAIL, *how, *given], cwd=self.dir, env=env, capture_output=True, text=True,
                                     stdin=subprocess.DEVNULL, timeout=120, start_new_session=True)
                self.assertEqual(run.returncode, 2, how)
                self.assertEqual(run.stderr, "sondrel-mail: no place for the journal of sent mails; set HOME or "
                                             "XDG_STATE_HOME\n")
            self.assertEqual(server.connections, 0)

    def test_the_journal_keeps_where_each_mail_went(self):
        with TestServer(self.good_tls) as server:
            trial = self.send(server, "--float", "F0123", "--to", "trial@example.org", "plan.txt")
            self.assertEqual(trial.returncode, 0, trial.stderr)
            real = self.send(server, "--float", "F0123", "plan.txt")
            self.assertEqual(real.returncode, 0, real.stderr)
            self.assertEqual(len(server.handler.mails), 2)
            again = self.send(server, "--float", "F0123", "plan.txt")
            self.assertEqual(len(server.handler.mails), 2)
        self.assertRegex(again.stdout, r"skipped plan.txt.0.sbd to F0123 \(%s\): sent \d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ "
                                       r"to gateway@example.org through %s \(journal\)\n"
                         % (MODEM, server.url("smtp")))
        self.assertIn("nothing to send: the journal holds the mail as sent; --resend sends them again", again.stdout)


if __name__ == "__main__":
    unittest.main()
