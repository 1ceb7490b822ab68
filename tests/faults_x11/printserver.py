#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""printserver.py SOCKET BEHAVIOUR [LOG]

A print server of the tests' own on a Unix socket: just enough of HTTP and IPP for a client
library to find one queue, "fake", make it the default, create a job and send it a document.
BEHAVIOUR says how it misbehaves:

  silent          takes every connection and never answers
  stall-after=N   answers N requests, then holds every connection open and silent
  stall-after-print  answers until one document has come in whole, then as stall-after
  mid-job         reads part of a document, then stops reading and answering
  trickle         answers every request one byte every 50 ms
  reject          refuses every job (the queue does not accept jobs)
  gone            the queue is there when asked for, gone when a job is made on it
  close-mid-job   closes the connection in the middle of a document
  garbage         answers every request with bytes that are not HTTP
  slow=SECS       answers a document's end SECS seconds late, otherwise well
  well            answers everything well

Each connection and request is noted in LOG as one line: "connection", the operation's name, or
"document BYTES" once a document has come in whole.
"""
import os
import socket
import struct
import sys
import threading
import time

path, behaviour = sys.argv[1], sys.argv[2]
log_path = sys.argv[3] if len(sys.argv) > 3 else None
lock = threading.Lock()
answered = 0            # requests answered so far, over all connections
documents = 0           # documents that came in whole
held = []               # connections kept open after the server went silent

OPERATIONS = {0x0002: "Print-Job", 0x0005: "Create-Job", 0x0006: "Send-Document",
              0x0008: "Cancel-Job", 0x000B: "Get-Printer-Attributes", 0x4001: "CUPS-Get-Default",
              0x4002: "CUPS-Get-Printers"}


def note(line):
    if log_path:
        with lock, open(log_path, "a") as log:
            log.write(line + "\n")


def attribute(tag, name, value):
    if isinstance(value, int):
        value = struct.pack(">i", value) if tag != 0x22 else bytes([value])
    elif isinstance(value, str):
        value = value.encode()
    name = name.encode()
    return struct.pack(">BH", tag, len(name)) + name + struct.pack(">H", len(value)) + value


def ipp_answer(status, request_id, operation):
    body = struct.pack(">BBHI", 2, 0, status, request_id)
    body += b"\x01" + attribute(0x47, "attributes-charset", "utf-8")
    body += attribute(0x48, "attributes-natural-language", "en")
    if status < 0x0400:
        if operation in (0x0005, 0x0002, 0x0006):
            body += b"\x02" + attribute(0x21, "job-id", 1)
            body += attribute(0x45, "job-uri", "ipp://localhost/jobs/1")
            body += attribute(0x23, "job-state", 3)
        elif operation != 0x0008:
            body += b"\x04" + attribute(0x42, "printer-name", "fake")
            body += attribute(0x45, "printer-uri-supported", "ipp://localhost/printers/fake")
            body += attribute(0x45, "device-uri", "file:///dev/null")
            body += attribute(0x23, "printer-state", 3)
            body += attribute(0x22, "printer-is-accepting-jobs", 1)
            body += attribute(0x23, "printer-type", 0x800004)
            body += attribute(0x44, "media-default", "iso_a4_210x297mm")
            body += attribute(0x44, "media-supported", "iso_a4_210x297mm")
            body += attribute(0x44, "document-format-supported", "application/pdf")
    return body + b"\x03"


def http_answer(body):
    return (b"HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: %d\r\n\r\n"
            % len(body)) + body


class Reader:
    def __init__(self, connection):
        self.connection = connection
        self.data = b""

    def more(self):
        chunk = self.connection.recv(65536)
        if not chunk:
            raise EOFError
        self.data += chunk

    def line(self):
        while b"\r\n" not in self.data:
            self.more()
        line, self.data = self.data.split(b"\r\n", 1)
        return line

    def take(self, count):
        while len(self.data) < count:
            self.more()
        taken, self.data = self.data[:count], self.data[count:]
        return taken


def go_silent(connection):
    with lock:
        held.append(connection)
    threading.Event().wait()  # never answers, never closes


def silent_now():
    if behaviour.startswith("stall-after="):
        return answered >= int(behaviour.split("=")[1])
    if behaviour == "stall-after-print":
        return documents >= 1
    return behaviour == "silent"


def serve(connection):
    global answered, documents
    reader = Reader(connection)
    try:
        while True:
            if silent_now():
                go_silent(connection)
            request_line = reader.line()
            if silent_now():
                go_silent(connection)
            headers = {}
            while True:
                line = reader.line()
                if not line:
                    break
                name, _, value = line.decode("latin-1").partition(":")
                headers[name.strip().lower()] = value.strip()
            if headers.get("expect", "").lower() == "100-continue":
                connection.sendall(b"HTTP/1.1 100 Continue\r\n\r\n")
            body = b""
            if headers.get("transfer-encoding", "").lower() == "chunked":
                while True:
                    size = int(reader.line().split(b";")[0], 16)
                    if size == 0:
                        reader.line()
                        break
                    while size > 0:
                        piece = reader.take(min(size, 4096))
                        body += piece
                        size -= len(piece)
                        if len(body) > 65536 and behaviour == "mid-job":
                            go_silent(connection)
                        if len(body) > 65536 and behaviour == "close-mid-job":
                            connection.close()
                            return
                    reader.take(2)
            else:
                body = reader.take(int(headers.get("content-length", "0")))
            if not request_line.startswith(b"POST") or len(body) < 8:
                connection.sendall(b"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n")
                continue
            operation, request_id = struct.unpack(">HI", body[2:8])
            name = OPERATIONS.get(operation, "0x%04x" % operation)
            status = 0
            if operation in (0x0002, 0x0005) and behaviour == "reject":
                status = 0x0506  # server-error-not-accepting-jobs
            if operation in (0x0002, 0x0005) and behaviour == "gone":
                status = 0x0406  # client-error-not-found
            if operation in (0x0002, 0x0006):
                note("document %d" % (len(body)))
                with lock:
                    documents += 1
                if behaviour.startswith("slow="):
                    time.sleep(float(behaviour.split("=")[1]))
            else:
                note(name)
            answer = http_answer(ipp_answer(status, request_id, operation))
            if behaviour == "garbage":
                answer = b"\x00\xffnot a print server\x7f" * 40
            if behaviour == "trickle":
                for byte in answer:
                    connection.sendall(bytes([byte]))
                    time.sleep(0.05)
            else:
                connection.sendall(answer)
            with lock:
                answered += 1
    except (EOFError, OSError, ValueError):
        connection.close()


if os.path.exists(path):
    os.unlink(path)
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(path)
server.listen(16)
while True:
    connection, _ = server.accept()
    note("connection")
    threading.Thread(target=serve, args=(connection,), daemon=True).start()
