#!/usr/bin/python3
"""A Socket.IO server on loopback for the socket channel's tests.

It listens on 127.0.0.1 at a port the system picks and prints {"port": n} first. Then it prints one JSON
line per thing it sees: {"connect": sid}, {"disconnect": sid}, {"event": name, "args": [...]}.
It answers "init_session" and "game_session" by itself (session ids "session-1", "session-2", ...).
Commands come on standard input, one JSON object a line:
  {"emit": name, "data": value}   an event to every client ("binary": hex instead of "data" sends bytes,
                                  which Socket.IO sends as a binary attachment)
  {"raw": text}                   a message frame with exactly this text (after the "4" of Engine.IO)
  {"frame": text}                 a WebSocket text frame with exactly this text
  {"drop": true}                  cuts every connection without a goodbye
  {"script": [item, ...]}         from now on a WebSocket connection gets only these, in order, instead of
                                  Socket.IO: a text frame, {"binary": hex}, {"close": code}, {"abort": true},
                                  {"stall": true} (stops reading)
                                  (then the connection is held open); it reports {"script_got": text} for
                                  each text it is sent. {"script": null} goes back to Socket.IO.
With --cert FILE --key FILE it serves TLS (wss://) with that certificate chain and key.
It stops when its standard input closes or after LIFETIME seconds, whichever comes first.
"""
import argparse
import asyncio
import json
import ssl
import sys

import socketio
from aiohttp import web
from engineio import packet

LIFETIME = 120

script = None


@web.middleware
async def scripted(request, handler):
    """Plays the script to a WebSocket client in place of the Socket.IO server, when there is one."""
    if script is None or request.headers.get("Upgrade", "").lower() != "websocket":
        return await handler(request)
    items = list(script)
    ws = web.WebSocketResponse()
    await ws.prepare(request)
    out({"script_connect": True})
    for item in items:
        if isinstance(item, str):
            await ws.send_str(item)
        elif "binary" in item:
            await ws.send_bytes(bytes.fromhex(item["binary"]))
        elif "close" in item:
            await ws.close(code=item["close"])
        elif "abort" in item:
            request.transport.abort()
        elif "stall" in item:
            await asyncio.sleep(LIFETIME)
    async for msg in ws:
        if msg.type == web.WSMsgType.TEXT:
            out({"script_got": msg.data})
    return ws


sio = socketio.AsyncServer(async_mode="aiohttp", ping_interval=1, ping_timeout=2,
                           max_http_buffer_size=1 << 20)
app = web.Application(middlewares=[scripted])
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
    global script
    cmd = json.loads(line)
    sockets = list(sio.eio.sockets.values())
    if "emit" in cmd and "binary" in cmd:
        await sio.emit(cmd["emit"], bytes.fromhex(cmd["binary"]))
    elif "emit" in cmd:
        await sio.emit(cmd["emit"], cmd.get("data"))
    elif "script" in cmd:
        script = cmd["script"]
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
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    tls = None
    if args.cert:
        tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls.load_cert_chain(args.cert, args.key)
    runner = web.AppRunner(app)
    await runner.setup()
    site = web.TCPSite(runner, "127.0.0.1", 0, ssl_context=tls)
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
