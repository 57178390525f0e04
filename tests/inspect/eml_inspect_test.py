"""sondrel-inspect on mails (.eml files), held against what a mail client
delivers: Python's email package. Every mail the inspector reads, it reads
as the client does (the same attachment, the same bytes); a mail that
clients could read in more than one way is refused (status 1, unreadable).
"""

import base64
import email
import email.message
import email.policy
import os
import shutil
import subprocess
import tempfile
import unittest

SONDREL = os.path.abspath(os.environ["SONDREL"])
SONDREL_INSPECT = os.path.abspath(os.environ["SONDREL_INSPECT"])

MODEM = "490154203237518"
LARGEST_MAIL = 64 * 1024


def attachment_part(name, payload, boundary="real"):
    return ("--%s\r\nContent-Type: application/octet-stream; name=%s\r\n"
            "Content-Disposition: attachment; filename=%s\r\nContent-Transfer-Encoding: base64\r\n\r\n%s\r\n"
            % (boundary, name, name, base64.b64encode(payload).decode()))


def mail(headers, body):
    return (headers + "\r\n" + body).encode()


HEADERS = ("To: gateway@example.org\r\nSubject: %s\r\nMIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=\"real\"\r\n" % MODEM)
TEXT = "--real\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nMPS 2\r\n"
END = "--real--\r\n"


class EmlInspectTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        with open(os.path.join(cls.dir, "plan.txt"), "w") as f:
            f.write("MPS 2\nMIS 1 500\n")
        subprocess.run([SONDREL, "plan.txt", "plan"], cwd=cls.dir, check=True, capture_output=True)
        with open(os.path.join(cls.dir, "plan.0.sbd"), "rb") as f:
            cls.sbd = f.read()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def inspect(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(data)
        return subprocess.run([SONDREL_INSPECT, name], cwd=self.dir, capture_output=True, text=True)

    def delivered(self, data):
        """The one attachment a mail client delivers, as (name, bytes)."""
        message = email.message_from_bytes(data, policy=email.policy.default)
        attachments = list(message.iter_attachments())
        self.assertEqual(len(attachments), 1)
        return attachments[0].get_filename(), attachments[0].get_content()

    def assert_read_as_delivered(self, data, name="plan.eml"):
        run = self.inspect(name, data)
        filename, payload = self.delivered(data)
        self.assertEqual(payload, self.sbd)
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertIn("\nattachment: %s\nsize: %d bytes\nframe: sound\n" % (filename, len(payload)), run.stdout)
        return run

    def assert_refused(self, data, reason):
        run = self.inspect("plan.eml", data)
        self.assertEqual(run.returncode, 1, run.stdout)
        self.assertIn("unreadable: not a mail of one SBD message: %s\n" % reason, run.stdout)

    def test_mails_read_as_a_mail_client_delivers_them(self):
        composed = email.message.EmailMessage()
        composed["To"] = "gateway@example.org"
        composed["Subject"] = MODEM
        composed.set_content("MPS 2\nMIS 1 500\n")
        composed.add_attachment(self.sbd, maintype="application", subtype="octet-stream", filename="plan.0.sbd")
        # RFC 2231: the file name in sections, percent-encoded, in UTF-8.
        sections = mail(HEADERS, TEXT + "--real\r\nContent-Type: application/octet-stream\r\n"
                        "Content-Disposition: attachment; filename*0*=utf-8''pl%C3%A4n; filename*1=\".0.sbd\"\r\n"
                        "Content-Transfer-Encoding: base64\r\n\r\n" + base64.b64encode(self.sbd).decode() + "\r\n" + END)
        # A boundary inside another parameter's quoted value is no boundary.
        decoy = mail("Subject: %s\r\nContent-Type: multipart/mixed; x=\"a; boundary=evil; b\"; boundary=\"real\"\r\n"
                     % MODEM, attachment_part("evil.sbd", self.sbd, "evil") + "--evil--\r\n"
                     + attachment_part("real.sbd", self.sbd) + END)
        for data in (composed.as_bytes(policy=email.policy.SMTP), composed.as_bytes(), sections, decoy):
            self.assert_read_as_delivered(data)
        self.assertIn("\nattachment: real.sbd\n", self.assert_read_as_delivered(decoy).stdout)

    def test_mails_that_clients_could_read_differently_are_refused(self):
        attachment = attachment_part("plan.0.sbd", self.sbd)
        cases = [
            (mail(HEADERS + "Subject: 300234010000000\r\n", TEXT + attachment + END),
             "the mail has two 'subject:' lines, which mail programs read differently"),
            (mail(HEADERS + "Content-Type: multipart/mixed; boundary=\"other\"\r\n", TEXT + attachment + END),
             "the mail has two 'content-type:' lines, which mail programs read differently"),
            (mail(HEADERS, TEXT + attachment + attachment_part("other.sbd", self.sbd) + END), "2 attachments, not one"),
            (mail(HEADERS, "--real\r\nContent-Type: multipart/mixed; boundary=inner\r\n\r\n"
                  + attachment_part("plan.0.sbd", self.sbd, "inner") + "--inner--\r\n" + END),
             "a part holds multipart/mixed parts of its own, which are not read here"),
            (mail("Subject: %s\rTo: x@example.org\r\nContent-Type: multipart/mixed; boundary=real\r\n" % MODEM,
                  TEXT + attachment + END), "a carriage return (CR) ends no line"),
        ]
        for data, reason in cases:
            self.assert_refused(data, reason)

    def test_what_the_inspector_shows_of_the_headers(self):
        attachment = attachment_part("plan.0.sbd", self.sbd)
        # Every header shown is escaped; a Subject that is not a sound modem
        # ID makes the mail unsound.
        data = mail("To: gate\x1b[2Jway@example.org\r\nSubject: 490154203237519\r\n"
                    "Content-Type: multipart/mixed; boundary=real\r\n", TEXT + attachment + END)
        run = self.inspect("plan.EML", data)
        self.assertEqual(run.returncode, 1, run.stdout)
        self.assertNotIn("\x1b", run.stdout)
        self.assertIn("file: plan.EML\nto: gate\\x1b[2Jway@example.org\nsubject: 490154203237519: not a modem ID: ",
                      run.stdout)

        # A mail that cannot be read says why; so does one named ".eml" alone.
        run = subprocess.run([SONDREL_INSPECT, "gone.eml"], cwd=self.dir, capture_output=True, text=True)
        self.assertEqual(run.returncode, 1, run.stdout)
        self.assertIn("file: gone.eml\nunreadable: No such file or directory (os error 2)\n", run.stdout)
        self.assertIn("\nattachment: plan.0.sbd\n", self.inspect(".eml", mail(HEADERS, TEXT + attachment + END)).stdout)

        # A name that ends in "eml" without the dot is an SBD file, and so is
        # a name shorter than ".eml".
        run = self.inspect("p", self.sbd)
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertIn("file: p\nsize: %d bytes\nframe: sound\n" % len(self.sbd), run.stdout)
        sound = mail(HEADERS, TEXT + attachment + END)
        run = self.inspect("planeml", sound)
        self.assertEqual(run.returncode, 1, run.stdout)
        self.assertIn("file: planeml\nsize: %d bytes\nframe: unsound: " % len(sound), run.stdout)

    def test_a_mail_of_up_to_64_kib_is_read(self):
        sound = mail(HEADERS, TEXT + attachment_part("plan.0.sbd", self.sbd) + END)
        # The preamble before the first part is read by no one.
        for size, readable in ((LARGEST_MAIL, True), (LARGEST_MAIL + 1, False)):
            padding = size - len(sound) - 2
            data = mail(HEADERS, "x" * padding + "\r\n" + TEXT + attachment_part("plan.0.sbd", self.sbd) + END)
            self.assertEqual(len(data), size)
            if readable:
                self.assert_read_as_delivered(data)
            else:
                run = self.inspect("plan.eml", data)
                self.assertEqual(run.returncode, 1, run.stdout)
                self.assertIn("unreadable: more than 64 KiB: not a mail of one SBD message\n", run.stdout)


if __name__ == "__main__":
    unittest.main()
