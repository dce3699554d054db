"""Servers the mail tests talk to on loopback: SMTP (aiosmtpd, with AUTH LOGIN, STARTTLS or
TLS from the first byte), a minimal POP3 server and a DNS responder for MX questions.
Prints "PRONTO <port>" once listening; stops when its standard input closes."""
import argparse
import asyncio
import os
import socket
import ssl
import struct
import sys
import threading


def porta_libera(tipo=socket.SOCK_STREAM):
    s = socket.socket(socket.AF_INET, tipo)
    s.bind(("127.0.0.1", 0))
    p = s.getsockname()[1]
    s.close()
    return p


def attendi_fine(porta):
    print("PRONTO %d" % porta, flush=True)
    sys.stdin.read()


def smtp(a):
    from aiosmtpd.controller import Controller
    from aiosmtpd.smtp import AuthResult

    class Raccolta:
        n = 0

        async def handle_DATA(self, server, session, envelope):
            Raccolta.n += 1
            base = os.path.join(a.out, "%d" % Raccolta.n)
            with open(base + ".eml", "wb") as f:
                f.write(envelope.original_content)
            with open(base + ".env", "w") as f:
                f.write("FROM %s\n" % envelope.mail_from)
                for r in envelope.rcpt_tos:
                    f.write("TO %s\n" % r)
                f.write("AUTH %s\n" % (session.auth_data.login.decode() if session.auth_data else ""))
                f.write("TLS %d\n" % (1 if session.ssl or server.transport.get_extra_info("ssl_object") else 0))
            return "250 OK"

    def verifica(server, session, envelope, mechanism, dati):
        atteso = a.auth.split(":", 1)
        ok = dati.login.decode() == atteso[0] and dati.password.decode() == atteso[1]
        return AuthResult(success=ok, auth_data=dati)

    parametri = {}
    if a.auth:
        parametri.update(authenticator=verifica, auth_require_tls=False, auth_required=True)
    contesto = None
    if a.cert:
        contesto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        contesto.load_cert_chain(a.cert, a.key)
    if a.starttls:
        parametri.update(tls_context=contesto, require_starttls=True)
    elif a.starttls_offerto:
        # Offered, not required: a client may still log in in the clear.
        parametri.update(tls_context=contesto, require_starttls=False)
    porta = porta_libera()
    if a.tls:
        parametri["ssl_context"] = contesto
    c = Controller(Raccolta(), hostname="127.0.0.1", port=porta, **parametri)
    c.start()
    attendi_fine(porta)


def pop3(a):
    registro = open(a.out, "a")

    async def cliente(r, w):
        w.write(b"+OK pronto\r\n")
        await w.drain()
        while True:
            riga = await r.readline()
            if not riga:
                break
            riga = riga.decode().rstrip("\r\n")
            registro.write(riga + "\n")
            registro.flush()
            if riga.startswith("PASS") and riga[5:] != a.password:
                w.write(b"-ERR invalid password\r\n")
            else:
                w.write(b"+OK\r\n")
            await w.drain()
            if riga == "QUIT":
                break
        w.close()

    async def principale():
        porta = porta_libera()
        server = await asyncio.start_server(cliente, "127.0.0.1", porta)
        print("PRONTO %d" % porta, flush=True)
        await asyncio.get_running_loop().run_in_executor(None, sys.stdin.read)
        server.close()

    asyncio.run(principale())


def nome_dns(nome):
    r = b""
    for e in nome.split("."):
        r += bytes([len(e)]) + e.encode()
    return r + b"\0"


def dns(a):
    voci = {}
    for v in a.mx:
        dominio, resto = v.split("=", 1)
        voci[dominio] = [(s.rsplit(":", 1)[0], int(s.rsplit(":", 1)[1])) for s in resto.split(",") if s]
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    porta = s.getsockname()[1]

    def servi():
        while True:
            dati, da = s.recvfrom(2048)
            pos = 12
            etichette = []
            while dati[pos] != 0:
                n = dati[pos]
                etichette.append(dati[pos + 1:pos + 1 + n].decode())
                pos += 1 + n
            dominio = ".".join(etichette)
            domanda = dati[12:pos + 5]
            risposte = b""
            conta = 0
            if dominio in voci:
                for nome, pref in voci[dominio]:
                    if nome.startswith("CNAME:"):
                        rd = nome_dns(nome[6:])
                        risposte += b"\xc0\x0c" + struct.pack(">HHIH", 5, 1, 60, len(rd)) + rd
                    else:
                        rd = struct.pack(">H", pref) + nome_dns(nome)
                        risposte += b"\xc0\x0c" + struct.pack(">HHIH", 15, 1, 60, len(rd)) + rd
                    conta += 1
            testa = dati[0:2] + b"\x81\x80" + struct.pack(">HHHH", 1, conta, 0, 0)
            s.sendto(testa + domanda + risposte, da)

    threading.Thread(target=servi, daemon=True).start()
    attendi_fine(porta)


p = argparse.ArgumentParser()
p.add_argument("modo")
p.add_argument("--out")
p.add_argument("--auth")
p.add_argument("--cert")
p.add_argument("--key")
p.add_argument("--starttls", action="store_true")
p.add_argument("--starttls-offerto", action="store_true")
p.add_argument("--tls", action="store_true")
p.add_argument("--password")
p.add_argument("--mx", action="append", default=[])
a = p.parse_args()
{"smtp": smtp, "pop3": pop3, "dns": dns}[a.modo](a)
