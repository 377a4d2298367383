#!/usr/bin/python3
"""A developer's loop in one console: run a module's tests, edit and rebuild the module, reload it, and
see the new result, with another module's tests untouched; a rebuild that no longer loads is a clear
error and the console goes on with the rest. A module with GNU unique symbols (g++'s inline
variables, kept in memory by the C library) reloads with its new code when they are constants, and
one whose unique objects could be in use stays loaded with its old code and tests, saying so. A
module file cut short at any length is "not a complete module yet", never a crash. Each load runs
from a private copy of the file, removed at unload, at the end and after a killed console, and a
module that finds a library beside it through $ORIGIN still finds it.

usage: check_reload.py CONSOLE OTHER_MODULE WORK_DIR CXX INCLUDE_DIRS LIBRARIES [FLAGS]
"""
import os
import re
import select
import subprocess
import sys
import time

# A constant that g++ makes a GNU unique symbol (an inline variable), and an object that it makes one
# and that has a destructor (the static of an inline function).
CONSTANT = "#include <utility>\nconst void* Constant() { return &std::piecewise_construct; }\n"
OBJECT = "#include <string>\ninline std::string& Object() { static std::string text = \"x\"; return text; }\n"
VERSIONS = {
    "passing": "ZUV_TEST(Live, Value) { ZUV_CHECK_EQUAL(1 + 1, 2); }\n",
    "changed": "ZUV_TEST(Live, Value) { ZUV_CHECK_EQUAL(1 + 1, 3); }\nZUV_TEST(Live, Added) {}\n",
    "broken": "int NotDefinedAnywhere();\nZUV_TEST(Live, Value) { NotDefinedAnywhere(); }\n",
    "beside": "int Helper();\nZUV_TEST(Live, Helped) { ZUV_CHECK_EQUAL(Helper(), 42); }\n",
    "exits": "#include <cstdlib>\nZUV_TEST(Live, Exits) { std::exit(3); }\n",
    "constant_passing": CONSTANT + "ZUV_TEST(Live, Value) { ZUV_CHECK(Constant() != nullptr); }\n",
    "constant_changed": CONSTANT + "ZUV_TEST(Live, Value) { ZUV_CHECK((Constant() == nullptr)); }\nZUV_TEST(Live, Added) {}\n",
    "object_passing": OBJECT + "ZUV_TEST(Live, Value) { ZUV_CHECK_EQUAL(Object(), \"x\"); }\n",
    "object_changed": OBJECT + "ZUV_TEST(Live, Value) { ZUV_CHECK_EQUAL(Object(), \"y\"); }\nZUV_TEST(Live, Added) {}\n",
}


def mask(text):
    return re.sub(r"(Elapsed Time|Total Test Time): [^\r\n]*", r"\1: <time>", text)


def reference(console, module, command):
    """The standard output of a fresh console that loads module and executes command, masked."""
    done = subprocess.run([console, "-c", command, module], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          timeout=60)
    return mask(done.stdout.decode("utf-8"))


def unique_symbols(module):
    symbols = subprocess.run(["readelf", "--dyn-syms", "-W", module], stdout=subprocess.PIPE, check=True)
    return [line.split()[-1] for line in symbols.stdout.decode().splitlines() if " UNIQUE " in line]


def build(cxx, includes, libraries, flags, work, version, name="liblive.so"):
    source = os.path.join(work, "live.cpp")
    with open(source, "w") as file:
        file.write("#include <zuvunittesting/Testing.h>\n" + VERSIONS[version])
    module = os.path.join(work, name)
    command = [cxx, "-std=c++17", "-fPIC", "-shared", *flags, source, "-o", module]
    command += ["-I" + folder for folder in includes] + libraries
    subprocess.run(command, check=True)
    return module


class Console:
    def __init__(self, command, env=None):
        # Unbuffered, so that select sees every byte not read yet.
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, bufsize=0, env=env)

    def run(self, line, until, seconds=60):
        self.process.stdin.write((line + "\n").encode())
        self.process.stdin.flush()
        seen = b""
        deadline = time.time() + seconds
        while not seen.endswith(until.encode()):
            if not select.select([self.process.stdout], [], [], max(0.0, deadline - time.time()))[0]:
                self.process.kill()
                raise AssertionError(f"no {until!r} within {seconds} s after {line!r}: {seen!r}")
            byte = self.process.stdout.read(1)
            if not byte:
                raise AssertionError(f"the console ended during {line!r}: {seen!r}")
            seen += byte
        return seen.decode("utf-8")


def developer_loop(console, other, work, cxx, includes, libraries, flags):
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


def gnu_unique(console, work, cxx, includes, libraries, flags):
    """Rebuilds of modules with GNU unique symbols, reloaded in one console: constants only, the new
    code runs; an object, the module stays loaded as it was, module.list and the tree agree."""
    folder = os.path.join(work, "unique")
    os.makedirs(folder, exist_ok=True)
    flags = flags + ["-fgnu-unique"]
    constant = build(cxx, includes, libraries, flags, folder, "constant_passing", "libconstant.so")
    obj = build(cxx, includes, libraries, flags, folder, "object_passing", "libobject.so")
    if not unique_symbols(constant) or not unique_symbols(obj):
        raise AssertionError("the modules built with -fgnu-unique have no GNU unique symbols to test with")
    passing = reference(console, constant, "test.run Live.")
    session = Console([console, constant])
    text = session.run("test.run Live.", "test(s) failed.\r\n")
    build(cxx, includes, libraries, flags, folder, "constant_changed", "libconstant.so")
    text += session.run("module.reload", "libconstant.so\r\n")
    text += session.run("test.run Live.", "test(s) failed.\r\n    Failed tests:\r\n        root.Live.Value\r\n")
    changed = reference(console, constant, "test.run Live.")
    expected = passing + f"Reloaded {constant}\r\n" + changed
    if mask(text) != expected:
        raise AssertionError(f"the module with unique constants did not reload with its new code:\n{text!r}\n"
                             f"expected:\n{expected!r}")
    session.process.stdin.write(b"exit\n")
    session.process.communicate(timeout=60)

    session = Console([console])
    text = session.run("module.load " + obj, "libobject.so\r\n")
    build(cxx, includes, libraries, flags, folder, "object_changed", "libobject.so")
    commands = ["module.reload libobject.so", "test.list Live.", "module.list", "module.unload libobject.so",
                "module.list", "test.list Live."]
    out, err = session.process.communicate(("\n".join(commands) + "\nexit\n").encode(), timeout=60)
    out = text.encode() + out
    listing = "Installed tests (Live.):\r\n------------------------\r\nLive.Value\r\n\r\n"
    modules = f"Loaded modules:\r\n---------------\r\n{obj}\r\n\r\n"
    expected_out = f"Loaded {obj}\r\n" + listing + modules + modules + listing
    # Which of the object and its guard comes first in the symbol table is the compiler's choice.
    stays = (re.escape(f'module "{obj}" cannot be unloaded: the C library keeps it in memory (it defines the GNU '
                       "unique symbol '") + "(guard variable for )?" +
             re.escape("Object[abi:cxx11]()::text'; build it with -fno-gnu-unique), so it stays loaded with its old "
                       "code and tests"))
    expected_err = (re.escape("zuvconsole: command failed: module.reload: ") + stays + "\n" +
                    re.escape("zuvconsole: command failed: module.unload: ") + stays + "\n")
    if out.decode() != expected_out or not re.fullmatch(expected_err, err.decode()):
        raise AssertionError(f"the module with a unique object:\n{out!r}\n{err!r}\nexpected:\n{expected_out!r}\n"
                             f"{expected_err!r}")


def cut_files(console, work, cxx, includes, libraries, flags):
    """A table of module files cut short at every 64th byte: each is not a complete module yet, in
    one console that goes on with its module."""
    folder = os.path.join(work, "cut")
    os.makedirs(folder, exist_ok=True)
    module = build(cxx, includes, libraries, flags, folder, "passing")
    with open(module, "rb") as file:
        whole = file.read()
    commands, expected_err = [], ""
    for length in range(0, len(whole), 64):
        cut = os.path.join(folder, f"cut{length:07d}.so")
        with open(cut, "wb") as file:
            file.write(whole[:length])
        commands.append("module.load " + cut)
        expected_err += (f'zuvconsole: command failed: module.load: cannot load module "{cut}": not a complete '
                         f"module yet (its {length} bytes end before its headers, segments and sections do)\n")
    commands += ["module.list", "test.run Live."]
    done = subprocess.run([console, module], input=("\n".join(commands) + "\n").encode(), stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=60)
    expected_out = f"Loaded modules:\r\n---------------\r\n{module}\r\n\r\n" + reference(console, module, "test.run Live.")
    if done.returncode != 2 or done.stderr.decode() != expected_err or mask(done.stdout.decode()) != expected_out:
        raise AssertionError(f"cut module files: status {done.returncode}\n{done.stderr.decode()[-2000:]}\n"
                             f"{done.stdout.decode()[-2000:]}")
    return len(commands) - 2


def private_copies(console, work, cxx, includes, libraries, flags):
    """The private copies in the temporary folder: one per load, gone at unload, after a load that fails
    and when the console ends; the folder of a console that was killed goes with the next console."""
    folder = os.path.join(work, "copies")
    tmp = os.path.join(folder, "tmp")
    os.makedirs(tmp, exist_ok=True)
    module = build(cxx, includes, libraries, flags, folder, "passing")
    env = dict(os.environ, TMPDIR=tmp)

    def copies():
        return {name: sorted(os.listdir(os.path.join(tmp, name))) for name in os.listdir(tmp)}

    session = Console([console, module], env)
    pid = session.process.pid
    session.run("module.list", "liblive.so\r\n\r\n")
    seen = [copies()]
    session.run("module.reload", "liblive.so\r\n")
    seen.append(copies())
    session.run("module.unload liblive.so", "liblive.so\r\n")
    seen.append(copies())
    # A complete file that the loader refuses: a program, not a module.
    session.run("module.load /bin/true", "")
    session.run("module.list", "Loaded modules:\r\n---------------\r\n\r\n")
    seen.append(copies())
    session.process.communicate(b"exit\n", timeout=60)
    seen.append(copies())
    names = list(seen[0])
    if len(names) != 1 or not re.fullmatch(f"zuvconsole-{pid}-[A-Za-z0-9]{{6}}", names[0]):
        raise AssertionError(f"not one private folder named after the console: {seen}")
    expected = [{names[0]: ["1-liblive.so"]}, {names[0]: ["2-liblive.so"]}, {names[0]: []}, {names[0]: []}, {}]
    if seen != expected:
        raise AssertionError(f"the private copies were\n{seen}\nnot\n{expected}")

    killed = Console([console, module], env)
    killed.run("module.list", "liblive.so\r\n\r\n")
    killed.process.kill()
    killed.process.communicate(timeout=60)
    left = copies()
    subprocess.run([console, "-c", "module.list", module], env=env, stdout=subprocess.DEVNULL, check=True, timeout=60)
    if len(left) != 1 or copies() != {}:
        raise AssertionError(f"a killed console's copies {left} are not removed by the next console: {copies()}")

    # The same file by another name, a hard link, is the loaded module's file: it is not loaded twice.
    linked = os.path.join(folder, "linked.so")
    if os.path.exists(linked):
        os.remove(linked)
    os.link(module, linked)
    done = subprocess.run([console, "-c", "module.list", module, linked], env=env, capture_output=True, timeout=60)
    expected_err = (f'zuvconsole: warning: "{linked}" is the file of module "{module}", loaded already: not loaded '
                    "twice (module.reload loads its new code)\n")
    listing = f"Loaded modules:\r\n---------------\r\n{module}\r\n\r\n".encode()
    if done.stdout != listing or done.stderr.decode() != expected_err:
        raise AssertionError(f"a hard link to a loaded module (status {done.returncode}):\n{done.stdout!r}\n"
                             f"{done.stderr!r}\nnot\n{expected_err!r}")

    # exit() in a test body ends the console without its destructors.
    exits = build(cxx, includes, libraries, flags, folder, "exits", "libexits.so")
    done = subprocess.run([console, "-c", "test.run Live.", exits], env=env, stdout=subprocess.DEVNULL, timeout=60)
    if copies() != {}:
        raise AssertionError(f"exit() in a body (status {done.returncode}) leaves the copies {copies()}")


def origin_dependency(console, work, cxx, includes, libraries, flags):
    """A module that finds a library beside it through $ORIGIN loads and reloads from its copy."""
    folder = os.path.join(work, "origin")
    os.makedirs(folder, exist_ok=True)
    helper = os.path.join(folder, "libhelper.so")
    source = os.path.join(folder, "helper.cpp")
    with open(source, "w") as file:
        file.write("int Helper() { return 42; }\n")
    subprocess.run([cxx, "-fPIC", "-shared", *flags, source, "-o", helper, "-Wl,-soname,libhelper.so"], check=True)
    module = build(cxx, includes, libraries + [helper, "-Wl,-rpath,$ORIGIN"], flags, folder, "beside")
    done = subprocess.run([console, "-c", "test.run", "-c", "module.reload", "-c", "test.run", module],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60, cwd="/")
    once = reference(console, module, "test.run")
    expected = once + f"Reloaded {module}\r\n" + once
    if done.returncode != 0 or done.stderr != b"" or mask(done.stdout.decode()) != expected:
        raise AssertionError(f"the module with a library beside it (status {done.returncode}):\n{done.stderr!r}\n"
                             f"{done.stdout!r}")


def main():
    console, other, work, cxx, includes, libraries = sys.argv[1:7]
    flags = sys.argv[7].split() if len(sys.argv) > 7 else []
    includes, libraries = includes.split(";"), libraries.split(";")
    console, work = os.path.abspath(console), os.path.abspath(work)
    developer_loop(console, other, work, cxx, includes, libraries, flags)
    print("a rebuilt module reloaded with its new result; a broken rebuild reported, the console going on")
    private_copies(console, work, cxx, includes, libraries, flags)
    print("a private copy per load, removed at unload, at the end, at exit() and after a console was killed; "
          "a hard link to a loaded module not loaded twice")
    origin_dependency(console, work, cxx, includes, libraries, flags)
    print("a module that needs a library beside it ($ORIGIN) loads and reloads from its copy")
    cuts = cut_files(console, work, cxx, includes, libraries, flags)
    print(f"{cuts} module files cut short: each not a complete module yet, the console going on")
    probe = subprocess.run([cxx, "-fgnu-unique", "-x", "c++", "-fsyntax-only", "-"], input=b"", capture_output=True)
    if probe.returncode == 0:
        gnu_unique(console, work, cxx, includes, libraries, flags)
        print("GNU unique constants: reloaded with the new code; a unique object: stays loaded, saying so")
    else:
        print("the compiler has no GNU unique symbols: nothing more to check")


if __name__ == "__main__":
    main()
