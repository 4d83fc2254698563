// A library that carries resources of its own, loaded by the module and resource tests.

extern "C" __attribute__((visibility("default"))) int fm_test_library_marker() {
    return 42;
}
