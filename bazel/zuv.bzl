"""zuv_test: test sources built into a module run by zuvconsole, or into a test executable, as a Bazel test target."""

def _quoted(commands):
    # Bazel splits each argument as a shell would: a command of several words is quoted.
    return ["'%s'" % command.replace("'", "'\\''") for command in commands]

def zuv_test(name, srcs, deps = [], shard_count = None, options = [], commands = ["test.run"], data = [], size = "small", tags = [], executable = False, **kwargs):
    """Builds srcs into a test module (lib<name>.so) run in zuvconsole, or into a test executable, as the test <name>.

    Args:
      name: the test target; the module is lib<name>.so.
      srcs: the test sources (ZUV_TEST and its kin).
      deps: further cc_library targets of the module or the executable.
      shard_count: Bazel's shard count; the console honours TEST_TOTAL_SHARDS and TEST_SHARD_INDEX.
      options: the console's options, such as ["--isolate"] or ["--report", "html"]; for an executable
        GoogleTest's options too (any --gtest_ option gives GoogleTest's command line, and then commands
        must stay the default).
      commands: the console lines to run, "test.run" by default.
      data: files the tests read at run time.
      size: Bazel's test size.
      tags: Bazel's tags.
      executable: False for a module run by zuvconsole (an sh_test); True for a test executable (a
        cc_test of the sources with the console inside, linked to //:main), which Bazel runs directly.
      **kwargs: anything else sh_test or cc_test takes (timeout, flaky, env, ...).
    """
    if executable:
        gtest = [option for option in options if option.startswith("--gtest_")]
        if gtest and commands != ["test.run"]:
            fail("zuv_test(%s): commands are not taken with GoogleTest's options (%s)" % (name, gtest[0]))
        native.cc_test(
            name = name,
            srcs = srcs,
            deps = [str(Label("//:main"))] + deps,
            copts = ["-std=c++17", "-fvisibility=hidden"],
            # One copy of the library in the program, whose symbols the modules it may load find there.
            linkstatic = True,
            data = data,
            args = options + ([] if gtest else [word for command in _quoted(commands) for word in ["-c", command]]),
            shard_count = shard_count,
            size = size,
            tags = tags,
            **kwargs
        )
        return
    module = "lib" + name + ".so"
    native.cc_binary(
        name = module,
        srcs = srcs,
        deps = [str(Label("//:headers"))] + deps,
        copts = ["-std=c++17", "-fvisibility=hidden"],
        # The library's symbols come from the console that loads the module.
        linkshared = True,
        testonly = True,
        tags = tags,
    )
    console = str(Label("//:zuvconsole"))
    native.sh_test(
        name = name,
        srcs = [str(Label("//bazel:run_module.sh"))],
        data = [":" + module, console] + data,
        args = ["$(rootpath %s)" % console, "$(rootpath :%s)" % module] + options + ["--"] + _quoted(commands),
        shard_count = shard_count,
        size = size,
        tags = tags,
        **kwargs
    )
