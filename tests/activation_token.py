#!/usr/bin/env python3
"""Prints an activation token from the Wayland compositor, as a launcher
obtains one for the program it starts (xdg_activation_v1), or nothing and
exit status 1 when the compositor has no such protocol. Spoken on the wire
directly: the test machines have no Wayland bindings for Python.
  activation_token.py [APP_ID]"""
import os
import socket
import struct
import sys


class Connection:
    def __init__(self):
        path = os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ.get("WAYLAND_DISPLAY", "wayland-0"))
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.next_id = 2
        self.buffer = b""

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, obj, opcode, *args):
        body = b""
        for arg in args:
            if isinstance(arg, str):
                data = arg.encode() + b"\0"
                body += struct.pack("=I", len(data)) + data + b"\0" * (-len(data) % 4)
            else:
                body += struct.pack("=I", arg)
        self.sock.sendall(struct.pack("=II", obj, (8 + len(body)) << 16 | opcode) + body)

    def event(self):
        while True:
            if len(self.buffer) >= 8:
                obj, word = struct.unpack_from("=II", self.buffer)
                size = word >> 16
                if len(self.buffer) >= size:
                    body, self.buffer = self.buffer[8:size], self.buffer[size:]
                    return obj, word & 0xFFFF, body
            data = self.sock.recv(4096)
            if not data:
                raise EOFError("the compositor closed the connection")
            self.buffer += data


def string_at(body, offset):
    (length,) = struct.unpack_from("=I", body, offset)
    text = body[offset + 4 : offset + 4 + length - 1].decode()
    return text, offset + 4 + length + (-length % 4)


def main():
    wl = Connection()
    registry, sync = wl.new_id(), wl.new_id()
    wl.send(1, 1, registry)  # wl_display.get_registry
    wl.send(1, 0, sync)  # wl_display.sync: every global is announced before its done
    activation_name = None
    while True:
        obj, opcode, body = wl.event()
        if obj == 1 and opcode == 0:  # wl_display.error
            sys.exit("wayland error: " + string_at(body, 8)[0])
        if obj == registry and opcode == 0:  # wl_registry.global
            (name,) = struct.unpack_from("=I", body)
            interface, _ = string_at(body, 4)
            if interface == "xdg_activation_v1":
                activation_name = name
        elif obj == sync:
            break
    if activation_name is None:
        return 1
    activation, token = wl.new_id(), wl.new_id()
    wl.send(registry, 0, activation_name, "xdg_activation_v1", 1, activation)  # wl_registry.bind
    wl.send(activation, 1, token)  # get_activation_token
    if len(sys.argv) > 1:
        wl.send(token, 1, sys.argv[1])  # set_app_id
    wl.send(token, 3)  # commit
    while True:
        obj, opcode, body = wl.event()
        if obj == 1 and opcode == 0:
            sys.exit("wayland error: " + string_at(body, 8)[0])
        if obj == token and opcode == 0:  # done
            print(string_at(body, 0)[0])
            return 0


if __name__ == "__main__":
    sys.exit(main())
