// Writes its arguments, one a line, to the file that FM_RECORDED_ARGUMENTS names.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const char* path = std::getenv("FM_RECORDED_ARGUMENTS");
    std::FILE* file = path != nullptr ? std::fopen(path, "w") : nullptr;
    if (file == nullptr) {
        return 1;
    }
    for (int i = 1; i < argc; ++i) {
        std::fprintf(file, "%s\n", argv[i]);
    }
    return std::fclose(file) == 0 ? 0 : 1;
}
