# pythonserver.py — runs the tests' python scripts (mutagen's readers and writers) as
# `python3 -c SCRIPT ARGS...` would, without starting python and importing mutagen for
# each: hundreds of read-backs in a test run each paid more for that start than for the
# read. The server imports mutagen once and forks a child for each script; the child takes
# the asker's folder and environment, runs the script in a fresh __main__, and answers its
# exit code, standard output and standard error. Scripts cannot touch each other: each
# runs in its own child and leaves the server as it was.
#
# Usage: python3 pythonserver.py NAME — listens on the abstract unix socket NAME; ends when
# it has been idle for a while, or when another server already has the name.
#
# A request is one JSON object {"folder", "environment", "arguments", "script",
# "seconds"}, then end of stream; the answer is "EXIT OUTBYTES ERRBYTES\n", then the output
# bytes, then the error bytes.
import builtins
import gc
import importlib
import json
import os
import select
import signal
import socket
import struct
import sys
import traceback

import hashlib  # noqa: F401  (imported once here, for every child)
import base64  # noqa: F401

# Every module of mutagen that a script may load: mutagen.File alone imports the readers of
# all formats it knows the first time it is called, which a child would otherwise do anew
# for each script (it cost more than the read itself).
MUTAGEN_MODULES = (
    "mutagen", "mutagen.aac", "mutagen.ac3", "mutagen.aiff", "mutagen.apev2", "mutagen.asf",
    "mutagen.dsdiff", "mutagen.dsf", "mutagen.easyid3", "mutagen.easymp4", "mutagen.flac",
    "mutagen.id3", "mutagen.monkeysaudio", "mutagen.mp3", "mutagen.mp4", "mutagen.musepack",
    "mutagen.oggflac", "mutagen.oggopus", "mutagen.oggspeex", "mutagen.oggtheora",
    "mutagen.oggvorbis", "mutagen.optimfrog", "mutagen.smf", "mutagen.tak", "mutagen.trueaudio",
    "mutagen.wave", "mutagen.wavpack",
)
for module in MUTAGEN_MODULES:
    try:
        importlib.import_module(module)
    except ImportError:  # an older mutagen without that format: its scripts import it themselves
        pass

IDLE_SECONDS = 20


def exit_code(ending):
    """The exit code of `python3 -c`, for a script that raised SystemExit."""
    code = ending.code
    if code is None:
        return 0
    if isinstance(code, int):
        return code & 0xFF
    print(code, file=sys.stderr)
    return 1


def run_script(request):
    os.chdir(request["folder"])
    os.environ.clear()
    os.environ.update(request["environment"])
    sys.argv = ["-c"] + request["arguments"]
    sys.path[0] = ""  # as for python3 -c: the folder it runs in
    signal.alarm(max(1, int(request["seconds"])))
    namespace = {"__name__": "__main__", "__builtins__": builtins}
    try:
        exec(compile(request["script"], "<string>", "exec"), namespace)
        return 0
    except SystemExit as ending:
        return exit_code(ending)
    except BaseException:  # as python3 -c: the traceback on standard error, exit code 1
        traceback.print_exc()
        return 1


def serve_one(connection):
    """In the child: reads the request, runs it with fd 1 and 2 on files, answers."""
    chunks = []
    while True:
        chunk = connection.recv(1 << 16)
        if not chunk:
            break
        chunks.append(chunk)
    request = json.loads(b"".join(chunks))
    out = os.memfd_create("out")
    err = os.memfd_create("err")
    nothing = os.open(os.devnull, os.O_RDONLY)
    os.dup2(nothing, 0)
    os.dup2(out, 1)
    os.dup2(err, 2)
    code = run_script(request)
    for stream in (sys.stdout, sys.stderr):
        try:
            stream.flush()
        except Exception:
            pass
    answers = []
    for fd in (out, err):
        os.lseek(fd, 0, os.SEEK_SET)
        parts = []
        while True:
            part = os.read(fd, 1 << 16)
            if not part:
                break
            parts.append(part)
        answers.append(b"".join(parts))
    header = b"%d %d %d\n" % (code, len(answers[0]), len(answers[1]))
    connection.sendall(header + answers[0] + answers[1])
    connection.close()


def same_user(connection):
    # An abstract socket has no file permissions: only this user's tests may run scripts.
    credentials = connection.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, struct.calcsize("3i"))
    _pid, uid, _gid = struct.unpack("3i", credentials)
    return uid == os.getuid()


def main():
    os.setsid()  # its own session: a test's end, which ends the test's group, leaves it be
    os.closerange(3, 1 << 16)  # descriptors of the test that started it are not its own
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        listener.bind("\0" + sys.argv[1])
    except OSError:
        return  # another server took the name first: it serves
    listener.listen(128)
    # What is loaded now is never freed: kept out of the collector's sight, a child's
    # collections do not touch (and so copy) every page of the server's objects.
    gc.freeze()
    running = 0
    idle_since = os.times().elapsed
    while True:
        ready, _, _ = select.select([listener], [], [], 1.0)
        # Children are waited for, not left to the kernel, so that their processor time
        # counts in this server's and so in the test run's.
        while running > 0:
            try:
                pid, _status = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                running = 0
                break
            if pid == 0:
                break
            running -= 1
            idle_since = os.times().elapsed
        if ready:
            connection, _ = listener.accept()
            if not same_user(connection):
                connection.close()
                continue
            pid = os.fork()
            if pid == 0:
                listener.close()
                try:
                    serve_one(connection)
                finally:
                    os._exit(0)
            connection.close()
            running += 1
        elif running == 0 and os.times().elapsed - idle_since > IDLE_SECONDS:
            return


if __name__ == "__main__":
    main()
