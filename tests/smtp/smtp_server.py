#!/usr/bin/python3
"""A mail server on 127.0.0.1 for the SMTP client's tests (aiosmtpd).

  smtp_server.py FOLDER USER PASSWORD

Makes an authority and certificates with openssl in FOLDER, listens on free
ports and writes them to FOLDER/ports ("name port" lines, written whole):
  starttls   STARTTLS required, then AUTH PLAIN/LOGIN; certificate for 127.0.0.1 and localhost
  tls        the same with TLS from the first byte
  wronghost  STARTTLS with a certificate of the same authority for another.example
  unknownca  STARTTLS with a self-signed certificate for 127.0.0.1
  plain      no TLS and no AUTH, for a server on this machine
SIZE is announced (40 MB; QUORVEL_SMTP_SIZE_LIMIT bytes when set). Each accepted message goes to FOLDER/messages/<id>.eml;
FOLDER/events gets one line per EHLO, AUTH, MAIL FROM and QUIT. The recipient's local part
makes it misbehave: toolarge (552 to the data), quota (550 5.4.5 to the data),
busy (421 and a closed connection the first time, accepted after), drop (the
connection closed in the middle of the data), closeafter (accepted, then
the connection closed as an idle one would be), stall (stops reading in the
middle of the data), silent (never answers the end of the data).
Ends on SIGTERM, when its parent is gone, or after 10 minutes (QUORVEL_SMTP_LIFETIME
seconds when set).
"""
import asyncio
import itertools
import logging
import os
import signal
import ssl
import subprocess
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

# The benchmarks send larger messages (QUORVEL_SMTP_SIZE_LIMIT, in bytes).
SIZE_LIMIT = int(os.environ.get("QUORVEL_SMTP_SIZE_LIMIT", str(40 * 1024 * 1024)))
# A demo keeps it longer (QUORVEL_SMTP_LIFETIME, in seconds).
LIFETIME = int(os.environ.get("QUORVEL_SMTP_LIFETIME", "600"))


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certificates(folder):
    def path(name):
        return os.path.join(folder, name)

    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Quorvel Test Authority",
            "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign",
            "-keyout", path("ca.key"), "-out", path("ca.pem"))

    def issued(name, cn, san):
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=" + cn,
                "-keyout", path(name + ".key"), "-out", path(name + ".csr"))
        with open(path(name + ".ext"), "w") as ext:
            ext.write("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
                      "extendedKeyUsage=serverAuth\nsubjectAltName=" + san + "\n")
        openssl("x509", "-req", "-in", path(name + ".csr"), "-CA", path("ca.pem"), "-CAkey", path("ca.key"),
                "-CAcreateserial", "-days", "2", "-extfile", path(name + ".ext"), "-out", path(name + ".pem"))

    issued("server", "127.0.0.1", "IP:127.0.0.1,DNS:localhost")
    issued("wronghost", "another.example", "DNS:another.example")
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
            "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
            "-keyout", path("unknownca.key"), "-out", path("unknownca.pem"))


def context(folder, name):
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(os.path.join(folder, name + ".pem"), os.path.join(folder, name + ".key"))
    return ctx


class Handler:
    def __init__(self, folder):
        self.folder = folder
        self.ids = itertools.count(1)
        self.busy_seen = set()
        os.makedirs(os.path.join(folder, "messages"), exist_ok=True)

    def event(self, text):
        with open(os.path.join(self.folder, "events"), "a") as f:
            f.write(text + "\n")

    async def handle_MAIL(self, server, session, envelope, address, options):
        self.event("MAIL " + address + "".join(" " + o for o in options))
        envelope.mail_from = address
        envelope.mail_options.extend(options)
        return "250 OK"

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        self.event("EHLO")
        session.host_name = hostname
        return responses

    async def handle_QUIT(self, server, session, envelope):
        self.event("QUIT")
        return "221 Bye"

    async def handle_DATA(self, server, session, envelope):
        locals_ = {r.split("@")[0] for r in envelope.rcpt_tos}
        if "toolarge" in locals_:
            return "552 5.3.4 Message too big for system"
        if "quota" in locals_:
            return "550 5.4.5 Daily user sending quota exceeded."
        if "busy" in locals_ and envelope.mail_from not in self.busy_seen:
            self.busy_seen.add(envelope.mail_from)
            session.close_after_reply = True
            return "421 4.3.2 Service shutting down, try again later"
        if "silent" in locals_:
            await asyncio.sleep(LIFETIME)
        if "closeafter" in locals_:
            session.close_after_reply = True
        queue_id = "Q%05d" % next(self.ids)
        with open(os.path.join(self.folder, "messages", queue_id + ".eml"), "wb") as f:
            f.write(envelope.original_content)
        return "250 2.0.0 OK queued as " + queue_id


class MisbehavingSMTP(SMTP):
    async def smtp_DATA(self, arg):
        locals_ = {r.split("@")[0] for r in self.envelope.rcpt_tos}
        if self.envelope.rcpt_tos and ("drop" in locals_ or "stall" in locals_):
            await self.push("354 End data with <CR><LF>.<CR><LF>")
            await self._reader.read(4096)
            if "drop" in locals_:
                self.transport.abort()
                return
            await asyncio.sleep(LIFETIME)
            return
        await super().smtp_DATA(arg)
        if getattr(self.session, "close_after_reply", False):
            self.transport.close()


async def serve(folder, user, password):
    handler = Handler(folder)

    def authenticator(server, session, envelope, mechanism, auth_data):
        handler.event("AUTH " + mechanism)
        ok = isinstance(auth_data, LoginPassword) and auth_data.login == user.encode() \
            and auth_data.password == password.encode()
        return AuthResult(success=ok, handled=False)

    def factory(cert, starttls=True, auth=True, implicit_tls=False):
        def make():
            return MisbehavingSMTP(handler, data_size_limit=SIZE_LIMIT, hostname="test.quorvel",
                                   tls_context=context(folder, cert) if starttls else None,
                                   require_starttls=starttls, auth_required=auth,
                                   # aiosmtpd sees only its own STARTTLS as encryption.
                                   auth_require_tls=not implicit_tls,
                                   authenticator=authenticator if auth else None)
        return make

    loop = asyncio.get_running_loop()
    listeners = {
        "starttls": await loop.create_server(factory("server"), "127.0.0.1", 0),
        "tls": await loop.create_server(factory("server", starttls=False, implicit_tls=True), "127.0.0.1", 0,
                                        ssl=context(folder, "server")),
        "wronghost": await loop.create_server(factory("wronghost"), "127.0.0.1", 0),
        "unknownca": await loop.create_server(factory("unknownca"), "127.0.0.1", 0),
        "plain": await loop.create_server(factory("server", starttls=False, auth=False), "127.0.0.1", 0),
    }
    lines = "".join("%s %d\n" % (name, s.sockets[0].getsockname()[1]) for name, s in listeners.items())
    with open(os.path.join(folder, "ports.tmp"), "w") as f:
        f.write(lines)
    os.replace(os.path.join(folder, "ports.tmp"), os.path.join(folder, "ports"))

    stop = asyncio.Event()
    loop.add_signal_handler(signal.SIGTERM, stop.set)
    loop.add_signal_handler(signal.SIGINT, stop.set)
    parent = os.getppid()
    deadline = loop.time() + LIFETIME
    while not stop.is_set() and os.getppid() == parent and loop.time() < deadline:
        try:
            await asyncio.wait_for(stop.wait(), 1)
        except asyncio.TimeoutError:
            pass
    for s in listeners.values():
        s.close()


def main():
    folder, user, password = sys.argv[1:4]
    # Warnings only: aiosmtpd logs every command line at INFO, AUTH's too.
    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    make_certificates(folder)
    asyncio.run(serve(folder, user, password))


if __name__ == "__main__":
    main()
