"""The event log: one JSON object per line, flushed before the client hears the answer."""

from __future__ import annotations

import json
import threading
from typing import TextIO


class EventLog:
    def __init__(self, path: str | None) -> None:
        # A lone surrogate (half of a cut character) is written as its JSON escape.
        self._file: TextIO | None = (open(path, "a", encoding="utf-8", errors="backslashreplace")
                                     if path else None)
        self._lock = threading.Lock()

    def write(self, event: dict) -> None:
        if self._file is None:
            return
        line = json.dumps(event, ensure_ascii=False)
        with self._lock:
            self._file.write(line + "\n")
            self._file.flush()

    def restart(self) -> None:
        """Empties the log, as at a fresh start."""
        if self._file is None:
            return
        with self._lock:
            self._file.seek(0)
            self._file.truncate()

    def close(self) -> None:
        if self._file is not None:
            self._file.close()
