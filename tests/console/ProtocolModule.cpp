// Test bodies for Bazel's test protocol: passing, failing, skipped and disabled cases in two suites, a
// body that writes into TempDir, and one that hangs when asked to, for the time limit.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <zuvunittesting/TempDir.h>
#include <zuvunittesting/zuvunittesting.h>

ZUV_TEST(Alpha, Pass1) {}
ZUV_TEST(Alpha, Fail) {
    ZUV_CHECK_EQUAL(1 + 1, 3);
}
ZUV_TEST(Alpha, Skip) {
    ZUV_SKIP("not here");
}
ZUV_TEST(Alpha, Pass2) {}
ZUV_TEST(Beta, Pass1) {}
ZUV_TEST(Beta, Pass2) {}
ZUV_TEST(Beta, Pass3) {}
ZUV_TEST(Beta, DISABLED_Off) {}

// Writes a file into TempDir and checks that the folder holds it; prints the folder.
ZUV_TEST(Temp, Writes) {
    const std::string folder = zuvunittesting::TempDir();
    ZUV_CHECK(!folder.empty() && folder.back() == '/');
    const std::string file = folder + "written.txt";
    std::FILE* out = std::fopen(file.c_str(), "w");
    ZUV_REQUIRE(out != nullptr);
    std::fclose(out);
    ZUV_CHECK_EQUAL(::access(file.c_str(), F_OK), 0);
    ZUV_CHECK_EQUAL(zuvunittesting::TempDir(), folder);
    std::printf("TempDir: %s\n", folder.c_str());
}

// Hangs for a minute when ZUV_PROTOCOL_HANG is set, for the runner's time limit to end it.
ZUV_TEST(Hang, Forever) {
    if (std::getenv("ZUV_PROTOCOL_HANG") != nullptr) {
        std::this_thread::sleep_for(std::chrono::seconds(60));
    }
}

// 64 quick cases for the shards dealt by recorded durations.
struct Numbered {
    const char* name;
};
const Numbered kMany[] = {
    {"c00"}, {"c01"}, {"c02"}, {"c03"}, {"c04"}, {"c05"}, {"c06"}, {"c07"}, {"c08"}, {"c09"}, {"c10"}, {"c11"}, {"c12"},
    {"c13"}, {"c14"}, {"c15"}, {"c16"}, {"c17"}, {"c18"}, {"c19"}, {"c20"}, {"c21"}, {"c22"}, {"c23"}, {"c24"}, {"c25"},
    {"c26"}, {"c27"}, {"c28"}, {"c29"}, {"c30"}, {"c31"}, {"c32"}, {"c33"}, {"c34"}, {"c35"}, {"c36"}, {"c37"}, {"c38"},
    {"c39"}, {"c40"}, {"c41"}, {"c42"}, {"c43"}, {"c44"}, {"c45"}, {"c46"}, {"c47"}, {"c48"}, {"c49"}, {"c50"}, {"c51"},
    {"c52"}, {"c53"}, {"c54"}, {"c55"}, {"c56"}, {"c57"}, {"c58"}, {"c59"}, {"c60"}, {"c61"}, {"c62"}, {"c63"}};
ZUV_TEST_ROWS(Many, Case, kMany, row) {
    ZUV_CHECK(row.name != nullptr);
}
