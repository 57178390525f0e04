"""The tests' SMTP server, on its own, for trying sondrel-mail by hand:
aiosmtpd on 127.0.0.1 with STARTTLS (a certificate made now by a test
authority of its own) and AUTH, printing each mail it accepts.

Usage: /usr/bin/python3 tests/mail/local_server.py PORT DIR
The authority's certificate is written to DIR/test-ca.pem (for --cacert);
the login is "ops" with the password in DIR/password. Ctrl-C ends it."""

import email
import email.policy
import os
import signal
import sys

sys.path.insert(0, os.path.dirname(__file__))
from smtp_fixture import PASSWORD, USER, Authority, TestServer  # noqa: E402

port, directory = int(sys.argv[1]), os.path.abspath(sys.argv[2])
os.makedirs(directory, exist_ok=True)
authority = Authority(directory, "test-ca")
with open(os.path.join(directory, "password"), "w") as f:
    f.write(PASSWORD + "\n")
server = TestServer(authority.server_context("IP:127.0.0.1,DNS:localhost"), port=port)


def show(count):
    message = email.message_from_bytes(server.handler.mails[-1], policy=email.policy.default)
    attachment = list(message.iter_parts())[1]
    print("mail %d: To %s, Subject %s, %s (%d bytes)" % (count, message["To"], message["Subject"],
                                                       attachment.get_filename(), len(attachment.get_content())),
          flush=True)


server.handler.on_accept = show
with server:
    print("smtp://127.0.0.1:%d with STARTTLS; --cacert %s; login %s, password in %s"
          % (port, authority.cert, USER, os.path.join(directory, "password")), flush=True)
    try:
        signal.pause()
    except KeyboardInterrupt:
        pass
