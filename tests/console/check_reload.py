#!/usr/bin/python3
"""A developer's loop in one console: run a module's tests, edit and rebuild the module, reload it, and
see the new result, with another module's tests untouched; a rebuild that no longer loads is a clear
error and the console goes on with the rest.

usage: check_reload.py CONSOLE OTHER_MODULE WORK_DIR CXX INCLUDE_DIRS LIBRARIES [FLAGS]
"""
import os
import subprocess
import sys

VERSIONS = {
    "passing": "ZUV_TEST(Live, Value) { ZUV_CHECK_EQUAL(1 + 1, 2); }\n",
    "changed": "ZUV_TEST(Live, Value) { ZUV_CHECK_EQUAL(1 + 1, 3); }\nZUV_TEST(Live, Added) {}\n",
    "broken": "int NotDefinedAnywhere();\nZUV_TEST(Live, Value) { NotDefinedAnywhere(); }\n",
}


def build(cxx, includes, libraries, flags, work, version):
    source = os.path.join(work, "live.cpp")
    with open(source, "w") as file:
        file.write("#include <zuvunittesting/Testing.h>\n" + VERSIONS[version])
    module = os.path.join(work, "liblive.so")
    command = [cxx, "-std=c++17", "-fPIC", "-shared", *flags, source, "-o", module]
    command += ["-I" + folder for folder in includes] + libraries
    subprocess.run(command, check=True)
    return module


class Console:
    def __init__(self, command):
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)

    def run(self, line, until):
        self.process.stdin.write((line + "\n").encode())
        self.process.stdin.flush()
        seen = b""
        while not seen.endswith(until.encode()):
            byte = self.process.stdout.read(1)
            if not byte:
                raise AssertionError(f"the console ended during {line!r}: {seen!r}")
            seen += byte
        return seen.decode("utf-8")


def main():
    console, other, work, cxx, includes, libraries = sys.argv[1:7]
    flags = sys.argv[7].split() if len(sys.argv) > 7 else []
    includes, libraries = includes.split(";"), libraries.split(";")
    module = build(cxx, includes, libraries, flags, work, "passing")
    session = Console([console, module, other])
    summary = "test(s) failed.\r\n"

    text = session.run("test.run Live.", summary)
    if "1 test(s) were run.\r\n    0 test(s) failed." not in text:
        raise AssertionError(f"the first build does not pass:\n{text}")

    build(cxx, includes, libraries, flags, work, "changed")
    text = session.run("module.reload liblive.so", "liblive.so\r\n")
    text += session.run("test.run Live.", summary)
    text += session.run("test.list Outcomes.", "Outcomes.AfterFailures\r\n")
    for expected in ("Reloaded " + module, "Running: Live.Added", "1 + 1 == 3 (2 != 3)",
                     "2 test(s) were run.\r\n    1 test(s) failed."):
        if expected not in text:
            raise AssertionError(f"after the rebuild and reload, no {expected!r}:\n{text}")

    build(cxx, includes, libraries, flags, work, "broken")
    session.process.stdin.write(b"module.reload liblive.so\ntest.list\nexit\n")
    session.process.stdin.flush()
    out, err = session.process.communicate(timeout=60)
    text = out.decode("utf-8")
    if "Live." in text or "Outcomes.Pass\r\n" not in text:
        raise AssertionError(f"after a failed reload the other module's tests must stay, the module's go:\n{text}")
    if b"module.reload: cannot load module" not in err or b"NotDefinedAnywhere" not in err:
        raise AssertionError(f"the failed reload is not named on standard error: {err!r}")
    if session.process.returncode != 2:
        raise AssertionError(f"status {session.process.returncode}, not 2 after a failed command")
    print("a rebuilt module reloaded with its new result; a broken rebuild reported, the console going on")


if __name__ == "__main__":
    main()
