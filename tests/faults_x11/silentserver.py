#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""silentserver.py SOCKET: takes every connection on a Unix socket and never answers."""
import os
import socket
import sys

path = sys.argv[1]
if os.path.exists(path):
    os.unlink(path)
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(path)
server.listen(16)
held = []
while True:
    connection, _ = server.accept()
    held.append(connection)  # kept open, never read or written
