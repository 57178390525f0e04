"""A real SMTP server on 127.0.0.1 for sondrel-mail's tests: aiosmtpd with
STARTTLS or TLS from the first byte, AUTH, and certificates made with
openssl for the test, storing every mail it accepts."""

import asyncio
import os
import socket
import ssl
import subprocess
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

USER = "ops"
PASSWORD = "pa55-w0rd:for the test"


def listening_socket(port=0):
    """A socket listening on 127.0.0.1: on `port`, or on one the system picks (0), read back from the socket."""
    s = socket.socket()
    s.bind(("127.0.0.1", port))
    s.listen(16)
    return s


def openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, capture_output=True)


class Authority:
    """A certificate authority of the test's own, and server certificates it signs."""

    def __init__(self, directory, name):
        self.directory = directory
        self.name = name
        self.cert = os.path.join(directory, name + ".pem")
        openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                "-keyout", name + ".key", "-out", name + ".pem", "-days", "2", "-subj", "/CN=" + name,
                "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign",
                cwd=directory)

    def server_context(self, names):
        """A TLS context for a server whose certificate names `names` (subjectAltName entries)."""
        stem = self.name + "-server-" + str(abs(hash(names)))
        with open(os.path.join(self.directory, stem + ".ext"), "w") as ext:
            ext.write("subjectAltName=" + names + "\nbasicConstraints=CA:FALSE\n"
                      "keyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n")
        openssl("req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                stem + ".key", "-out", stem + ".csr", "-subj", "/CN=test server", cwd=self.directory)
        openssl("x509", "-req", "-in", stem + ".csr", "-CA", self.name + ".pem", "-CAkey", self.name + ".key",
                "-CAcreateserial", "-out", stem + ".pem", "-days", "2", "-extfile", stem + ".ext", cwd=self.directory)
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(os.path.join(self.directory, stem + ".pem"), os.path.join(self.directory, stem + ".key"))
        return context


class Handler:
    """Stores what arrives; can refuse a mail, drop the connection or call back."""

    def __init__(self):
        self.mails = []          # the bytes of every accepted mail, in order
        self.envelopes = []      # (sender, recipients) of each
        self.attempts = 0
        self.refuse = set()      # attempt numbers (from 1) to refuse
        self.drop = set()        # attempt numbers after whose data the connection is dropped
        self.stall = set()       # attempt numbers after whose data the server never answers
        self.on_accept = None    # called with the number of accepted mails, before the answer
        self.logins = []
        self.rcpt_reply = None   # the answer to every RCPT TO instead of accepting it

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.rcpt_reply:
            return self.rcpt_reply
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.attempts += 1
        if self.attempts in self.refuse:
            return "554 5.7.1 refused by the test server"
        if self.attempts in self.drop:
            server.transport.abort()
            return "421 4.4.2 dropped"
        if self.attempts in self.stall:
            self.mails.append(envelope.original_content)
            await asyncio.sleep(3600)
        self.mails.append(envelope.original_content)
        self.envelopes.append((envelope.mail_from, list(envelope.rcpt_tos)))
        if self.on_accept:
            self.on_accept(len(self.mails))
        return "250 2.0.0 OK queued as %d" % len(self.mails)


def authenticator(handler):
    def check(server, session, envelope, mechanism, auth_data):
        if isinstance(auth_data, LoginPassword):
            handler.logins.append((auth_data.login, auth_data.password))
            if auth_data.login == USER.encode() and auth_data.password == PASSWORD.encode():
                return AuthResult(success=True)
        return AuthResult(success=False, handled=False)
    return check


class CountingSMTP(SMTP):
    """The server's side of one connection, counting TLS handshakes begun with STARTTLS."""

    def __init__(self, controller, *args, **kwargs):
        self.controller = controller
        super().__init__(*args, **kwargs)

    async def smtp_STARTTLS(self, arg):
        if self.tls_context and not arg:
            self.controller.starttls_handshakes += 1
        await super().smtp_STARTTLS(arg)


class TestServer(Controller):
    """aiosmtpd on 127.0.0.1 and a free port, counting connections.

    starttls: offer STARTTLS with `tls_context` (and require it);
    implicit: TLS from the first byte with `tls_context`;
    neither: plain, no STARTTLS offered. The socket is bound before the
    server starts, on `port` or on one the system picks."""

    def __init__(self, tls_context=None, implicit=False, auth=True, port=0):
        self.handler = Handler()
        self.connections = 0
        self.starttls_handshakes = 0
        self.implicit = implicit
        self.tls_context = tls_context
        self.socket = listening_socket(port)
        self.port = self.socket.getsockname()[1]
        kwargs = {}
        if auth:
            # With TLS from the first byte aiosmtpd does not know the
            # connection is encrypted, and would not offer AUTH.
            kwargs.update(authenticator=authenticator(self.handler), auth_required=True,
                          auth_require_tls=tls_context is not None and not implicit)
        if tls_context is not None and not implicit:
            kwargs.update(tls_context=tls_context, require_starttls=True)
        super().__init__(self.handler, hostname="127.0.0.1", port=self.port,
                         ssl_context=tls_context if implicit else None, server_hostname="127.0.0.1",
                         decode_data=False, ready_timeout=120, **kwargs)

    def _create_server(self):
        return self.loop.create_server(self._factory_invoker, sock=self.socket, ssl=self.ssl_context)

    def factory(self):
        self.connections += 1
        return CountingSMTP(self, self.handler, **self.SMTP_kwargs)

    @property
    def tls_handshakes(self):
        return self.connections if self.implicit else self.starttls_handshakes

    def __enter__(self):
        self.start()
        self.connections = 0  # the controller's own check that the server is up
        return self

    def __exit__(self, *exc):
        self.stop()

    def url(self, scheme):
        return "%s://127.0.0.1:%d" % (scheme, self.port)


class SilentServer:
    """Accepts connections on 127.0.0.1 and never says a word."""

    def __enter__(self):
        self.socket = listening_socket()
        self.port = self.socket.getsockname()[1]
        return self

    def __exit__(self, *exc):
        self.socket.close()


class StallingServer:
    """Greets, answers EHLO (offering STARTTLS and AUTH), then reads on and never answers again.

    `stalled` is set once a command goes unanswered; `lines` holds every line read. With `broken_tls`, it
    answers STARTTLS and then sends what is not a TLS handshake."""

    def __init__(self, broken_tls=False):
        self.broken_tls = broken_tls

    def __enter__(self):
        self.socket = listening_socket()
        self.port = self.socket.getsockname()[1]
        self.lines = []
        self.stalled = threading.Event()
        self.closed = threading.Event()
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()
        return self

    def serve(self):
        connection, _ = self.socket.accept()
        with connection:
            connection.sendall(b"220 127.0.0.1 ESMTP stalling\r\n")
            reader = connection.makefile("rb")
            self.lines.append(reader.readline())
            connection.sendall(b"250-127.0.0.1\r\n250-STARTTLS\r\n250 AUTH PLAIN\r\n")
            if self.broken_tls:
                self.lines.append(reader.readline())
                connection.sendall(b"220 2.0.0 Ready to start TLS\r\n")
                connection.recv(4096)  # the client's hello
                connection.sendall(b"this is not a TLS handshake\r\n" * 8)
            while True:
                line = reader.readline()
                if not line:
                    break
                self.lines.append(line)
                self.stalled.set()
        self.closed.set()

    def __exit__(self, *exc):
        self.socket.close()
