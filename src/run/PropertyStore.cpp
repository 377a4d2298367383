// RecordProperty: the running test's properties, kept on the runner's thread until its result is built.
#include "run/PropertyStore.h"

#include <zuvunittesting/TestProperties.h>

#include <cstdio>
#include <cstring>

#include <zuvcore/TextConversion.h>

#include "run/RunningTest.h"

namespace zuvunittesting {

namespace internal {

namespace {

// Well-formed UTF-8 for the reports: what does not decode becomes U+FFFD.
std::string WellFormed(const char* utf8, std::size_t size) {
    if (utf8 == nullptr) {
        return std::string();
    }
    const zuvcore::UTF8String text =
        zuvcore::utility::UTF16to8(zuvcore::utility::UTF8to16(utf8, size, nullptr), nullptr);
    return std::string(text.data(), text.size());
}

Properties& Current() {
    static Properties properties;
    return properties;
}

}  // namespace

void AddTestProperty(std::string key, std::string value) {
    Properties& properties = Current();
    for (auto& property : properties) {
        if (property.first == key) {
            property.second = std::move(value);
            return;
        }
    }
    properties.emplace_back(std::move(key), std::move(value));
}

void ClearTestProperties() noexcept {
    Properties& properties = Current();
    if (!properties.empty()) {
        properties.clear();
    }
}

Properties TakeTestProperties() noexcept {
    Properties taken;
    taken.swap(Current());
    return taken;
}

}  // namespace internal

void RecordProperty(const char* key, std::size_t keySize, const char* value, std::size_t valueSize) {
    std::string keyText = internal::WellFormed(key, keySize);
    std::string valueText = internal::WellFormed(value, valueSize);
    if (internal::RunningTest::ContextOnRunner() == nullptr) {
        std::string line = "zuvunittesting: property outside the running test's thread: " + keyText + "=" + valueText;
        line += '\n';
        // One write under the stream's lock, so that lines of several threads stay whole.
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
        return;
    }
    internal::AddTestProperty(std::move(keyText), std::move(valueText));
}

void RecordProperty(const char* key, const char* value) {
    RecordProperty(key, key == nullptr ? 0 : std::strlen(key), value, value == nullptr ? 0 : std::strlen(value));
}

}  // namespace zuvunittesting
