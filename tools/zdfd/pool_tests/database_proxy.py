"""A TCP port on 127.0.0.1 in front of the suite's PostgreSQL socket that a
test can cut and restore: the database goes away for the instances that
reach it there, and only for them."""

from __future__ import annotations

import os
import socket
import threading
from typing import List

PUMP_BYTES = 65536


class DatabaseProxy:
    def __init__(self) -> None:
        self._target = f"{os.environ['ZDF_TEST_PG_HOST']}/.s.PGSQL.{os.environ['ZDF_TEST_PG_PORT']}"
        self.port = 0
        self._listener: socket.socket = None  # type: ignore[assignment]
        self._open: List[socket.socket] = []
        self._lock = threading.Lock()
        self.restore()

    def location(self) -> str:
        return f"host=127.0.0.1 port={self.port} user={os.environ['ZDF_TEST_PG_USER']} dbname=postgres"

    def restore(self) -> None:
        """Listens again, on the same port once it has one."""
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", self.port))
        listener.listen(64)
        self.port = listener.getsockname()[1]
        self._listener = listener
        threading.Thread(target=self._accept, args=(listener,), daemon=True).start()

    def cut(self) -> None:
        """Refuses new connections and ends every open one."""
        # A close alone leaves the thread in accept() holding the socket,
        # still listening; shutting it down wakes that thread.
        with self._lock:
            try:
                self._listener.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            self._listener.close()
            for end in self._open:
                try:
                    end.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                end.close()
            self._open.clear()

    def _accept(self, listener: socket.socket) -> None:
        while True:
            try:
                client, _ = listener.accept()
            except OSError:
                return
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                server.connect(self._target)
            except OSError:
                client.close()
                server.close()
                continue
            with self._lock:
                if listener is not self._listener or listener.fileno() < 0:
                    # Accepted just as the proxy was cut: it is cut too.
                    client.close()
                    server.close()
                    continue
                self._open += [client, server]
            for source, sink in ((client, server), (server, client)):
                threading.Thread(target=self._pump, args=(source, sink), daemon=True).start()

    @staticmethod
    def _pump(source: socket.socket, sink: socket.socket) -> None:
        try:
            while data := source.recv(PUMP_BYTES):
                sink.sendall(data)
        except OSError:
            pass
        for end in (source, sink):
            try:
                end.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
