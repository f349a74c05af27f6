"""A small server that speaks TDS 7.4 and keeps its tables in SQLite."""
