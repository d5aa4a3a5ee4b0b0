"""Shared fixtures: the command-line program beside the module, the examples, scratch folders."""

import os
import subprocess
from pathlib import Path

import pytest

EXAMPLES = Path(os.environ.get("ZELMORA_EXAMPLES", Path(__file__).resolve().parents[2] / "examples"))
CLI = os.environ.get("ZELMORA_CLI", str(Path(__file__).resolve().parents[2] / "build/batch/zelmora-cli"))


def run_cli(*args, check=True):
    """zelmora-cli with these arguments: (exit status, stdout, stderr)."""
    done = subprocess.run([CLI, *map(str, args)], capture_output=True, text=True)
    if check and done.returncode != 0:
        raise AssertionError(f"zelmora-cli {' '.join(map(str, args))} failed: {done.stderr}")
    return done.returncode, done.stdout, done.stderr


def folder_files(folder):
    """Every file of a folder by name, with its bytes."""
    return {p.name: p.read_bytes() for p in Path(folder).iterdir() if p.is_file()}


@pytest.fixture
def example():
    return lambda name: EXAMPLES / f"{name}.prj"
