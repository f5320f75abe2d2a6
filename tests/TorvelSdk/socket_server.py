#!/usr/bin/python3
"""A Socket.IO server on loopback for the socket channel's tests.

It listens on 127.0.0.1 at a port the system picks and prints {"port": n} first. Then it prints one JSON
line per thing it sees: {"connect": sid}, {"disconnect": sid}, {"event": name, "args": [...]}.
It answers "init_session" and "game_session" by itself (session ids "session-1", "session-2", ...).
Commands come on standard input, one JSON object a line:
  {"emit": name, "data": value}   an event to every client
  {"raw": text}                   a message frame with exactly this text (after the "4" of Engine.IO)
  {"frame": text}                 a WebSocket text frame with exactly this text
  {"drop": true}                  cuts every connection without a goodbye
It stops when its standard input closes or after LIFETIME seconds, whichever comes first.
"""
import asyncio
import json
import sys

import socketio
from aiohttp import web
from engineio import packet

LIFETIME = 120

sio = socketio.AsyncServer(async_mode="aiohttp", ping_interval=1, ping_timeout=2,
                           max_http_buffer_size=1 << 20)
app = web.Application()
sio.attach(app)
sessions = 0
runner = None


def out(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()


class Frame(packet.Packet):
    """A packet whose wire text is given whole."""

    def __init__(self, text):
        super().__init__(packet.MESSAGE, data=text)
        self.text = text

    def encode(self, b64=False):
        return self.text


@sio.event
async def connect(sid, environ):
    out({"connect": sid})


@sio.event
async def disconnect(sid):
    out({"disconnect": sid})


@sio.on("*")
async def any_event(event, sid, *args):
    global sessions
    out({"event": event, "args": list(args)})
    if event == "init_session":
        await sio.emit("init_session", {"accessToken": "token-from-server",
                                        "userInfo": {"id": "user-1", "rank": 3, "country": "NZ",
                                                     "properties": {"level": 7}}}, to=sid)
    elif event == "game_session":
        sessions += 1
        await sio.emit("game_session", {"id": "session-%d" % sessions}, to=sid)


async def command(line):
    cmd = json.loads(line)
    sockets = list(sio.eio.sockets.values())
    if "emit" in cmd:
        await sio.emit(cmd["emit"], cmd.get("data"))
    elif "raw" in cmd:
        for s in sockets:
            await s.send(Frame("4" + cmd["raw"]))
    elif "frame" in cmd:
        for s in sockets:
            await s.send(Frame(cmd["frame"]))
    elif "drop" in cmd:
        # The TCP connections go at once, as when a network fails: no closing handshake.
        for conn in runner.server.connections:
            if conn.transport is not None:
                conn.transport.abort()
    out({"done": next(iter(cmd))})


async def main():
    global runner
    runner = web.AppRunner(app)
    await runner.setup()
    site = web.TCPSite(runner, "127.0.0.1", 0)
    await site.start()
    port = site._server.sockets[0].getsockname()[1]
    out({"port": port})
    loop = asyncio.get_running_loop()
    reader = asyncio.StreamReader(limit=1 << 24)
    await loop.connect_read_pipe(lambda: asyncio.StreamReaderProtocol(reader), sys.stdin)
    try:
        while True:
            line = await asyncio.wait_for(reader.readline(), timeout=LIFETIME)
            if not line:
                break
            await command(line.decode())
    except asyncio.TimeoutError:
        pass
    for conn in runner.server.connections:
        if conn.transport is not None:
            conn.transport.abort()
    await runner.cleanup()


asyncio.run(main())
