"""Builds for the side-by-side benchmark: a snapshot of one commit of ours, its release build, and the
workloads of every framework, all in the cache folder outside the repository.

Ours is built from the files of a commit (git archive), not from the work tree, so that the figures
belong to that commit alone. Files that did not change keep their time stamps, so that a later run
rebuilds only what a new commit touched.
"""

import io
import os
import shutil
import subprocess
import sys
import tarfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
CXX = "g++"
OUR_TARGETS = ["zuvconsole", "zuv_instance_benchmark"]
# The benchmark's own programs, built from this folder whatever commit of ours is measured.
TOOLS = {"zuv_bench_launch": "Launch.cpp", "zuv_write_floor": "WriteFloor.cpp"}


def log(message):
    print(message, file=sys.stderr, flush=True)


def build_jobs():
    """Parallel jobs for every build: the processors this process may run on, not all the machine's."""
    return len(os.sched_getaffinity(0))


def git(*arguments):
    return subprocess.run(["git", "-C", ROOT] + list(arguments), check=True, stdout=subprocess.PIPE,
                          text=True).stdout.strip()


def snapshot(commit, destination):
    """Makes destination hold exactly the files of commit; returns its full hash and subject line."""
    sha = git("rev-parse", "--verify", commit + "^{commit}")
    subject = git("log", "-1", "--format=%s", sha)
    archive = subprocess.run(["git", "-C", ROOT, "archive", "--format=tar", sha], check=True,
                             stdout=subprocess.PIPE).stdout
    wanted = set()
    with tarfile.open(fileobj=io.BytesIO(archive)) as tar:
        for member in tar.getmembers():
            if not member.isfile():
                continue
            path = os.path.normpath(os.path.join(destination, member.name))
            wanted.add(path)
            data = tar.extractfile(member).read()
            if os.path.isfile(path):
                with open(path, "rb") as existing:
                    if existing.read() == data:
                        continue
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as out:  # written now, so its time stamp is newer than any old object
                out.write(data)
            os.chmod(path, member.mode & 0o777)
    for folder, _, files in os.walk(destination):
        for name in files:
            path = os.path.normpath(os.path.join(folder, name))
            if path not in wanted:
                os.remove(path)
    return sha, subject


def build_tools(folder):
    """Compiles the launcher and the write floor into folder when their sources are newer."""
    os.makedirs(folder, exist_ok=True)
    for name, source in TOOLS.items():
        binary = os.path.join(folder, name)
        path = os.path.join(HERE, source)
        if not os.path.exists(binary) or os.path.getmtime(binary) < os.path.getmtime(path):
            subprocess.run([CXX, "-O2", "-DNDEBUG", "-std=c++17", "-o", binary, path], check=True)


def build_ours(source, build, jobs):
    """Release build (-O2 -DNDEBUG, g++) of the library, the console and the micro-benchmark."""
    cache_file = os.path.join(build, "CMakeCache.txt")
    if os.path.exists(cache_file):
        with open(cache_file, encoding="utf-8") as cache:
            if "CMAKE_HOME_DIRECTORY:INTERNAL={}\n".format(source) not in cache.read():
                shutil.rmtree(build)
    log("building zuvunittesting (Release, -O2 -DNDEBUG) in {} on {} processors".format(build, jobs))
    subprocess.run(["cmake", "-S", source, "-B", build, "-G", "Ninja", "-DCMAKE_CXX_COMPILER=" + CXX,
                    "-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG",
                    "-DZUVUNITTESTING_BUILD_TESTS=OFF", "-DZUVUNITTESTING_BUILD_EXAMPLES=OFF",
                    "-DZUVUNITTESTING_INSTALL=OFF", "-DZUVUNITTESTING_WERROR=OFF",
                    "-DZUVUNITTESTING_BUILD_BENCHMARKS=ON"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["ninja", "-C", build, "-j", str(jobs)] + OUR_TARGETS, check=True, stdout=subprocess.DEVNULL)


def build_workload(folder, framework, sizes, source, build, jobs):
    """Writes (when changed) and builds one framework's workload folder, one binary per size."""
    subprocess.run([sys.executable, os.path.join(HERE, "generate_workloads.py"), "--out", folder, "--framework",
                    framework, "--sizes", ",".join(str(size) for size in sizes), "--zuv-root", source,
                    "--zuv-build", build, "--cxx", CXX], check=True)
    started = time.time()
    result = subprocess.run(["ninja", "-C", folder, "-j", str(jobs)], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        sys.exit(result.stdout[-4000:])
    if "no work to do" not in result.stdout:
        log("built {} in {:.0f} s on {} processors".format(os.path.basename(folder), time.time() - started, jobs))
